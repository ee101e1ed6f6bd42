#pragma once
// The per-scene helper layer: the success burst (a random particle effect with a pair of
// sparkle sounds) and the button feedback every scene uses (pulses and the tap sound).

#include <array>

#include "engine/particles/particle_system.h"
#include "engine/scene/scene.h"

class helper_class : public eng::Layer {
 public:
  // The effects a burst chooses from, with equal chances.
  static constexpr std::array<const char*, 3> kBurstFiles = {
      "ToolCompleteParticle.plist", "ToolCompleteParticle1.plist", "successParticles.plist"};
  static constexpr const char* kParticleSound = "particle1.mp3";
  static constexpr const char* kSparkleSound = "particle_sparkle.mp3";
  static constexpr const char* kTapSound = "tap button.mp3";
  static constexpr const char* kResetPartiKey = "reset_parti";

  // Over the scene's own images; popups and the banner placeholder lie higher.
  static constexpr int kSceneZ = 1001;

  static eng::Ref<helper_class> create();
  // Makes a helper and adds it to `scene` at kSceneZ; null, and nothing added, when it cannot
  // be made.
  static eng::Ref<helper_class> addTo(eng::Node* scene);
  bool init() override;

  // Prepares a stopped burst at `position` (the scene layer's space) and fires it after
  // `delaySeconds`; a burst still waiting is replaced (its emitter stays, stopped).
  void parti_main(eng::Vec2 position, float delaySeconds);
  // Plays the two sounds and restarts the prepared emitter.
  void reset_parti();
  // The emitter of the last parti_main (null before the first, or if its file is missing).
  eng::ParticleSystem* burstEmitter() const { return burst_.get(); }

  // One pulse down to 0.93 and back to 1 (0.4 s); ends whatever the node was running.
  static void Scale_in_out_once(eng::Node* node);
  // Pulses to 0.9 and back every 0.8 s until stopped; ends whatever the node was running.
  static void Scale_in_out(eng::Node* node);
  static void Tap_sound();

 private:
  eng::Ref<eng::ParticleSystem> burst_;
};

#pragma once
// Particle emitters: a node that emits textured, coloured squares on the engine clock and
// draws all live particles of the emitter as one batch.
//
// The emitter runs while its node is in the running scene: it emits `emissionRate` particles
// per second (never more than `totalParticles` alive) for `duration` seconds (or for ever),
// then stops; live particles always finish their lives. Randomness comes from the director's
// random source, so runs are reproducible.

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/particles/particle_config.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace eng {

class ParticleSystem : public Node {
 public:
  // Where live particles are: kFree keeps them where they were emitted in the world (moving
  // the emitter leaves a trail); kGrouped moves them along with the emitter.
  enum class PositionType { kFree, kGrouped };

  // Null and one log line when the file is missing or damaged. The texture named in the file
  // is looked up through the texture cache, then next to the file.
  static Ref<ParticleSystem> create(const std::string& plistFile);
  static Ref<ParticleSystem> createWithConfig(const ParticleConfig& config);
  ParticleSystem();
  ~ParticleSystem() override;

  // Starts over with `config`; a texture name that the cache cannot resolve is also looked
  // for in `textureDirectory`.
  bool initWithConfig(const ParticleConfig& config, const std::string& textureDirectory = {});
  const ParticleConfig& config() const { return config_; }

  // --- emission ---
  // No new particles; the live ones finish.
  void stopSystem();
  // Kills the live particles and starts emitting from the beginning of the duration.
  void resetSystem();
  // Emitting (false once stopped or past the duration).
  bool isActive() const { return active_; }
  // Seconds of emission; kDurationInfinite (-1) for endless.
  float duration() const { return config_.durationSeconds; }
  void setDuration(float seconds) { config_.durationSeconds = seconds; }
  // The most particles alive at once (extra live ones are dropped at once).
  int totalParticles() const { return config_.maxParticles; }
  void setTotalParticles(int count);
  float emissionRate() const { return config_.emissionRate; }
  void setEmissionRate(float particlesPerSecond) { config_.emissionRate = particlesPerSecond; }
  // Start speed of gravity-mode particles, in design units per second.
  float speed() const { return config_.speed; }
  void setSpeed(float unitsPerSecond) { config_.speed = unitsPerSecond; }
  void setSpeedVariance(float unitsPerSecond) { config_.speedVariance = unitsPerSecond; }
  void setSourcePositionVariance(Vec2 variance) { config_.sourcePositionVariance = variance; }
  PositionType positionType() const { return positionType_; }
  void setPositionType(PositionType type) { positionType_ = type; }

  // Particles alive now, and particles emitted since the last reset (or creation).
  int particleCount() const { return static_cast<int>(particles_.size()); }
  long emittedCount() const { return emitted_; }

  // --- appearance ---
  Texture2D* texture() const { return texture_.get(); }
  // The whole texture on each particle.
  void setTexture(Texture2D* texture);
  // The frame's rectangle of its page on each particle (a trimmed frame where it sat in its
  // image), as the image's own texture would look.
  void setSpriteFrame(SpriteFrame* frame);
  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }

  // While set, no emitter draws (each still runs as usual): pictures of a scene that do not
  // depend on where its particles happen to be.
  static void setAllHidden(bool hidden);
  static bool allHidden();

  // Advances the emitter by `deltaSeconds` (the every-frame timer calls this).
  void update(float deltaSeconds);

  void onEnter() override;
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 protected:
  // The texture drawn when none was given (the engine's soft dot).
  Texture2D* fallbackTexture();

 private:
  struct Particle {
    Vec2 pos;     // relative to the emission origin, in the emitter's units
    Vec2 origin;  // world position of the emitter's origin at birth (free mode)
    Vec2 birthOffset;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // gravity mode
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    // radial mode
    float angleRadians = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
  };

  void emitOne(Vec2 worldOrigin);
  float random11();

  ParticleConfig config_;
  std::vector<Particle> particles_;
  std::vector<Quad> quads_;
  // What of the texture a particle shows: texture coordinates, and the corners as fractions of
  // the particle's half size (-1..1; y up).
  struct Region {
    float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
    float x0 = -1, x1 = 1, y0 = -1, y1 = 1;
  };

  Ref<Texture2D> texture_;
  Region region_;
  BlendFunc blend_;
  PositionType positionType_ = PositionType::kFree;
  bool active_ = true;
  float elapsedSeconds_ = 0;
  float emitAccumulator_ = 0;
  long emitted_ = 0;
};

// The engine's soft round dot (white, alpha falling off to the edge), made in code and kept in
// the texture cache under a reserved key. Needs a current GL context.
Texture2D* particleDotTexture();

}  // namespace eng

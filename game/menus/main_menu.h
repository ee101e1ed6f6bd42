#pragma once
// The title screen. Building it starts a new play-through (the activity choices are reset,
// music and sound are switched on); it leads to the level map and to the maker's other apps.

#include <array>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "game/app/scene_skeleton.h"
#include "game/common/helper_class.h"

// The main menu's helper layer, through which its play button reaches the burst. Null while
// no main menu exists.
extern helper_class* help_main_2;

class Main_Scrren : public GameLayer {
 public:
  static constexpr Place kPlace = Place::MainMenu;
  // The sprites of the layout, in the order they are built.
  enum Part { kBackground, kCharacter, kTitle, kPlay, kSound, kMore, kPartCount };
  // Values of the chosen action read by Go_Effect.
  enum Chosen { kNothing = 0, kPlayChosen = 1, kMoreChosen = 2 };

  static constexpr const char* kMusic = "bg_sound.mp3";
  static constexpr const char* kSoundOnImage = "mainscreen_Sound_2.png";
  static constexpr const char* kSoundOffImage = "mainscreen_Sound_off_2.png";
  static constexpr const char* kShineFile = "bgshine.plist";
  static constexpr const char* kTitleSound = "title.mp3";
  static constexpr const char* kTapSound = "tap button.mp3";
  static constexpr const char* kPlaySound = "particle_sparkle.mp3";
  static constexpr float kIntroSeconds = 3.0f;
  static constexpr float kFadeSeconds = 0.5f;

  static eng::Ref<eng::Scene> createScene();
  ~Main_Scrren() override;
  bool init() override;

  void first_effect();
  void touch_true();
  void Go_Effect();
  void openLink();

  // For tests and tools: the nodes as built (null where an image is missing).
  eng::Sprite* part(Part p) const { return parts_[p].get(); }
  eng::ParticleSystem* snow() const { return snow_.get(); }
  eng::ParticleSystem* shine() const { return shine_.get(); }
  helper_class* helper() const { return helper_.get(); }
  bool isBusy() const { return busy_; }

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onKeyReleased(eng::KeyCode key) override;

 private:
  void buildLayout();
  // Button handlers, tried in this order by a tap.
  void onSoundButton();
  void onPlayButton();
  void onMoreButton();
  void onTitle();

  std::array<eng::Ref<eng::Sprite>, kPartCount> parts_;
  eng::Ref<eng::ParticleSystem> snow_;
  eng::Ref<eng::ParticleSystem> shine_;
  eng::Ref<helper_class> helper_;
  bool busy_ = false;
  int chosen_ = kNothing;
};

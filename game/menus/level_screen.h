#pragma once
// The level map: five level buttons (open ones react), a home button, an idle pulse, and the
// full-screen ad request shortly after it is shown.

#include <array>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "game/app/choices.h"
#include "game/app/scene_skeleton.h"
#include "game/app/settings_keys.h"
#include "game/common/helper_class.h"
#include "game/menus/level_map_guide.h"

class Level_Screen : public GameLayer {
 public:
  static constexpr Place kPlace = Place::LevelMap;
  static constexpr int kLevelCount = keys::kLevelCount;
  // A level button's opacity says whether it can be entered.
  static constexpr uint8_t kLockedOpacity = 150;
  static constexpr uint8_t kOpenOpacity = 255;
  static constexpr float kStartUpSeconds = 2.0f;
  static constexpr float kIdleSeconds = 2.0f;
  static constexpr float kFullAdDelaySeconds = 0.7f;
  static constexpr float kChoiceLockSeconds = 0.5f;
  static constexpr float kHomeDelaySeconds = 0.5f;

  static eng::Ref<eng::Scene> createScene();
  bool init() override;

  // Leaves the map for the activity of which_phase; nothing for a level without one.
  void Navigate_main();
  // Pulses one of the levels 1..4, chosen at random.
  void Idel_Effets();

  // For tests and tools: the nodes as built (null where an image is missing); levels 1..5.
  eng::Sprite* background() const { return background_.get(); }
  eng::Sprite* levelButton(int level) const { return buttons_[level - 1].get(); }
  eng::Sprite* levelHitArea(int level) const { return hitAreas_[level - 1].get(); }
  eng::Sprite* homeButton() const { return home_.get(); }
  helper_class* helper() const { return helper_.get(); }
  // The padlocks, the celebration of a level just opened and the hand on it.
  const LevelMapGuide& guide() const { return guide_; }
  // Touches are ignored while the background's start-up wait runs.
  bool isStartingUp() const;

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onKeyReleased(eng::KeyCode key) override;

 private:
  void buildLevels();
  void goHome();
  void chooseLevel(int level);

  eng::Ref<helper_class> helper_;
  eng::Ref<eng::Sprite> background_;
  eng::Ref<eng::ParticleSystem> snow_;
  std::array<eng::Ref<eng::Sprite>, kLevelCount> buttons_;
  std::array<eng::Ref<eng::Sprite>, kLevelCount> hitAreas_;
  eng::Ref<eng::Sprite> home_;
  LevelMapGuide guide_;
};

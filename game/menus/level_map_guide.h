#pragma once
// What the level map adds for a child who cannot read: a padlock on every locked level (over
// the translucent image, which keeps the opacity that carries the lock), a short celebration (a
// burst of stars and a sound) the first time the map shows a level that finishing an activity
// has just opened, and a pointing hand on that level until it is tapped. A fresh game points at
// level 1. None of it takes a touch: a locked level still gives no feedback when hit.
//
// What the map has shown is kept for the run of the process, so a level opened while the app
// was closed is simply open at the next start.

#include <array>

#include "engine/render/sprite.h"
#include "game/app/settings_keys.h"
#include "game/common/pointing_hand.h"

class LevelMapGuide {
 public:
  static constexpr int kLevelCount = keys::kLevelCount;
  static constexpr const char* kPadlockImage = "lock_padlock.png";
  static constexpr const char* kOpenedSound = "level_open.mp3";
  // The padlock hangs at the lower right of the level's image (fractions of its size).
  static constexpr eng::Vec2 kPadlockAt{0.74f, 0.26f};
  // The hand taps just below and right of the level's centre.
  static constexpr eng::Vec2 kHandOffset{22, -18};
  // Drawn over the level buttons (z 0), under the home button (z 10) and the helper layer.
  static constexpr int kZ = 5;

  struct Level {
    eng::Sprite* button = nullptr;  // null where its image is missing
    bool open = false;
    float shownAfterSeconds = 0;  // when the button has grown in
  };

  // Adds the padlocks, the celebration and the hand to the map `layer`.
  void attach(eng::Node* layer, const std::array<Level, kLevelCount>& levels);
  // The player chose `level`: a hand on it has done its work, now and on later visits.
  void levelChosen(int level);

  const PointingHand& hand() const { return hand_; }
  eng::Sprite* padlock(int level) const { return padlocks_[level - 1].get(); }
  // The level the hand is kept on (0 for none), and the level celebrated by this map (0).
  static int pointedLevel();
  int celebratedLevel() const { return celebrated_; }
  // Forgets what the map has shown, as a new process (tests).
  static void forget();

 private:
  std::array<eng::Ref<eng::Sprite>, kLevelCount> padlocks_;
  PointingHand hand_;
  int celebrated_ = 0;
};

#pragma once
// The spa scene running on its own, with the moves a player makes for each step.

#include <algorithm>

#include "game/activities/spa/spa_layout.h"
#include "game/activities/spa/spa_view.h"
#include "tests/common/activity_fixture.h"

namespace spa_test {

// Finger offsets that put the touch probe on a target, per tool (the probe's offset reversed).
inline constexpr eng::Vec2 kMaskFinger{30, -65};  // the last erasing dot lands near the target
inline constexpr eng::Vec2 kShowerFinger{420, 560};
inline constexpr eng::Vec2 kTweezersToProbe{-100, 83};
inline constexpr eng::Vec2 kPimpleToProbe{-20, 135};
inline constexpr eng::Vec2 kEyeToolFinger{309, 543};
inline constexpr eng::Vec2 kSteamFinger{309, 457};
inline constexpr eng::Vec2 kSliceAFinger{415, 526};  // probe on the right eye patch
inline constexpr eng::Vec2 kSliceBFinger{216, 525};  // probe on the left eye patch
inline constexpr eng::Vec2 kTrayOnly{100, 90};       // on the tray icon, off both slices
inline constexpr eng::Vec2 kSettingsButton{68, 1075};
inline constexpr double kPageTurnWait = 0.6;
inline constexpr double kRestSeconds = 6.5;
inline constexpr double kPluckGap = 0.41;
inline constexpr int kRinseMoves = 231;  // 255 down to 25, then one more finishes

class SpaTest : public activity_test::ActivityTest {
 protected:
  spa_View* build() {
    // Frames only update: the scene's own renders (the face snapshot) still draw, and a
    // test that wants a frame on screen draws one.
    eng::Director::instance().setFrameDrawer(nullptr);
    run(spa_View::createScene());
    spa_ = layerOf<spa_View>(running());
    return spa_;
  }

  // Arrow taps until `page` is shown (a tap that misses fails the test instead of looping).
  void turnTo(int page) {
    for (int tries = 0; spa_->toolPage() != page && tries <= spa::kLastPage; ++tries) {
      tap(spa_->toolPage() < page ? spa::kNextArrow : spa::kPreviousArrow);
      seconds(kPageTurnWait);
    }
    ASSERT_EQ(spa_->toolPage(), page);
  }

  // Mask tool t picked from its resting place, rubbed over the first `points` coverage
  // points (in order) and left in hand.
  void rubMask(int t, int points = spa::kCoverageCount) {
    turnTo(spa::tool(t).page);
    down(spa::tool(t).rest);
    frames(1);
    for (int i = 0; i < points; ++i) {
      move(spa::kCoveragePoints[i] + kMaskFinger);
      frames(1);
    }
  }
  void applyMask(int t) {
    rubMask(t);
    up(spa::kCoveragePoints.back() + kMaskFinger);
    frames(1);
  }
  // Shower t picked and held over the mask for `moves` move events.
  void rinse(int t, int moves = kRinseMoves, bool lift = true) {
    turnTo(spa::tool(t).page);
    down(spa::tool(t).icon);
    frames(1);
    for (int i = 0; i < moves; ++i)
      move(kShowerFinger);
    frames(1);
    if (lift) {
      up(kShowerFinger);
      frames(1);
    }
  }
  void maskAndRinse(int maskTool) {
    applyMask(maskTool);
    rinse(maskTool + 1);
  }
  void pluck(eng::Vec2 browAt) {
    move(browAt - kTweezersToProbe);
    seconds(kPluckGap);
  }
  void plucksBothBrows() {
    turnTo(3);
    down(spa::tool(7).icon);
    frames(1);
    for (eng::Vec2 brow : {spa::kLeftBrow, spa::kRightBrow})
      for (int i = 0; i < 26; ++i)
        pluck(brow);
    up(spa::kRightBrow);
    frames(1);
  }
  void removePimples() {
    turnTo(3);
    down(spa::tool(8).icon);
    frames(1);
    for (eng::Vec2 p : spa::kPimples)
      move(p - kPimpleToProbe);
    up(spa::kPimples.back());
    frames(1);
  }
  void steam() {
    turnTo(5);
    down(spa::tool(11).icon);
    frames(1);
    for (int i = 0; i < kRinseMoves; ++i)
      move(kSteamFinger);
    up(kSteamFinger);
    frames(1);
  }
  // Slices A and B onto the eyes; the rest then runs to its end when `waitRest`.
  void placeCucumbers(bool waitRest = true) {
    turnTo(4);
    for (auto [slice, finger] : {std::pair{spa::kCucumberAPanel, kSliceAFinger},
                                 std::pair{spa::kCucumberBPanel, kSliceBFinger}}) {
      down(slice);
      frames(1);
      move(finger);
      up(finger);
      frames(1);
    }
    if (waitRest)
      seconds(kRestSeconds + 0.6);
  }
  void useEyeTool(bool waitRest = true) {
    turnTo(4);
    down(spa::tool(10).icon);
    frames(1);
    move(kEyeToolFinger);
    up(kEyeToolFinger);
    frames(1);
    if (waitRest)
      seconds(kRestSeconds + 0.6);
  }

  int stepsDone() const {
    int n = 0;
    for (int t = 1; t <= spa::kToolCount; ++t)
      n += spa_->stepDone(t);
    return n;
  }

  spa_View* spa_ = nullptr;
};

}  // namespace spa_test

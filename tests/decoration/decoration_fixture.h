#pragma once
// The two decoration scenes as the player meets them: real touches through the dispatcher on
// real GL (headless), the scenes' own timers, settings and photos on disk.

#include <filesystem>
#include <string>
#include <type_traits>

#include "engine/render/texture.h"
#include "game/activities/decoration/box_decoration.h"
#include "game/activities/decoration/tree_decoration.h"
#include "game/activities/photo/scene_photo.h"
#include "game/menus/level_screen.h"
#include "tests/common/activity_fixture.h"

namespace decoration_test {

inline constexpr const char* kTapSound = "tap button.mp3";
inline constexpr const char* kSparkle = "particle_sparkle.mp3";
// Past the start-up gate.
inline constexpr double kGateSeconds = 2.05;
// Past the touch lock of a category switch (and a thumbnail's pulse).
inline constexpr double kLockSeconds = 0.45;

inline std::string imageOf(const eng::Sprite* s) {
  return s && s->texture() ? s->imageName() : std::string("<none>");
}
inline std::string name(const std::string& pattern, int a, int b) {
  return decoration::numbered(pattern.c_str(), a, b);
}
inline std::string name(const std::string& pattern, int a, int b, int c) {
  return decoration::numbered(pattern.c_str(), a, b, c);
}

inline void resetBoxGlobals() {
  Check_Which_Panel_Sub = kBoxShapeStart;
  for (int* g : {&Check_Shape_Main, &Check_Shape_texture, &Check_Shape_Card, &Check_Shape_Ribben,
                 &Check_Shape_Stricker})
    *g = kBoxItemStart;
}

class DecorationTest : public activity_test::ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    // Frames only update; the photo draws on its own.
    eng::Director::instance().setFrameDrawer(nullptr);
    resetBoxGlobals();
  }
  void TearDown() override {
    resetBoxGlobals();
    ActivityTest::TearDown();
  }

  // Builds scene L as the running scene; `pastGate` waits out the 2 s start-up.
  template <class L>
  L* enter(bool pastGate = true) {
    which_phase = std::is_same_v<L, Box_Decoration> ? 4 : 5;
    run(L::createScene());
    layer_ = layerOf<L>(running());
    if (pastGate)
      seconds(kGateSeconds);
    return static_cast<L*>(layer_);
  }

  decoration::ThumbnailStrip& strip() { return layer_->strip(); }
  eng::Vec2 at(const eng::Node* node) const { return node->position(); }
  void tapNode(const eng::Node* node) { tap(at(node)); }

  // Chooses item k of category c as a player would: its button, the page, the thumbnail.
  void choose(int c, int k) {
    if (strip().currentCategory() != c) {
      tapNode(strip().categoryButton(c));
      seconds(kLockSeconds);
    }
    const bool onPage2 =
        strip().isPaged(c) && strip().thumbnail(c, decoration::kPageSize + 1)->scaleX() > 0;
    const bool wantPage2 = k > decoration::kPageSize;
    if (onPage2 != wantPage2) {
      tapNode(wantPage2 ? strip().nextArrow() : strip().previousArrow());
      seconds(kLockSeconds);
    }
    tapNode(strip().thumbnail(c, k));
    seconds(kLockSeconds);
  }

  void key(eng::KeyCode code) { ActivityTest::key(code); }
  bool fileExists(const char* photoFile) const {
    return std::filesystem::exists(photo::photoPath(photoFile));
  }

  DecorationLayer* layer_ = nullptr;
};

}  // namespace decoration_test

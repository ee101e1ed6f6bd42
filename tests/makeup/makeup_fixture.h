#pragma once
// The makeup scene as the player meets it: real GL (headless EGL), the build's generated
// resources, real audio on the dummy driver (started effects are recorded), the settings
// store in a fresh temporary directory, game time advanced frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/app/engine.h"
#include "engine/render/headless_view.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "game/activities/makeup/makeup.h"
#include "game/app/choices.h"
#include "game/app/settings_keys.h"
#include "tests/support/headless_engine.h"
#include "tests/support/temp_dir.h"

namespace makeup_test {

using test_support::kFrameSeconds;
inline constexpr int kFinger = 1;
inline constexpr uint32_t kSeed = 20240611;
// The touch lock and the thumbnail panel's slide are over by then.
inline constexpr double kSettledSeconds = 1.6;

// --- what was heard: effects started since the last clear ---
inline int effectsStarted(const std::string& name) {
  return test_support::effectsStarted(name);
}
// Effects whose name starts with `prefix`.
inline int effectsStartingWith(const std::string& prefix) {
  int n = 0;
  for (const eng::StartedEffect& e : eng::engine().audio().startedEffects())
    n += e.name.rfind(prefix, 0) == 0;
  return n;
}

class MakeupTest : public ::testing::Test {
 public:
  // One GL context per process.
  static eng::HeadlessView& view() { return test_support::sharedView(); }

 protected:
  void SetUp() override {
    view();
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.setFrameDrawer(nullptr);
    d.setDesignResolution({640, 1136});
    d.random().seed(kSeed);
    test_support::useResources(GLIMMORA_RESOURCES_DIR);
    test_support::useDataDirectory((root_ / "data").string());

    // A new game, as the main menu leaves it.
    for (const items::ItemLayer& l : makeup::kLayers)
      *l.itemNumber = 0;
    for (float& v : MakeUpItemColor)
      v = 0;
  }

  void TearDown() override {
    eng::Director::instance().reset();
    eng::TextureCache::instance().removeAllTextures();
  }

  std::string settingsPath() const { return (root_ / "data" / "settings.plist").string(); }

  // Builds the scene and runs it; scene time starts now.
  Makeup* open() {
    eng::Director& d = eng::Director::instance();
    if (d.runningScene())
      d.replaceScene(Makeup::createScene());
    else
      d.runWithScene(Makeup::createScene());
    frames(1);
    eng::engine().audio().clearStartedEffects();
    return running();
  }
  // Opens the scene and waits until it takes touches.
  Makeup* openSettled() {
    Makeup* scene = open();
    run(kSettledSeconds);
    return scene;
  }
  static Makeup* running() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene || scene->children().empty())
      return nullptr;
    return dynamic_cast<Makeup*>(scene->children().front().get());
  }

  static void frames(int n) { test_support::frames(n); }
  static void run(double seconds) { test_support::seconds(seconds); }

  // --- one finger, in design coordinates ---
  static void touch(eng::TouchPhase phase, eng::Vec2 design) {
    test_support::touch(phase, design, kFinger);
  }
  static void tap(eng::Vec2 design) { test_support::tap(design, kFinger); }
  // A finger path over `seconds` with a move every frame.
  static void drag(eng::Vec2 from, eng::Vec2 to, double seconds) {
    touch(eng::TouchPhase::kBegan, from);
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / kFrameSeconds)));
    for (int i = 1; i <= steps; ++i) {
      frames(1);
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      touch(eng::TouchPhase::kMoved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    frames(1);
    touch(eng::TouchPhase::kEnded, to);
    frames(1);
  }

  // --- where things are on screen ---
  static eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size s = node->contentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
  }
  // Category k's button, as the shown page puts it on screen.
  static eng::Vec2 buttonPoint(int k) { return makeup::category(k).button; }
  // Thumbnail j of the current list, where it shows now.
  static eng::Vec2 thumbPoint(const Makeup* scene, int j) {
    return centreOf(scene->thumbnail(scene->currentCategory() + 1, j));
  }
  // Taps thumbnail j of the current list, scrolling the list first so it is in view.
  static void tapThumbnail(Makeup* scene, int j) {
    eng::ScrollView* list = scene->thumbnailList(scene->currentCategory() + 1);
    const eng::Sprite* thumb = scene->thumbnail(scene->currentCategory() + 1, j);
    // Centre the thumbnail in the view.
    const float y = thumb->position().y - list->viewSize().height / 2;
    list->setContentOffset({0, -y});
    tap(thumbPoint(scene, j));
  }
  // Pages with the arrows until page `p` shows (each slide waited for).
  void goToPage(Makeup* scene, int p) {
    while (scene->pageIndex() < p) {
      tap(centreOf(scene->nextArrow()));
      run(0.6);
    }
    while (scene->pageIndex() > p) {
      tap(centreOf(scene->previousArrow()));
      run(0.6);
    }
  }
  // Shows category k's page and taps its button (nothing happens if it is current already).
  void goToCategory(Makeup* scene, int k) {
    goToPage(scene, makeup::category(k).page);
    tap(buttonPoint(k));
  }

  static std::string textureOf(const eng::Sprite* s) {
    return s && s->texture() ? s->imageName() : "(none)";
  }

  // Draws the running scene, saves it under the build tree and returns the image.
  static eng::Image screenshot(const std::string& name) {
    return test_support::screenshot("makeup", name);
  }

  test_support::TempDir tmp_{"makeup"};
  std::filesystem::path root_ = tmp_.folder();
};

}  // namespace makeup_test

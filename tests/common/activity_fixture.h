#pragma once
// An activity scene as the player meets it: real GL (headless EGL), real audio on the dummy
// driver, the build's generated resources, a settings file in a fresh directory, and the host
// methods the bridge calls served in-process and recorded.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/platform/in_process_host_methods.h"
#include "engine/render/headless_view.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "game/app/banner_space.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/bridge/common_bridge.h"
#include "game/composition/composition.h"
#include "tests/support/headless_engine.h"
#include "tests/support/temp_dir.h"

namespace activity_test {

using test_support::kFrameSeconds;

class ActivityTest : public ::testing::Test {
 public:
  static eng::HeadlessView& view() { return test_support::sharedView(); }

 protected:
  void SetUp() override {
    view();
    // The settings panel leads to the level map, the tree to the gallery.
    composeGame();
    eng::Director& d = eng::Director::instance();
    d.reset();
    view().renderer().installInto(d);

    eng::Engine& engine = eng::engine();
    test_support::useResources(GLIMMORA_RESOURCES_DIR);
    test_support::useDataDirectory(dataDir());
    engine.settings().setFloat(keys::kAdScaleRatio, 1.0f);
    banner_space::keepOnSceneSwitches(d);

    engine.setHostMethods(&host_);
    host_.registerVoid(AppActivityClassName, "showLoadingBar", eng::kHostVoidSignature,
                       [this] { ++loadingBars_; });
    host_.registerVoidWithString(AppActivityClassName, "sharePhoto", eng::kHostStringArgSignature,
                                 [this](const std::string& path) { shared_.push_back(path); });
    isMusicOn = true;
    isSoundOn = true;
    isShareRunning = false;
    isReviewRunning = false;
  }

  void TearDown() override {
    eng::Director::instance().reset();
    eng::engine().setHostMethods(nullptr);
    eng::TextureCache::instance().removeAllTextures();
  }

  std::string dataDir() const { return (root_ / "data").string(); }

  // Runs `scene` as the first scene and lets one frame pass.
  void run(eng::Ref<eng::Scene> scene) {
    eng::Director::instance().runWithScene(scene);
    frames(1);
  }
  template <class L>
  L* layerOf(eng::Scene* scene) const {
    // Looks at direct children only and returns the first match, or null.
    for (const auto& child : scene->children())
      if (auto* layer = dynamic_cast<L*>(child.get()))
        return layer;
    return nullptr;
  }
  eng::Scene* running() const { return eng::Director::instance().runningScene(); }

  void frames(int n) { test_support::frames(n); }
  void seconds(double s) { test_support::seconds(s); }

  // One finger in design units (origin bottom-left).
  void down(eng::Vec2 p) { test_support::touch(eng::TouchPhase::kBegan, p); }
  void move(eng::Vec2 p) { test_support::touch(eng::TouchPhase::kMoved, p); }
  void up(eng::Vec2 p) { test_support::touch(eng::TouchPhase::kEnded, p); }
  void tap(eng::Vec2 p) { test_support::tap(p); }
  void key(eng::KeyCode code) { test_support::pressKey(code); }

  // How often an effect was started since the last clear.
  int started(const std::string& name, bool loop = false) const {
    return test_support::effectsStarted(name, loop);
  }

  test_support::TempDir tmp_{"activity"};
  std::filesystem::path root_ = tmp_.folder();
  eng::InProcessHostMethods host_;
  int loadingBars_ = 0;
  std::vector<std::string> shared_;
};

}  // namespace activity_test

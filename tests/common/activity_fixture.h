#pragma once
// An activity scene as the player meets it: real GL (headless EGL), real audio on the dummy
// driver, the build's generated resources, a settings file in a fresh directory, and the host
// methods the bridge calls served in-process and recorded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

namespace activity_test {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

class ActivityTest : public ::testing::Test {
 public:
  static eng::HeadlessView& view() {
    static std::unique_ptr<eng::HeadlessView> shared = [] {
      std::string error;
      auto v = eng::HeadlessView::create(640, 1136, &error);
      if (!v) {
        std::fprintf(stderr, "no headless GL: %s\n", error.c_str());
        std::abort();
      }
      return v;
    }();
    return *shared;
  }

 protected:
  void SetUp() override {
    view();
    // The settings panel leads to the level map, the tree to the gallery.
    composeGame();
    eng::Director& d = eng::Director::instance();
    d.reset();
    view().renderer().installInto(d);
    root_ = std::filesystem::temp_directory_path() /
            ("glimmora-activity-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "data");

    eng::Engine& engine = eng::engine();
    engine.files().setWritableDirectory(dataDir());
    engine.files().setResourcesDirectory(GLIMMORA_RESOURCES_DIR);
    const auto resolve = [](const std::string& name) {
      return eng::engine().files().fullPathForResource(name);
    };
    eng::TextureCache::instance().removeAllTextures();
    eng::TextureCache::instance().setResolver(resolve);
    engine.audio().setPathResolver(resolve);
    engine.audio().open();
    engine.audio().stopAllEffects();
    engine.audio().clearStartedEffects();
    engine.openSettings(dataDir() + "/settings.plist");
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
    std::filesystem::remove_all(root_);
  }

  std::string dataDir() const { return (root_ / "data").string(); }

  // Runs `scene` as the first scene and lets one frame pass.
  void run(eng::Ref<eng::Scene> scene) {
    eng::Director::instance().runWithScene(scene);
    frames(1);
  }
  template <class L>
  L* layerOf(eng::Scene* scene) const {
    for (const auto& child : scene->children())
      if (auto* layer = dynamic_cast<L*>(child.get()))
        return layer;
    return nullptr;
  }
  eng::Scene* running() const { return eng::Director::instance().runningScene(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i)
      eng::Director::instance().mainLoop(static_cast<float>(kFrameSeconds));
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrameSeconds + 0.5)); }

  // One finger in design units (origin bottom-left).
  void touch(eng::TouchPhase phase, eng::Vec2 p) {
    const eng::Vec2 view{p.x, 1136 - p.y};
    eng::Director::instance().eventDispatcher().dispatchTouches(phase, {{0, view}});
  }
  void down(eng::Vec2 p) { touch(eng::TouchPhase::kBegan, p); }
  void move(eng::Vec2 p) { touch(eng::TouchPhase::kMoved, p); }
  void up(eng::Vec2 p) { touch(eng::TouchPhase::kEnded, p); }
  void tap(eng::Vec2 p) {
    down(p);
    frames(1);
    up(p);
    frames(1);
  }
  void key(eng::KeyCode code) {
    eng::Director::instance().eventDispatcher().dispatchKey(code, true);
    eng::Director::instance().eventDispatcher().dispatchKey(code, false);
  }

  // How often an effect was started since the last clear.
  int started(const std::string& name, bool loop = false) const {
    int n = 0;
    for (const auto& e : eng::engine().audio().startedEffects())
      if (e.name == name && e.loop == loop)
        ++n;
    return n;
  }

  std::filesystem::path root_;
  eng::InProcessHostMethods host_;
  int loadingBars_ = 0;
  std::vector<std::string> shared_;
};

}  // namespace activity_test

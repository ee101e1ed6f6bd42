#pragma once
// The menus as the player meets them: the real application launched against a fresh data
// directory and the build's generated resources, real GL (headless EGL), real audio on the
// dummy driver, host methods and URL opening recorded in-process, and ad plug-ins that count
// how they are started (the one fake: the SDKs cannot run here).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/adsdk/ad_plugins.h"
#include "engine/app/engine.h"
#include "engine/platform/in_process_host_methods.h"
#include "engine/platform/url_opener.h"
#include "engine/render/headless_view.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "game/ads/ad_config.h"
#include "game/ads/ad_network.h"
#include "game/app/app_delegate.h"
#include "game/bridge/common_bridge.h"
#include "game/composition/composition.h"

namespace menus_test {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

// AdMob as the game sees it, counting the calls that start it; nothing ever loads.
class CountingAdMob final : public eng::ads::AdMob {
 public:
  void init() override { ++inits; }
  void setListener(eng::ads::AdMobListener*) override {}
  void cache(const std::string& name) override { ++caches[name]; }
  void show(const std::string&) override {}
  bool isAvailable(const std::string&) override { return false; }
  float bannerHeightInPixels(const std::string&) override { return 0; }
  int inits = 0;
  std::map<std::string, int> caches;
};

class CountingUnityAds final : public eng::ads::UnityAds {
 public:
  void init() override { ++inits; }
  void setListener(eng::ads::UnityAdsListener*) override {}
  bool isReady(const std::string&) override { return false; }
  void show(const std::string&) override {}
  int inits = 0;
};

class MenuTest : public ::testing::Test {
 public:
  // One GL context per process; frames only update unless a test draws one.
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
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.setFrameDrawer(nullptr);
    root_ = std::filesystem::temp_directory_path() /
            ("glimmora-menus-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "data");

    eng::Engine& engine = eng::engine();
    engine.files().setWritableDirectory((root_ / "data").string());
    engine.openSettings(settingsPath());
    engine.files().setResourcesDirectory(GLIMMORA_BINARY_DIR "/resources");
    const auto resolve = [](const std::string& name) {
      return eng::engine().files().fullPathForResource(name);
    };
    eng::TextureCache::instance().removeAllTextures();
    eng::TextureCache::instance().setResolver(resolve);
    engine.audio().setPathResolver(resolve);
    engine.audio().open();
    engine.audio().clearStartedEffects();
    // Particle files are read by name, as the host does from inside the resources folder.
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::current_path(GLIMMORA_BINARY_DIR "/resources");

    engine.setHostMethods(&host_);
    engine.setUrlOpener(&opener_);
    host_.registerVoid(AppActivityClassName, "showExitPop", eng::kHostVoidSignature,
                       [this] { ++exitDialogs_; });
    host_.registerBool(AppActivityClassName, "isConnected", eng::kHostBoolSignature,
                       [] { return true; });
    eng::ads::setAdMob(&adMob_);
    eng::ads::setUnityAds(&unityAds_);
    // The configuration request goes nowhere: nothing listens on the discard port here.
    ads::setServerBaseUrl("http://127.0.0.1:9");
    eng::HttpSettings http;
    http.allowPlainHttp = true;
    engine.setHttpSettings(http);
    AdNetwork::discardInstance();
    isReviewRunning = false;
  }

  void TearDown() override {
    eng::Director::instance().reset();
    AdNetwork::discardInstance();
    eng::ads::setAdMob(nullptr);
    eng::ads::setUnityAds(nullptr);
    eng::engine().setHostMethods(nullptr);
    eng::engine().setUrlOpener(nullptr);
    eng::TextureCache::instance().removeAllTextures();
    std::filesystem::current_path(previousDirectory_);
    std::filesystem::remove_all(root_);
  }

  // One start of the app (its first scene is the splash).
  void launch() {
    eng::Director::instance().reset();
    // A new process: the ad layer starts over too (its counters decide on the rate-us popup).
    AdNetwork::discardInstance();
    eng::engine().openSettings(settingsPath());
    appInit();
    ASSERT_TRUE(application()->applicationDidFinishLaunching());
    sceneStart_ = now();
  }
  // Launches, then puts the scene made by `factory` in place of the splash at once (the
  // splash's hand-over is gone with it). Scene time starts when it is on screen.
  void launchInto(eng::Ref<eng::Scene> (*factory)()) {
    launch();
    show(factory());
  }
  // Replaces the running scene at once; scene time starts when it is on screen.
  void show(eng::Ref<eng::Scene> scene) {
    eng::Director::instance().replaceScene(scene);
    frames(1);
    sceneStart_ = now();
  }

  std::string settingsPath() const { return (root_ / "data" / "settings.plist").string(); }

  static void frames(int n) {
    for (int i = 0; i < n; ++i)
      eng::Director::instance().mainLoop(static_cast<float>(kFrameSeconds));
  }
  static void run(double seconds) { eng::Director::instance().runFor(seconds); }
  static double now() { return eng::Director::instance().time(); }
  // Seconds since the scene of launch / launchInto came on screen.
  double sceneTime() const { return now() - sceneStart_; }
  // Runs frames until the engine clock reaches `seconds`.
  static void runUntil(double seconds) {
    while (now() + kFrameSeconds / 2 < seconds)
      frames(1);
  }
  // Runs frames until the scene has been on screen for `seconds`.
  void runToSceneTime(double seconds) {
    while (sceneTime() + kFrameSeconds / 2 < seconds)
      frames(1);
  }

  // The running scene's layer as an L, or null (also while a transition runs).
  template <class L>
  static L* running() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene || scene->children().empty())
      return nullptr;
    return dynamic_cast<L*>(scene->children().front().get());
  }
  static bool inTransition() {
    return dynamic_cast<eng::TransitionScene*>(eng::Director::instance().runningScene()) != nullptr;
  }

  // One finger down and up a frame later, at a design point.
  static void tap(eng::Vec2 design) {
    eng::Director& d = eng::Director::instance();
    const std::vector<eng::TouchInput> touch{{1, d.convertToUI(design)}};
    d.eventDispatcher().dispatchTouches(eng::TouchPhase::kBegan, touch);
    frames(1);
    d.eventDispatcher().dispatchTouches(eng::TouchPhase::kEnded, touch);
  }
  static void back() {
    eng::Director& d = eng::Director::instance();
    d.eventDispatcher().dispatchKey(eng::KeyCode::kBack, true);
    d.eventDispatcher().dispatchKey(eng::KeyCode::kBack, false);
  }

  // How many effects named `name` were started since the last clear.
  static int effectsStarted(const std::string& name) {
    int n = 0;
    for (const eng::StartedEffect& e : eng::engine().audio().startedEffects())
      n += e.name == name;
    return n;
  }

  // Draws the running scene into the view and saves it under the build tree; returns the
  // image for checks.
  static eng::Image screenshot(const std::string& name) {
    eng::Director& d = eng::Director::instance();
    view().renderer().installInto(d);
    view().drawFrame();
    d.setFrameDrawer(nullptr);
    const std::filesystem::path dir = GLIMMORA_BINARY_DIR "/screenshots/menus";
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(view().saveScreen((dir / name).string(), &error)) << error;
    return view().readScreen();
  }

  std::filesystem::path root_;
  std::filesystem::path previousDirectory_;
  double sceneStart_ = 0;
  eng::InProcessHostMethods host_;
  eng::ScriptedUrlOpener opener_;
  int exitDialogs_ = 0;
  CountingAdMob adMob_;
  CountingUnityAds unityAds_;
};

}  // namespace menus_test

#pragma once
// The menus as the player meets them: the real application launched against a fresh data
// directory and the build's generated resources, real GL (headless EGL), real audio on the
// dummy driver, host methods and URL opening recorded in-process, and ad plug-ins that count
// how they are started (the one fake: the SDKs cannot run here).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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
#include "game/common/parental_gate.h"
#include "game/composition/composition.h"
#include "game/menus/level_map_guide.h"
#include "tests/support/headless_engine.h"
#include "tests/support/temp_dir.h"

namespace menus_test {

using test_support::kFrameSeconds;
inline constexpr int kFinger = 1;

// AdMob as the game sees it, counting the calls that start it; nothing ever loads.
class CountingAdMob final : public eng::ads::AdMob {
 public:
  void setAudience(const eng::ads::AdAudience&) override {}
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
  void setAudience(const eng::ads::AdAudience&) override {}
  void init() override { ++inits; }
  void setListener(eng::ads::UnityAdsListener*) override {}
  bool isReady(const std::string&) override { return false; }
  void show(const std::string&) override {}
  int inits = 0;
};

class MenuTest : public ::testing::Test {
 public:
  // One GL context per process; frames only update unless a test draws one.
  static eng::HeadlessView& view() { return test_support::sharedView(); }

 protected:
  void SetUp() override {
    view();
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.setFrameDrawer(nullptr);

    eng::Engine& engine = eng::engine();
    test_support::useDataDirectory((root_ / "data").string());
    test_support::useResources(GLIMMORA_BINARY_DIR "/resources");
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
    // The buttons as they act without a parental gate (the gate's own tests put it in front).
    ParentalGate::setOn(false);
  }

  void TearDown() override {
    ParentalGate::setOn(ParentalGate::isBuiltOn());
    eng::Director::instance().reset();
    AdNetwork::discardInstance();
    eng::ads::setAdMob(nullptr);
    eng::ads::setUnityAds(nullptr);
    eng::engine().setHostMethods(nullptr);
    eng::engine().setUrlOpener(nullptr);
    eng::TextureCache::instance().removeAllTextures();
    std::filesystem::current_path(previousDirectory_);
  }

  // One start of the app (its first scene is the splash).
  void launch() {
    eng::Director::instance().reset();
    // A new process: the ad layer starts over too (its counters decide on the rate-us popup),
    // and so do the level map's memory of what it has shown and the parental gate's count.
    AdNetwork::discardInstance();
    LevelMapGuide::forget();
    ParentalGate::forgetWrongAnswers();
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

  static void frames(int n) { test_support::frames(n); }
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
    test_support::touch(eng::TouchPhase::kBegan, design, kFinger);
    frames(1);
    test_support::touch(eng::TouchPhase::kEnded, design, kFinger);
  }
  static void back() { test_support::pressKey(eng::KeyCode::kBack); }

  // How many effects named `name` were started since the last clear.
  static int effectsStarted(const std::string& name) { return test_support::effectsStarted(name); }

  // Draws the running scene into the view and saves it under the build tree; returns the
  // image for checks.
  static eng::Image screenshot(const std::string& name) {
    return test_support::screenshot("menus", name);
  }

  test_support::TempDir tmp_{"menus"};
  std::filesystem::path root_ = tmp_.folder();
  std::filesystem::path previousDirectory_;
  double sceneStart_ = 0;
  eng::InProcessHostMethods host_;
  eng::ScriptedUrlOpener opener_;
  int exitDialogs_ = 0;
  CountingAdMob adMob_;
  CountingUnityAds unityAds_;
};

}  // namespace menus_test

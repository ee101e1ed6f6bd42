#pragma once
// A running scene on headless GL with the popup's images (plain colours of the art's sizes),
// the real settings file in a fresh directory, the silent audio player, and host methods and a
// URL opener the test controls. Taps and keys go through the engine's event dispatcher.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/platform/in_process_host_methods.h"
#include "engine/platform/url_opener.h"
#include "engine/render/headless_view.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/bridge/common_bridge.h"
#include "game/common/parental_gate.h"
#include "game/composition/composition.h"
#include "game/menus/rate_popup.h"
#include "tests/support/headless_engine.h"
#include "tests/support/temp_dir.h"

namespace bridge_test {

using test_support::kViewHeight;
using test_support::kViewWidth;

struct ImageFixture {
  const char* name;
  int width, height;
};
// The sizes the art generator draws.
inline constexpr ImageFixture kPopupImages[] = {
    {"RP_BG.png", 640, 1136},          {"RP_Back_Panel.png", 600, 440}, {"RP_Rate_Us.png", 360, 90},
    {"Rate_Close_Button.png", 80, 80}, {"RP_Star_Off.png", 90, 90},     {"RP_Star_On.png", 90, 90},
    {"RP_Contect.png", 220, 90},       {"RP_Rate.png", 220, 90},
};

// Answers open() by scheme, so "no mail app but a store" can be played; each scheme's answers
// come from a ScriptedUrlOpener, which also refuses malformed URLs. Records every URL asked.
class SchemeUrlOpener final : public eng::UrlOpener {
 public:
  eng::ScriptedUrlOpener mail{true}, web{true};
  std::vector<std::string> asked;
  bool open(const std::string& url) override {
    asked.push_back(url);
    return (url.rfind("mailto:", 0) == 0 ? mail : web).open(url);
  }
};

class BridgeFixture : public ::testing::Test {
 public:
  static eng::HeadlessView& view() { return test_support::sharedView(); }

 protected:
  void SetUp() override {
    view();
    composeGame();  // the bridge's rate-us popup
    eng::Director& d = eng::Director::instance();
    d.reset();
    view().renderer().installInto(d);
    std::filesystem::create_directories(root_ / "res");
    for (const ImageFixture& image : kPopupImages)
      writePng(image);
    std::ofstream(root_ / "res" / RatePopup::kTapSound) << "silent player: the file only exists";

    const std::string res = (root_ / "res").string() + "/";
    eng::TextureCache::instance().removeAllTextures();
    eng::TextureCache::instance().setResolver([res](const std::string& name) {
      const std::string path = res + name;
      return std::filesystem::exists(path) ? path : std::string();
    });
    eng::Engine& engine = eng::engine();
    engine.audio().setPathResolver([res](const std::string& name) { return res + name; });
    engine.audio().clearStartedEffects();
    engine.files().setWritableDirectory((root_ / "data").string());
    engine.openSettings(settingsPath());
    engine.settings().setInt(keys::kIsReviewCancle, keys::kReviewMayAsk);
    engine.settings().flush();
    engine.setHostMethods(&host_);
    engine.setUrlOpener(&urls_);
    setConnected(true);
    isReviewRunning = false;
    isShareRunning = false;
    isMusicOn = true;
    isSoundOn = true;
    // The rate and contact buttons as they act without a parental gate (the gate's own tests
    // put it in front).
    ParentalGate::setOn(false);

    scene_ = eng::Scene::create();
    d.runWithScene(scene_);
    d.mainLoop(0);
  }

  void TearDown() override {
    ParentalGate::setOn(ParentalGate::isBuiltOn());
    eng::Director::instance().reset();
    eng::engine().setHostMethods(nullptr);
    eng::engine().setUrlOpener(nullptr);
    eng::TextureCache::instance().removeAllTextures();
    eng::TextureCache::instance().setResolver(nullptr);
    eng::engine().audio().setPathResolver(nullptr);
  }

  void setConnected(bool connected) {
    host_.registerBool(AppActivityClassName, "isConnected", eng::kHostBoolSignature,
                       [connected] { return connected; });
  }

  std::string settingsPath() const { return (root_ / "data" / "settings.plist").string(); }
  // The stored value as the next run would read it.
  int storedReviewCancle() const {
    return eng::SettingsStore(settingsPath()).getInt(keys::kIsReviewCancle);
  }

  RatePopup* popup() const {
    eng::Scene* scene = eng::Director::instance().runningScene();
    return scene ? scene->getChildByName<RatePopup>(CommanBridge::kRatePopupName) : nullptr;
  }
  RatePopup* showPopup() {
    CommanBridge::getInstance()->showReviewPopUp();
    return popup();
  }

  // A finger down and up at a point of the design space.
  void tap(eng::Vec2 design) {
    eng::Director& d = eng::Director::instance();
    const eng::Vec2 view = d.convertToUI(design);
    d.eventDispatcher().dispatchTouches(eng::TouchPhase::kBegan, {{1, view}});
    d.eventDispatcher().dispatchTouches(eng::TouchPhase::kEnded, {{1, view}});
  }
  // The centre of a node in the design space.
  static eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->contentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
  }
  void backKey() {
    eng::Director& d = eng::Director::instance();
    d.eventDispatcher().dispatchKey(eng::KeyCode::kBack, true);
    d.eventDispatcher().dispatchKey(eng::KeyCode::kBack, false);
  }
  static void runFor(double seconds) { eng::Director::instance().runFor(seconds); }

  test_support::TempDir tmp_{"bridge"};
  std::filesystem::path root_ = tmp_.folder();
  eng::InProcessHostMethods host_;
  SchemeUrlOpener urls_;
  eng::Ref<eng::Scene> scene_;

 private:
  void writePng(const ImageFixture& fixture) const {
    eng::Image image;
    image.width = fixture.width;
    image.height = fixture.height;
    image.pixels.assign(static_cast<std::size_t>(fixture.width) * fixture.height * 4, 255);
    std::string error;
    ASSERT_TRUE(eng::savePngFile((root_ / "res" / fixture.name).string(), image, &error)) << error;
  }
};

}  // namespace bridge_test

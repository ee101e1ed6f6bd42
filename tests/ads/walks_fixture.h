#pragma once
// The ad layer started on the simulated plug-ins, with the host activity's AppLovin and
// StartApp methods answered in-process; every plug-in and host call lands in one call log.

#include <map>
#include <memory>
#include <optional>

#include "engine/adsdk/simulated_ads.h"
#include "engine/platform/in_process_host_methods.h"
#include "game/ads/ad_natives.h"
#include "game/bridge/common_bridge.h"
#include "tests/ads/ads_fixture.h"

namespace ads_test {

using Names = std::vector<std::string>;

// Calls one of the game's exports as the host activity would (on its own, here the main,
// thread); the effect runs at the start of the next frame.
inline void callExport(std::string_view name, std::optional<float> argument = std::nullopt) {
  for (const eng::JniNativeMethod& method : adNativeMethods()) {
    if (name != method.name)
      continue;
    if (argument)
      reinterpret_cast<void (*)(JNIEnv*, jclass, jfloat)>(method.function)(nullptr, nullptr,
                                                                           *argument);
    else
      reinterpret_cast<void (*)(JNIEnv*, jclass)>(method.function)(nullptr, nullptr);
    return;
  }
  ADD_FAILURE() << "no export " << name;
}

class WalksFixture : public AdsFixture {
 protected:
  void TearDown() override {
    eng::ads::setAdMob(nullptr);
    eng::ads::setUnityAds(nullptr);
    AdsFixture::TearDown();
    adMob_.reset();
    unity_.reset();
  }

  // The host's answers: bool methods answer their value; void ones (banner loads) are found.
  // A method that is not listed is not found.
  void hostAnswers(std::map<std::string, bool> answers) { hostAnswers_ = std::move(answers); }

  // A new process with these stored lists and gap, the plug-ins initialised and loaded (which
  // starts the banner walk), the failed configuration request handled; the call log holds
  // what initialising and loading asked when `keepLog`, and is empty otherwise.
  AdNetwork& start(const Names& banner, const Names& full, const Names& reward, int gap = 30,
                   bool keepLog = false) {
    ads::setServerBaseUrl(offlineBaseUrl());
    newProcess();
    storeLists(banner, full, reward, gap);
    store().setInt(keys::kIsReviewCancle, reviewCancle_);
    store().flush();
    registerHost();
    eng::engine().setHostMethods(host_.get());
    eng::engine().setMessageBoxHandler([this](const eng::Engine::MessageBox& box) {
      messageBoxes_.push_back(box.title + " / " + box.text);
    });
    adMob_ = std::make_unique<eng::ads::SimulatedAdMob>(plugins_);
    unity_ = std::make_unique<eng::ads::SimulatedUnityAds>(plugins_);
    adMob_->setCallLog(&calls_);
    unity_->setCallLog(&calls_);
    eng::ads::setAdMob(adMob_.get());
    eng::ads::setUnityAds(unity_.get());

    AdNetwork& ads = *AdNetwork::getInstance();
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(runUntil([this] { return answerHandled(); }));
    ::testing::internal::GetCapturedStdout();
    calls_.clear();
    ads.initZomlet();
    ads.loadZomlet();
    if (!keepLog)
      calls_.clear();
    return ads;
  }

  // The calls made while `action` ran, and clears the log.
  Names callsOf(const std::function<void()>& action) {
    calls_.clear();
    action();
    Names made = calls_;
    calls_.clear();
    return made;
  }

  void frame() { eng::Director::instance().mainLoop(static_cast<float>(kFrameSeconds)); }

  static std::string join(const Names& names) {
    std::string text;
    for (const std::string& name : names)
      text += (text.empty() ? "" : ", ") + name;
    return "[" + text + "]";
  }

  eng::ads::SimulatedAdsConfig plugins_;
  std::unique_ptr<eng::ads::SimulatedAdMob> adMob_;
  std::unique_ptr<eng::ads::SimulatedUnityAds> unity_;
  eng::ads::AdCallLog calls_;
  std::vector<std::string> messageBoxes_;
  int reviewCancle_ = keys::kReviewDone;  // the rate-us popup stays out unless a test asks
  bool hostTakesAudience_ = true;         // false: an older host without the audience methods

 private:
  void registerHost() {
    host_ = std::make_unique<eng::InProcessHostMethods>();
    // As the host activity of this game has them: AppLovin and StartApp are told their audience.
    if (hostTakesAudience_) {
      for (const char* method :
           {AdNetwork::kAppLovinSetAudience, AdNetwork::kStartAppSetAudience}) {
        host_->registerVoidWithString(
            AppActivityClassName, method, eng::kHostStringArgSignature,
            [this, method](const std::string& text) {
              calls_.push_back(std::string("host ") + method + " " + text);
            });
      }
    }
    static const char* const kVoid[] = {
        AdNetwork::kAppLovinBannerLoad, AdNetwork::kStartAppBannerLoad,
        AdNetwork::kAppLovinBannerUnLoad, AdNetwork::kStartAppBannerUnLoad};
    for (const auto& [name, answer] : hostAnswers_) {
      bool isVoid = false;
      for (const char* v : kVoid)
        isVoid = isVoid || name == v;
      if (isVoid) {
        host_->registerVoid(AppActivityClassName, name, eng::kHostVoidSignature,
                            [this, name = name] { calls_.push_back("host " + name); });
      } else {
        host_->registerBool(AppActivityClassName, name, eng::kHostBoolSignature,
                            [this, name = name, answer = answer] {
                              calls_.push_back("host " + name);
                              return answer;
                            });
      }
    }
  }

  std::map<std::string, bool> hostAnswers_;
  std::unique_ptr<eng::InProcessHostMethods> host_;
};

}  // namespace ads_test

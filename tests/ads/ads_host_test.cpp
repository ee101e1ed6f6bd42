// The desktop host's simulated networks: the description file, the host methods answering from
// it and calling the game's exports, and the script commands.
#include "host/desktop/ads_host.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/ads/walks_fixture.h"

namespace ads_test {
namespace {

// Builds on AdsFixture directly, so the plug-ins come from host::setUpSimulatedAds and the
// description file. Nothing here installs them by hand as WalksFixture does.
class AdsHostTest : public AdsFixture {
 protected:
  void TearDown() override {
    // Runs before the base teardown, which discards the ad singleton, clears the plug-in pointers
    // and shuts the engine down.
    host::tearDownSimulatedAds();
    AdsFixture::TearDown();
  }

  // Written under root_, so the base fixture's cleanup removes it. A second call in the same test
  // replaces the first text.
  std::string writeFile(const std::string& text) {
    const std::string path = (root_ / "ads.json").string();
    std::ofstream(path) << text;
    return path;
  }

  // A new process whose ads come from `description`, started as the splash starts them.
  AdNetwork* startWith(const std::string& description, const Names& banner) {
    // Nothing listens at this address, so the configuration request fails and the ads run on the
    // lists stored below. The store is opened by newProcess(), so the lists can only be written
    // after it, and they have to be there before getInstance() is called.
    ads::setServerBaseUrl(offlineBaseUrl());
    newProcess();
    storeLists(banner, {"UNITY", "APPLOVIN"}, {"STARTAPP"}, 30);
    eng::engine().setHostMethods(&methods_);
    std::string error;
    EXPECT_TRUE(
        host::setUpSimulatedAds(writeFile(description), methods_, AppActivityClassName, &error))
        << error;
    AdNetwork* ads = AdNetwork::getInstance();
    ::testing::internal::CaptureStdout();
    // A failed request also ends with the log line answerHandled() looks for, so this wait covers
    // both outcomes.
    EXPECT_TRUE(runUntil([this] { return answerHandled(); }));
    ::testing::internal::GetCapturedStdout();
    ads->initZomlet();
    ads->loadZomlet();
    return ads;
  }

  // Any group other than "ads" goes to the host commands. A refused command fails the test here
  // with its error text, so callers may ignore the result; commands that should be refused are
  // called directly instead.
  bool command(const std::string& group, std::vector<std::string_view> words) {
    std::string error;
    const bool ok = group == "ads" ? host::runAdsCommand(words, &error)
                                   : host::runAdsHostCommand(words, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  // The engine is given a pointer to this object, so it has to live as long as the test does.
  eng::InProcessHostMethods methods_;
};

TEST_F(AdsHostTest, HostBannersFallBackAndTheShownOneIsTheStrip) {
  startWith(R"({"admob": {"home": {"fills": false}},
                "applovin": {"banner": false, "bannerDelay": 0.5},
                "startapp": {"bannerHeight": 80, "bannerDelay": 0.25}})",
            {"ADMOB", "APPLOVIN", "STARTAPP"});
  // AdMob does not fill and AppLovin refuses, which leaves StartApp. The two delays in the
  // description add up to 0.75 s, between the check at 0.5 s and the one at 1 s.
  eng::Director::instance().runFor(0.5);
  EXPECT_EQ(host::simulatedBannerHeightPixels(), 0);
  eng::Director::instance().runFor(0.5);
  EXPECT_EQ(host::simulatedBannerHeightPixels(), 80);
  EXPECT_FLOAT_EQ(store().getFloat(keys::kAdScaleRatio), 0.9f);  // 80 of 800 pixels

  command("host", {"banner-height", "200"});
  eng::Director::instance().runFor(0.1);
  EXPECT_EQ(host::simulatedBannerHeightPixels(), 200);
  // 200 of 800 pixels is a quarter, so the game keeps 0.75 of its height.
  EXPECT_FLOAT_EQ(store().getFloat(keys::kAdScaleRatio), 0.75f);
  command("host", {"banner-removed"});
  eng::Director::instance().runFor(0.1);
  EXPECT_EQ(host::simulatedBannerHeightPixels(), 0);
  EXPECT_FLOAT_EQ(store().getFloat(keys::kAdScaleRatio), 1.0f);
}

TEST_F(AdsHostTest, AdMobBannerFromTheFileIsTheStrip) {
  startWith(R"({"admob": {"home": {"height": 120, "delay": 0.2}}})", {"ADMOB"});
  eng::Director::instance().runFor(0.3);
  EXPECT_EQ(host::simulatedBannerHeightPixels(), 120);
  // 120 of 800 pixels is 0.15, which leaves 0.85.
  EXPECT_FLOAT_EQ(store().getFloat(keys::kAdScaleRatio), 0.85f);
}

TEST_F(AdsHostTest, CommandsChangeLaterAnswers) {
  AdNetwork* ads = startWith(R"({"unity": {"video": {"ready": false}},
                                 "applovin": {"full": false},
                                 "startapp": {"reward": false}})",
                             {"UNITY"});
  eng::Director::instance().runFor(0.7);
  ads->showFullAd();
  // The two times are equal only after a call that showed an ad, so comparing them tells whether
  // the walk found one.
  EXPECT_NE(ads->lastFullScreenTime(), ads->currentCallTime());  // nobody had an ad
  command("ads", {"unity-ready", "video", "true"});
  ads->showFullAd();
  EXPECT_EQ(ads->lastFullScreenTime(), ads->currentCallTime());

  // The rewarded list is STARTAPP only: refused, then the box; once StartApp shows, its
  // result comes back through the host's callback.
  eng::engine().setMessageBoxHandler([](const eng::Engine::MessageBox&) {});
  command("host", {"reward-failed"});
  // An export takes effect at the start of the next frame, so frames have to run before the box
  // can be seen.
  eng::Director::instance().runFor(0.1);
  EXPECT_EQ(eng::engine().lastMessageBox().title, AdNetwork::kNoAdsTitle);

  std::string error;
  EXPECT_FALSE(host::runAdsCommand({"unity-ready", "video", "maybe"}, &error));
  EXPECT_NE(error.find("true|false"), std::string::npos) << error;
  EXPECT_FALSE(host::runAdsHostCommand({"banner-height", "-3"}, &error));
  EXPECT_FALSE(host::runAdsCommand({"fly"}, &error));
  EXPECT_NE(error.find("unknown command"), std::string::npos) << error;
  EXPECT_TRUE(host::runAdsCommand({"admob-banner-fails"}, &error)) << error;
  EXPECT_TRUE(host::runAdsCommand({"startapp-reward", "true"}, &error)) << error;
}

// The host's networks answer nothing before they know their audience, as the networks of an app
// for children must; the game tells them first thing at start-up.
TEST_F(AdsHostTest, HostNetworksRefuseRequestsBeforeTheyAreToldTheirAudience) {
  ads::setServerBaseUrl(offlineBaseUrl());
  newProcess();
  eng::engine().setHostMethods(&methods_);
  std::string error;
  ASSERT_TRUE(host::setUpSimulatedAds(writeFile("{}"), methods_, AppActivityClassName, &error))
      << error;
  for (const char* network : {"applovin", "startapp"})
    EXPECT_EQ(host::simulatedHostAudience(network), std::nullopt) << network;
  struct Ask {
    const char* method;
    const char* network;
  };
  const Ask asks[] = {{AdNetwork::kShowAppLovinFullAd, "AppLovin"},
                      {AdNetwork::kShowAppLovinRewardAd, "AppLovin"},
                      {AdNetwork::kShowStartAppFullAd, "StartApp"},
                      {AdNetwork::kShowStartAppRewardAd, "StartApp"}};
  for (const Ask& ask : asks) {
    SCOPED_TRACE(ask.method);
    clearLog();
    EXPECT_EQ(methods_.callBool(AppActivityClassName, ask.method, eng::kHostBoolSignature), false);
    EXPECT_EQ(countLines(std::string("ads-host: ") + ask.network + ": " + ask.method + " refused"),
              1);
  }
  // A banner asked for too early is reported as failed, so a walk would move on.
  methods_.callVoid(AppActivityClassName, AdNetwork::kAppLovinBannerLoad, eng::kHostVoidSignature);
  eng::Director::instance().runFor(0.1);
  EXPECT_EQ(host::simulatedBannerHeightPixels(), 0);

  // What the game sends at start-up: the same methods now show ads.
  AdNetwork* ads = AdNetwork::getInstance();
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(runUntil([this] { return answerHandled(); }));
  ::testing::internal::GetCapturedStdout();
  ads->initZomlet();
  for (const char* network : {"applovin", "startapp"})
    EXPECT_EQ(host::simulatedHostAudience(network), eng::ads::kChildAudience) << network;
  for (const Ask& ask : asks)
    EXPECT_EQ(methods_.callBool(AppActivityClassName, ask.method, eng::kHostBoolSignature), true)
        << ask.method;
}

TEST_F(AdsHostTest, BadDescriptionsAreRefusedAndSetUpNothing) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Each text breaks one rule, and the error has to name the place: the file for broken JSON, the
  // quoted key for an unknown name, the dotted path for a bad value.
  const Case cases[] = {
      {"{", "ads.json"},
      {R"({"admob": {"home": {"fils": true}}})", "\"fils\""},
      {R"({"admob": {"home": {"height": -1}}})", "admob.home.height"},
      {R"({"unity": {"video": {"finish": "later"}}})", "unity.video.finish"},
      {R"({"applovin": {"banner": "yes"}})", "applovin.banner"},
      {R"({"mopub": {}})", "\"mopub\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(host::setUpSimulatedAds(writeFile(c.text), methods_, "org/x/A", &error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << "got: " << error;
    // A refused description must not leave methods behind. The same methods_ serves all the cases,
    // so a leftover registration would also show in the later ones.
    EXPECT_FALSE(
        methods_.callBool("org/x/A", AdNetwork::kShowAppLovinFullAd, eng::kHostBoolSignature));
  }
  std::string error;
  EXPECT_FALSE(
      host::setUpSimulatedAds((root_ / "missing.json").string(), methods_, "org/x/A", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace ads_test

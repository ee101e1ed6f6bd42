// The mediation walks over the simulated plug-ins and in-process host methods.
#include <gtest/gtest.h>

#include "tests/ads/walks_fixture.h"

namespace ads_test {
namespace {

// The order is the order of the walk: each network is tried only after those before it had nothing
// to show.
const Names kDefaultList = {"UNITY", "APPLOVIN", "ADMOB"};
// A banner list whose walk ends at once, for tests about the other kinds.
const Names kNoBanner = {"UNITY"};
// The level map asks for a full-screen ad this long after it is built.
constexpr double kLevelMapDelaySeconds = 0.7;

class AdWalksTest : public WalksFixture {};

TEST_F(AdWalksTest, FullScreenWalkWithTheDefaultListAndTheGap) {
  struct Case {
    const char* what;
    bool unityReady;
    // The value is what the host method answers; a method left out of the map does not exist for
    // the walk.
    std::map<std::string, bool> host;
    bool adMobFills;
    Names calls;  // of one request
    bool accepted;
  };
  const std::string appLovin = AdNetwork::kShowAppLovinFullAd;
  // Each walk stops at the first network that accepts. Unity and AdMob are asked whether they have
  // an ad and then told to show it, while AppLovin gets one call whose answer says whether it took
  // the request. A missing method counts like a refusal.
  const Case cases[] = {
      {"Unity ready",
       true,
       {{appLovin, true}},
       true,
       {"unity isReady video", "unity show video"},
       true},
      {"AppLovin shows",
       false,
       {{appLovin, true}},
       true,
       {"unity isReady video", "host showApplovinFullAd"},
       true},
      {"AppLovin has nothing, AdMob shows",
       false,
       {{appLovin, false}},
       true,
       {"unity isReady video", "host showApplovinFullAd", "admob isAvailable gameover",
        "admob show gameover"},
       true},
      {"AppLovin method missing, AdMob shows",
       false,
       {},
       true,
       {"unity isReady video", "admob isAvailable gameover", "admob show gameover"},
       true},
      {"nobody has an ad",
       false,
       {{appLovin, false}},
       false,
       {"unity isReady video", "host showApplovinFullAd", "admob isAvailable gameover"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plugins_.unity["video"].ready = c.unityReady;
    // Set back to the default ad for each case, because the cases share the plug-ins and an
    // earlier one has used this ad.
    plugins_.adMob["gameover"] = eng::ads::defaultAdMobAd("gameover");
    plugins_.adMob["gameover"].fills = c.adMobFills;
    hostAnswers(c.host);
    AdNetwork& ads = start(kNoBanner, kDefaultList, kDefaultList);
    eng::Director::instance().runFor(kLevelMapDelaySeconds);

    const Names first = callsOf([&] { ads.showFullAd(); });
    EXPECT_EQ(first, c.calls) << "expected " << join(c.calls) << ", got " << join(first);
    // An accepted ad records the time of its own request as the start of the gap. A walk that
    // found nothing leaves the old time alone, so the next request is not held back.
    EXPECT_EQ(ads.lastFullScreenTime() == ads.currentCallTime(), c.accepted);

    // A second visit within the gap: held back after an accepted ad, tried again otherwise.
    eng::Director::instance().runFor(5);
    const Names second = callsOf([&] { ads.showFullAd(); });
    // A request that is held back asks nobody, not even whether an ad is ready, so its list of
    // calls is empty.
    EXPECT_EQ(second, c.accepted ? Names{} : c.calls) << "got " << join(second);

    // Once the gap has passed, the walk starts again from the first entry.
    eng::Director::instance().runFor(AD_SHOW_COUNTER);
    // With the 5 seconds run before, the gap plus 5 seconds have passed since the first request.
    const Names third = callsOf([&] { ads.showFullAd(); });
    EXPECT_EQ(third, c.calls) << "got " << join(third);
  }
}

// The gap is seconds of the wall clock: time in the background counts although no frame runs
// then, so a child coming back sees the next ad as soon as the configuration allows.
TEST_F(AdWalksTest, TheGapCountsTheTimeSpentInTheBackground) {
  const Names shown = {"unity isReady video", "unity show video"};
  plugins_.unity["video"].ready = true;
  AdNetwork& ads = start(kNoBanner, {"UNITY"}, kDefaultList, 30);
  EXPECT_EQ(callsOf([&] { ads.showFullAd(); }), shown);
  constexpr double kShowAndBack = eng::ads::SimulatedUnityPlacement::kDefaultShowSeconds + 1;
  eng::Director::instance().runFor(kShowAndBack);

  passWallTime(AD_SHOW_COUNTER - kShowAndBack - 1);
  EXPECT_EQ(callsOf([&] { ads.showFullAd(); }), Names{}) << "a second before the gap is over";
  passWallTime(2);
  EXPECT_EQ(callsOf([&] { ads.showFullAd(); }), shown) << "a second after";
}

TEST_F(AdWalksTest, GapOfZeroOrLessLetsEveryRequestThrough) {
  for (int gap : {0, -1}) {
    SCOPED_TRACE(gap);
    AdNetwork& ads = start(kNoBanner, {"UNITY"}, kDefaultList);
    AD_SHOW_COUNTER = gap;  // as an answer without a usable gap leaves it
    const Names calls = callsOf([&] {
      // No time passes between the three requests, so with a positive gap only the first would
      // show an ad.
      for (int i = 0; i < 3; ++i)
        ads.showFullAd();
    });
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "unity show video"), 3) << join(calls);
  }
}

TEST_F(AdWalksTest, BannerWalks) {
  struct Case {
    const char* what;
    Names list;
    bool adMobFills;
    bool startAppFound;
    int hostFailures;  // failedToLoadBanner reports after the walk began
    Names calls;
    // How many entries the walk has used up. An entry that can't give a banner counts too, so a
    // walk ended by its first entry stands at 1 although ADMOB comes next in the list.
    std::uint64_t index;
  };
  // In the case where the host banners fail, the walk starts with APPLOVIN, the first report moves
  // it to STARTAPP and the second to ADMOB, so the index ends at 3. Where the host method is
  // missing, no report can come to move the walk on, so it stays at 1.
  const Case cases[] = {
      {"AdMob fails, AppLovin fails: the walk ends",
       {"ADMOB", "APPLOVIN"},
       false,
       true,
       2,
       {"admob cache home", "host appLovinBannerLoad"},
       2},
      {"UNITY has no banner: the walk ends there", {"UNITY", "ADMOB"}, true, true, 0, {}, 1},
      {"unknown (case-sensitive) name ends the walk", {"admob", "APPLOVIN"}, true, true, 0, {}, 1},
      {"host banners fail, AdMob shows",
       {"APPLOVIN", "STARTAPP", "ADMOB"},
       true,
       true,
       2,
       {"host appLovinBannerLoad", "host startAppBannerLoad", "admob cache home", "admob show home",
        "admob bannerHeight"},
       3},
      {"missing host method: no report follows, the walk stops",
       {"STARTAPP", "ADMOB"},
       true,
       false,
       0,
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plugins_.adMob["home"] = eng::ads::defaultAdMobAd("home");
    plugins_.adMob["home"].fills = c.adMobFills;
    std::map<std::string, bool> host = {{AdNetwork::kAppLovinBannerLoad, true}};
    if (c.startAppFound)
      host[AdNetwork::kStartAppBannerLoad] = true;
    hostAnswers(host);
    AdNetwork& ads = start(c.list, kDefaultList, kDefaultList, 30, /*keepLog=*/true);
    frame();
    for (int i = 0; i < c.hostFailures; ++i) {
      callExport("failedToLoadBanner");
      frame();
      frame();
    }
    Names banner;
    // The walk begins without a request from the test, so the whole record is searched. "anner"
    // matches both "Banner" and "banner"; calls for other kinds of ad are left out.
    for (const std::string& call : calls_) {
      if (call.find("home") != std::string::npos || call.find("anner") != std::string::npos)
        banner.push_back(call);
    }
    EXPECT_EQ(banner, c.calls) << "expected " << join(c.calls) << ", got " << join(banner);
    EXPECT_EQ(ads.bannerIndex(), c.index);
    // Holds for each outcome in the table: after a banner is shown as well as after the walk has
    // ended, no request is left open.
    EXPECT_FALSE(ads.isBannerRequested());
  }
}

TEST_F(AdWalksTest, RewardedWalkNeverRestartsAndEndsInTheMessageBox) {
  const std::string kNoAds = "No Ads To Display / Please Try After Sometime";
  plugins_.unity["rewardedVideo"].ready = false;
  plugins_.adMob["rewarded"] = eng::ads::defaultAdMobAd("rewarded");
  plugins_.adMob["rewarded"].fills = false;
  hostAnswers({{AdNetwork::kShowAppLovinRewardAd, false}});
  start(kNoBanner, kDefaultList, kDefaultList);

  // The failure report is also what sets the rewarded walk going here. It passes all three
  // networks in one go, since none of them has an ad.
  Names calls = callsOf([&] {
    callExport("rewardAdFailedCallback");
    frame();
  });
  // The last call has AdMob load an ad for later, although this attempt ends without one.
  EXPECT_EQ(calls, (Names{"unity isReady rewardedVideo", "host showApplovinRewardAd",
                          "admob isAvailable rewarded", "admob cache rewarded"}))
      << join(calls);
  EXPECT_EQ(messageBoxes_, Names{kNoAds});

  // Used up: every further failure report shows the box again and asks nobody.
  calls = callsOf([&] {
    callExport("rewardAdFailedCallback");
    frame();
  });
  // The index stays past the end of the list, so there is no entry left to ask.
  EXPECT_EQ(calls, Names{}) << join(calls);
  EXPECT_EQ(messageBoxes_, (Names{kNoAds, kNoAds}));
}

TEST_F(AdWalksTest, RewardedWalkMovesOnFromWhereTheLastAttemptStopped) {
  plugins_.unity["rewardedVideo"].ready = false;
  plugins_.adMob["rewarded"] = eng::ads::defaultAdMobAd("rewarded");
  hostAnswers({{AdNetwork::kShowAppLovinRewardAd, true}});
  AdNetwork& ads = start(kNoBanner, kDefaultList, kDefaultList);
  eng::Director::instance().runFor(0.1);  // "rewarded" is loaded

  Names calls = callsOf([&] {
    callExport("rewardAdFailedCallback");
    frame();
  });
  EXPECT_EQ(calls, (Names{"unity isReady rewardedVideo", "host showApplovinRewardAd"}));
  // Unity and AppLovin are used up, so the next report starts at the third entry, ADMOB.
  EXPECT_EQ(ads.rewardIndex(), 2u);

  // AppLovin reports failure: AdMob, the next in line, shows; its reward closes the attempt
  // and the ad is cached again (on the reward and on both dismiss callbacks).
  clearLog();
  calls = callsOf([&] {
    callExport("rewardAdFailedCallback");
    // The time of a full showing and a little more, so that the reward and dismiss callbacks all
    // arrive within the recorded calls.
    eng::Director::instance().runFor(eng::ads::SimulatedAdMobAd::kDefaultShowSeconds + 0.1);
  });
  EXPECT_EQ(calls, (Names{"admob isAvailable rewarded", "admob show rewarded",
                          "admob cache rewarded", "admob cache rewarded", "admob cache rewarded"}))
      << join(calls);
  // Several callbacks cache the ad again, yet the attempt is closed only once.
  EXPECT_EQ(countLines("ads: rewarded ad closed"), 1);
  EXPECT_TRUE(messageBoxes_.empty());

  callExport("rewardAdFailedCallback");
  frame();
  // AdMob was the last entry, and its reward did not set the walk back, so one more failure goes
  // straight to the message box.
  EXPECT_EQ(messageBoxes_.size(), 1u);
}

TEST_F(AdWalksTest, UnityRewardedFinishClosesTheAttemptWhateverItsState) {
  plugins_.unity["rewardedVideo"].finish = eng::ads::UnityFinishState::Skipped;
  start(kNoBanner, kDefaultList, kDefaultList);
  // Makes the count below cover this attempt alone.
  clearLog();
  const Names calls = callsOf([&] {
    callExport("rewardAdFailedCallback");
    eng::Director::instance().runFor(eng::ads::SimulatedUnityPlacement::kDefaultShowSeconds + 0.1);
  });
  EXPECT_EQ(calls, (Names{"unity isReady rewardedVideo", "unity show rewardedVideo"}));
  // The video was skipped, and the attempt still closes once.
  EXPECT_EQ(countLines("ads: rewarded ad closed"), 1);
}

TEST_F(AdWalksTest, AdMobBannerSqueezesTheSceneAndTheHostRestoresIt) {
  plugins_.adMob["home"] = eng::ads::defaultAdMobAd("home");
  plugins_.adMob["home"].bannerHeightPixels = 100;  // on a window 800 pixels high
  // The ratios below are worked out for this height, so the test stops if the window has another.
  ASSERT_EQ(CurscreenSize.height, 800);
  AdNetwork& ads = start({"ADMOB"}, kDefaultList, kDefaultList);
  eng::Scene* scene = eng::Director::instance().runningScene();
  ASSERT_NE(scene, nullptr);
  frame();  // the banner arrives and the squeeze starts
  // The scene keeps what the banner leaves free: (800 - 100) / 800 = 0.875. A float holds this
  // value exactly, so it can be compared without a tolerance. It is stored as the squeeze starts,
  // not when it ends.
  EXPECT_EQ(store().getFloat(keys::kAdScaleRatio), 0.875f);
  EXPECT_EQ(storeOnDisk().getFloat(keys::kAdScaleRatio), 0.875f);
  EXPECT_EQ(adMob_->bannerOnScreen(), "home");

  // Half-way through the 1 s squeeze, then at its end.
  eng::Director::instance().runFor(0.5);
  // The scale runs evenly from 1 to 0.875, so half the time gives 0.9375.
  EXPECT_NEAR(scene->scaleY(), 1 - 0.125 * 0.5, 0.001);
  eng::Director::instance().runFor(0.5);
  EXPECT_FLOAT_EQ(scene->scaleY(), 0.875f);
  // Only the height gives way; the width stays.
  EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f);

  // The same height again (from the host, or an AdMob refresh) changes nothing.
  callExport("resetviewscale", 100);
  ads.adViewDidReceiveAd("home");
  frame();
  // No action is running, so the repeated height did not start a second squeeze.
  EXPECT_EQ(scene->numberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(scene->scaleY(), 0.875f);

  // A height that cannot be a banner is ignored.
  callExport("resetviewscale", 800);
  frame();
  // A banner of 800 on a window of 800 would have left a ratio of 0.
  EXPECT_EQ(store().getFloat(keys::kAdScaleRatio), 0.875f);

  callExport("resetviewscale1");
  frame();
  // The stored ratio jumps back to 1 at once, while the scene takes another second to grow.
  EXPECT_EQ(store().getFloat(keys::kAdScaleRatio), 1.0f);
  eng::Director::instance().runFor(1.0);
  EXPECT_FLOAT_EQ(scene->scaleY(), 1.0f);
}

TEST_F(AdWalksTest, ReviewIsOfferedOnTheThirdAcceptedRequestThenEveryNinth) {
  struct Case {
    int reviewCancle;
    std::vector<int> offeredOn;  // request numbers, from 1
  };
  // Offers fall on request 3 and then 3 + 9 = 12. Thirteen requests are enough to see both and the
  // return to normal ads after the second.
  const Case cases[] = {{keys::kReviewMayAsk, {3, 12}}, {keys::kReviewDone, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reviewCancle);
    reviewCancle_ = c.reviewCancle;
    hostAnswers({{"isConnected", true}});
    AdNetwork& ads = start(kNoBanner, {"UNITY"}, kDefaultList);
    eng::Scene* scene = eng::Director::instance().runningScene();
    // Counts the popups by name among the scene's children; comparing the count before and after a
    // request shows whether that request added one.
    const auto popups = [scene] {
      int count = 0;
      for (const auto& child : scene->children())
        count += child->name() == CommanBridge::kRatePopupName ? 1 : 0;
      return count;
    };

    std::vector<int> offered;
    for (int request = 1; request <= 13; ++request) {
      // One second more than the gap, so no request of the loop is held back and each one counts
      // towards the offer.
      eng::Director::instance().runFor(AD_SHOW_COUNTER + 1);
      const int before = popups();
      const Names calls = callsOf([&] { ads.showFullAd(); });
      if (popups() > before) {
        offered.push_back(request);
        EXPECT_EQ(calls, Names{"host isConnected"}) << "no walk on that request";
        // The popup took the ad's place: the gap starts again from here.
        EXPECT_EQ(callsOf([&] { ads.showFullAd(); }), Names{});
        // Taken off again so that the popup doesn't stay on the scene for the requests that
        // follow.
        CommanBridge::getInstance()->Remove_ReviewPopUP();
      } else {
        EXPECT_EQ(calls, (Names{"unity isReady video", "unity show video"})) << request;
      }
    }
    EXPECT_EQ(offered, c.offeredOn);
  }
}

}  // namespace
}  // namespace ads_test

// Child-directed ads: every network of the mediation is told the child audience before it is
// started or asked for anything, and the network layer refuses what comes before.
#include <gtest/gtest.h>

#include <cctype>

#include "game/ads/network_table.h"
#include "tests/ads/walks_fixture.h"

namespace ads_test {
namespace {

using eng::ads::AdAudience;
using eng::ads::AdContentRating;
using eng::ads::kChildAudience;

const std::string kChildText = eng::ads::audienceText(kChildAudience);

// Which lines of the call log belong to a network, and the first line each must be.
struct NetworkCalls {
  const char* network;
  const char* prefix;    // the plug-in's lines, or "host " for the host's networks
  const char* mentions;  // in every host method name of that network, in lower case
  const char* told;      // the call that tells it its audience
};
const NetworkCalls kNetworkCalls[] = {
    {"ADMOB", "admob ", "", "admob setAudience"},
    {"UNITY", "unity ", "", "unity setAudience"},
    {"APPLOVIN", "host ", "applovin", "host appLovinSetAudience"},
    {"STARTAPP", "host ", "startapp", "host startAppSetAudience"},
};

std::string lowerCase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

Names linesOf(const Names& log, const NetworkCalls& network) {
  Names mine;
  for (const std::string& call : log) {
    if (call.rfind(network.prefix, 0) == 0 &&
        lowerCase(call).find(network.mentions) != std::string::npos)
      mine.push_back(call);
  }
  return mine;
}

class AudienceTest : public WalksFixture {};

TEST_F(AudienceTest, TheAudienceTextReadsBackAndRefusesAnythingElse) {
  EXPECT_EQ(kChildText, "childDirected=1 underAgeOfConsent=1 nonPersonalised=1 maxContentRating=G");
  const AdAudience adults{false, false, false, AdContentRating::MA};
  const AdAudience teens{false, true, false, AdContentRating::T};
  for (const AdAudience& audience : {kChildAudience, adults, teens})
    EXPECT_EQ(eng::ads::parseAudienceText(eng::ads::audienceText(audience)), audience);
  const char* refused[] = {
      "",
      "childDirected=1 underAgeOfConsent=1 nonPersonalised=1",   // no rating
      "childDirected=1 underAgeOfConsent=1 maxContentRating=G",  // a flag missing
      "childDirected=2 underAgeOfConsent=1 nonPersonalised=1 maxContentRating=G",
      "childDirected=1 underAgeOfConsent=1 nonPersonalised=1 maxContentRating=X",
      "childDirected=1 childDirected=1 underAgeOfConsent=1 nonPersonalised=1 maxContentRating=G",
      "childDirected=1 underAgeOfConsent=1 nonPersonalised=1 maxContentRating=G extra=1",
      "childDirected=1  underAgeOfConsent=1 nonPersonalised=1 maxContentRating=G",
      "childDirected",
  };
  for (const char* text : refused)
    EXPECT_EQ(eng::ads::parseAudienceText(text), std::nullopt) << "\"" << text << "\"";
}

TEST_F(AudienceTest, EveryRowOfTheTableIsForChildren) {
  ASSERT_EQ(ads::networks().size(), std::size(kNetworkCalls));
  for (const NetworkCalls& network : kNetworkCalls) {
    const ads::NetworkEntry* row = ads::findNetwork(network.network);
    ASSERT_NE(row, nullptr) << network.network;
    EXPECT_EQ(row->audience, kChildAudience) << network.network;
  }
}

// Every network of the lists walked for every kind: the first thing each hears is the child
// audience, and it is asked for ads only after that.
TEST_F(AudienceTest, EveryNetworkHearsTheChildAudienceBeforeItsFirstRequest) {
  plugins_.unity["video"].ready = false;
  plugins_.unity["rewardedVideo"].ready = false;
  for (const char* name : {"home", "gameover", "rewarded"}) {
    plugins_.adMob[name] = eng::ads::defaultAdMobAd(name);
    plugins_.adMob[name].fills = false;
  }
  hostAnswers({{AdNetwork::kAppLovinBannerLoad, true},
               {AdNetwork::kStartAppBannerLoad, true},
               {AdNetwork::kShowAppLovinFullAd, false},
               {AdNetwork::kShowStartAppFullAd, false},
               {AdNetwork::kShowAppLovinRewardAd, false},
               {AdNetwork::kShowStartAppRewardAd, false}});
  const Names all = {"UNITY", "STARTAPP", "APPLOVIN", "ADMOB"};
  AdNetwork& ads = start({"STARTAPP", "APPLOVIN", "ADMOB"}, all, all, 30, /*keepLog=*/true);
  for (int i = 0; i < 2; ++i) {  // both host banners fail: the walk reaches AdMob
    callExport("failedToLoadBanner");
    frame();
  }
  ads.showFullAd();
  callExport("rewardAdFailedCallback");
  eng::Director::instance().runFor(0.5);

  for (const NetworkCalls& network : kNetworkCalls) {
    SCOPED_TRACE(network.network);
    const Names calls = linesOf(calls_, network);
    ASSERT_GE(calls.size(), 3u) << "told, then asked for banners, full-screen and rewarded ads: "
                                << join(calls);
    EXPECT_EQ(calls.front(), std::string(network.told) + " " + kChildText) << join(calls);
    for (std::size_t i = 1; i < calls.size(); ++i)
      EXPECT_EQ(calls[i].find("setAudience"), std::string::npos) << "told once: " << join(calls);
    EXPECT_TRUE(ads.wasToldAudience(network.network));
  }
  // The simulated plug-ins keep what they were told.
  EXPECT_EQ(adMob_->audience(), kChildAudience);
  EXPECT_EQ(unity_->audience(), kChildAudience);
  EXPECT_EQ(eng::ads::adMobAudience(), kChildAudience);
  EXPECT_EQ(eng::ads::unityAdsAudience(), kChildAudience);
}

// The plug-in layer itself keeps a network from being started or asked before it knows its
// audience, whoever calls it.
TEST_F(AudienceTest, ThePlugInLayerRefusesEveryRequestBeforeTheAudience) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* reaches;  // the simulated plug-in's log line once the audience is known
  };
  const Case cases[] = {
      {"AdMob init", [] { eng::ads::adMob().init(); }, "admob init"},
      {"AdMob cache", [] { eng::ads::adMob().cache("home"); }, "admob cache home"},
      {"AdMob show", [] { eng::ads::adMob().show("gameover"); }, "admob show gameover"},
      {"AdMob isAvailable", [] { EXPECT_FALSE(eng::ads::adMob().isAvailable("gameover")); },
       "admob isAvailable gameover"},
      {"Unity init", [] { eng::ads::unityAds().init(); }, "unity init"},
      {"Unity isReady", [] { EXPECT_FALSE(eng::ads::unityAds().isReady("video")); },
       "unity isReady video"},
      {"Unity show", [] { eng::ads::unityAds().show("video"); }, "unity show video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::ads::SimulatedAdMob adMob;
    eng::ads::SimulatedUnityAds unity;
    eng::ads::AdCallLog log;
    adMob.setCallLog(&log);
    unity.setCallLog(&log);
    eng::ads::setAdMob(&adMob);
    eng::ads::setUnityAds(&unity);
    clearLog();
    c.call();
    EXPECT_TRUE(log.empty()) << join(log);
    EXPECT_EQ(countLines("ads: AdMob ") + countLines("ads: Unity Ads "), 1) << "one refusal line";
    EXPECT_FALSE(adMob.isInitialised());
    EXPECT_FALSE(unity.isInitialised());

    eng::ads::adMob().setAudience(kChildAudience);
    eng::ads::unityAds().setAudience(kChildAudience);
    log.clear();
    c.call();
    EXPECT_EQ(log, Names{c.reaches});

    // A plug-in installed anew has been told nothing.
    eng::ads::setAdMob(nullptr);
    eng::ads::setUnityAds(nullptr);
    EXPECT_EQ(eng::ads::adMobAudience(), std::nullopt);
    EXPECT_EQ(eng::ads::unityAdsAudience(), std::nullopt);
  }
}

// An older host activity without the audience methods: its networks are never asked.
TEST_F(AudienceTest, AHostNetworkThatCannotBeToldIsNeverAsked) {
  hostTakesAudience_ = false;
  plugins_.unity["rewardedVideo"].ready = false;
  plugins_.adMob["gameover"] = eng::ads::defaultAdMobAd("gameover");
  plugins_.adMob["rewarded"] = eng::ads::defaultAdMobAd("rewarded");
  plugins_.adMob["rewarded"].fills = false;
  hostAnswers({{AdNetwork::kAppLovinBannerLoad, true},
               {AdNetwork::kShowAppLovinFullAd, true},
               {AdNetwork::kShowStartAppRewardAd, true}});
  AdNetwork& ads =
      start({"APPLOVIN", "UNITY"}, {"APPLOVIN", "ADMOB"}, {"STARTAPP", "UNITY"}, 30, true);
  eng::Director::instance().runFor(0.1);  // "gameover" is loaded
  ads.showFullAd();
  callExport("rewardAdFailedCallback");
  frame();
  for (const std::string& call : calls_)
    EXPECT_EQ(call.rfind("host ", 0), std::string::npos) << call;
  EXPECT_FALSE(ads.wasToldAudience("APPLOVIN"));
  EXPECT_FALSE(ads.wasToldAudience("STARTAPP"));
  EXPECT_TRUE(ads.wasToldAudience("ADMOB"));
  // The walks went on past them: AdMob showed the full-screen ad, the rewarded walk reached
  // Unity, and the banner walk ended at UNITY, which has no banner.
  EXPECT_EQ(ads.lastFullScreenTime(), ads.currentCallTime());
  EXPECT_NE(std::find(calls_.begin(), calls_.end(), "unity isReady rewardedVideo"), calls_.end())
      << join(calls_);
  EXPECT_EQ(ads.bannerIndex(), 2u);
}

}  // namespace
}  // namespace ads_test

#pragma once
// The ad layer: the network orderings and the full-screen gap (loaded from the settings store or
// seeded, then updated once per run from the ad-configuration server), and the walks that show a
// banner, full-screen ads and rewarded ads by asking one network after another. A shown banner
// squeezes the running scene so that it covers nothing. Main thread only; the host's callbacks
// reach it through the main-thread queue (game/ads/ad_natives.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/adsdk/ad_plugins.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene.h"
#include "game/ads/ad_config.h"
#include "game/ads/network_table.h"

namespace ads {
struct NetworkEntry;
}  // namespace ads

// Network names to try, first to last, for a banner, a full-screen ad and a rewarded ad.
extern std::vector<std::string> bannerAdSequence;
extern std::vector<std::string> intertialAdSequence;
extern std::vector<std::string> rewardAdSequence;
// Least number of seconds between two full-screen ads.
extern int AD_SHOW_COUNTER;

class AdNetwork : public eng::Layer,
                  public eng::ads::AdMobListener,
                  public eng::ads::UnityAdsListener {
 public:
  // The names of the network table (game/ads/network_table.h), as members.
  static constexpr const char* kAdMob = ads::kAdMob;
  static constexpr const char* kAppLovin = ads::kAppLovin;
  static constexpr const char* kStartApp = ads::kStartApp;
  static constexpr const char* kUnity = ads::kUnity;
  static constexpr const char* kAdMobBanner = ads::kAdMobBanner;
  static constexpr const char* kAdMobFull = ads::kAdMobFull;
  static constexpr const char* kAdMobReward = ads::kAdMobReward;
  static constexpr const char* kUnityFull = ads::kUnityFull;
  static constexpr const char* kUnityReward = ads::kUnityReward;
  static constexpr const char* kAppLovinSetAudience = ads::kAppLovinSetAudience;
  static constexpr const char* kStartAppSetAudience = ads::kStartAppSetAudience;
  static constexpr const char* kAppLovinBannerLoad = ads::kAppLovinBannerLoad;
  static constexpr const char* kAppLovinBannerUnLoad = ads::kAppLovinBannerUnLoad;
  static constexpr const char* kStartAppBannerLoad = ads::kStartAppBannerLoad;
  static constexpr const char* kStartAppBannerUnLoad = ads::kStartAppBannerUnLoad;
  static constexpr const char* kShowAppLovinFullAd = ads::kShowAppLovinFullAd;
  static constexpr const char* kShowAppLovinRewardAd = ads::kShowAppLovinRewardAd;
  static constexpr const char* kShowStartAppFullAd = ads::kShowStartAppFullAd;
  static constexpr const char* kShowStartAppRewardAd = ads::kShowStartAppRewardAd;

  static constexpr int kGapBeforeCreationSeconds = 25;
  static constexpr int kSeededGapSeconds = 30;
  // A stored list longer than this is read only this far (edited or damaged data).
  static constexpr int kMaxStoredEntries = static_cast<int>(ads::kMaxSequenceLength);

  // The rate-us popup takes the place of every so many accepted full-screen requests.
  static constexpr int kReviewCounterAtCreation = 7;
  static constexpr int kReviewOfferedAt = 10;
  static constexpr int kReviewCounterAfterOffer = 1;

  static constexpr float kSqueezeSeconds = 1.0f;
  static constexpr int kSqueezeActionTag = 9200;

  static constexpr const char* kNoAdsTitle = "No Ads To Display";
  static constexpr const char* kNoAdsText = "Please Try After Sometime";

  // The singleton; the first call creates it and runs init().
  static AdNetwork* getInstance();
  // Whether getInstance() has created it.
  static bool hasInstance();
  // Ends the singleton and empties the lists as if the process had ended, so that the next
  // getInstance() is a new start (tests; the game never calls it). An answer still on its way
  // is ignored.
  static void discardInstance();

  // Loads or seeds the gap and the three lists, then sends the configuration request.
  bool init() override;
  void getAdValues();
  void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponse& response);

  // --- start-up (through CommanBridge) ---
  // Tells every network of the table its audience and starts it.
  void initZomlet();
  void loadZomlet();
  // Whether the network was told its audience by initZomlet; one that was not is never asked.
  bool wasToldAudience(std::string_view networkName) const;

  // --- the walks ---
  void showBannerAds();
  void showBannerAdWithSequence();
  void showFullAd();
  void showFullAdWithSequence();
  void showRewardAdWithSequence();
  void rewardAdSuccess();
  void rewardAdFailed();

  // --- banner space ---
  // Stores `ratio` under "AdScaleRatio" and squeezes the running scene to it; an unchanged
  // ratio does nothing. `source` (1 AdMob, 2 the host) is informational.
  void setViewScaleRatio(float ratio, int source);
  void resetViewScale();
  // 1 - heightPixels / window height, or nothing for a height that cannot be a banner
  // (negative, not finite, not below the window height, or no window height known).
  static std::optional<float> ratioForBanner(float heightPixels);

  // --- AdMob listener ---
  void adViewDidReceiveAd(const std::string& name) override;
  void adViewDidFailToReceiveAdWithError(const std::string& name,
                                         const std::string& message) override;
  void adViewWillPresentScreen(const std::string& name) override;
  void adViewDidDismissScreen(const std::string& name) override;
  void adViewWillDismissScreen(const std::string& name) override;
  void adViewWillLeaveApplication(const std::string& name) override;
  void reward(const std::string& name, const std::string& currency, double amount) override;

  // --- Unity Ads listener ---
  void unityAdsDidClick(const std::string& placement) override;
  void unityAdsPlacementStateChanged(const std::string& placement,
                                     eng::ads::UnityPlacementState oldState,
                                     eng::ads::UnityPlacementState newState) override;
  void unityAdsReady(const std::string& placement) override;
  void unityAdsDidError(eng::ads::UnityAdsError error, const std::string& message) override;
  void unityAdsDidStart(const std::string& placement) override;
  void unityAdsDidFinish(const std::string& placement, eng::ads::UnityFinishState state) override;

  // Seconds since the epoch on the engine's wall clock: time in the background counts towards
  // the gap (headless runs drive that clock with their virtual time).
  double now() const;

  std::uint64_t bannerIndex() const { return bannerIndex_; }
  std::uint64_t fullScreenIndex() const { return fullScreenIndex_; }
  std::uint64_t rewardIndex() const { return rewardIndex_; }
  double currentCallTime() const { return currentCallTime_; }
  double lastFullScreenTime() const { return lastFullScreenTime_; }
  bool isBannerRequested() const { return bannerRequested_; }
  int reviewCounter() const { return reviewCounter_; }

 private:
  AdNetwork();
  void applyAnswer(const ads::AdConfigAnswer& answer);
  bool toldAudience(const ads::NetworkEntry& network) const;
  // What the table's rows are given: this singleton's listeners and banner flag.
  ads::Mediation mediation() { return {this, this, &bannerRequested_}; }
  void logLists(bool withRewarded) const;
  void acceptFullScreenAd() { lastFullScreenTime_ = currentCallTime_; }

  std::uint64_t bannerIndex_ = 0;
  std::uint64_t fullScreenIndex_ = 0;
  std::uint64_t rewardIndex_ = 0;
  double currentCallTime_ = 0;
  double lastFullScreenTime_ = 0;
  bool bannerRequested_ = false;
  // By row of the network table: told its audience at initZomlet.
  std::vector<bool> toldAudience_;
  int reviewCounter_ = kReviewCounterAtCreation;
  // Tells answers meant for a discarded singleton apart.
  std::uint64_t generation_ = 0;
};

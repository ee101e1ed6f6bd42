#pragma once
// The ad networks the mediation knows, one row each: the name the lists use, the audience the
// network is told before it is started or asked for anything, and how it is started, loaded
// and asked for each kind of ad. Adding a network is one row in network_table.cpp; the walks
// in ad_network.cpp only read the table, and the table knows nothing of the walks.

#include <span>
#include <string_view>

#include "engine/adsdk/ad_plugins.h"

namespace ads {

// Network names in the lists (compared exactly).
inline constexpr const char* kAdMob = "ADMOB";
inline constexpr const char* kAppLovin = "APPLOVIN";
inline constexpr const char* kStartApp = "STARTAPP";
inline constexpr const char* kUnity = "UNITY";

// Ad names of the plug-ins.
inline constexpr const char* kAdMobBanner = "home";
inline constexpr const char* kAdMobFull = "gameover";
inline constexpr const char* kAdMobReward = "rewarded";
inline constexpr const char* kUnityFull = "video";
inline constexpr const char* kUnityReward = "rewardedVideo";

// Host activity methods of AppLovin and StartApp. The audience ones take the text form of
// eng::ads::audienceText and come before anything else is asked of that network.
inline constexpr const char* kAppLovinSetAudience = "appLovinSetAudience";
inline constexpr const char* kStartAppSetAudience = "startAppSetAudience";
inline constexpr const char* kAppLovinBannerLoad = "appLovinBannerLoad";
inline constexpr const char* kAppLovinBannerUnLoad = "appLovinBannerUnLoad";
inline constexpr const char* kStartAppBannerLoad = "startAppBannerLoad";
inline constexpr const char* kStartAppBannerUnLoad = "startAppBannerUnLoad";
inline constexpr const char* kShowAppLovinFullAd = "showApplovinFullAd";
inline constexpr const char* kShowAppLovinRewardAd = "showApplovinRewardAd";
inline constexpr const char* kShowStartAppFullAd = "showStartAppFullAd";
inline constexpr const char* kShowStartAppRewardAd = "showStartAppRewardAd";

// What a row needs of the mediation that runs it: the listeners the plug-ins report to, and
// the flag with which an AdMob banner's answer is awaited.
struct Mediation {
  eng::ads::AdMobListener* adMobListener;
  eng::ads::UnityAdsListener* unityAdsListener;
  bool* adMobBannerRequested;
};

struct NetworkEntry {
  const char* name;  // as in the lists, compared exactly
  // Told to the network before its init and its first request (an app for children).
  eng::ads::AdAudience audience;
  // Hands `audience` to the network, then starts it. False when the network could not be told
  // (a host without the method): it is then never asked for an ad.
  bool (*init)(const eng::ads::AdAudience& audience);
  // At loadZomlet: listeners and the ads loaded ahead of time; null when there is nothing.
  void (*load)(const Mediation& mediation);
  // One step of the banner walk: asks for a banner, whose arrival or failure is reported later.
  // Null: the network has no banner, and the walk ends at its name.
  void (*banner)(const Mediation& mediation);
  // One step of the full-screen and the rewarded walk: true when the network shows the ad,
  // false when it has nothing (the walk moves on).
  bool (*fullScreen)();
  bool (*rewarded)();
};

// Every row, in the order the networks are started.
std::span<const NetworkEntry> networks();
// The row named `name` (exactly), or null.
const NetworkEntry* findNetwork(std::string_view name);

}  // namespace ads

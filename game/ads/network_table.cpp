#include "game/ads/network_table.h"

#include <array>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/platform/host_methods.h"
#include "game/bridge/common_bridge.h"

namespace ads {
namespace {

using eng::ads::AdAudience;

constexpr const char* kLogTag = "ads";

// --- AdMob and Unity Ads: the plug-ins ---

bool initAdMob(const AdAudience& audience) {
  eng::ads::adMob().setAudience(audience);
  eng::ads::adMob().init();
  return true;
}

void loadAdMob(const Mediation& mediation) {
  eng::ads::adMob().setListener(mediation.adMobListener);
  eng::ads::adMob().cache(kAdMobFull);
  eng::ads::adMob().cache(kAdMobReward);
}

void adMobBanner(const Mediation& mediation) {
  *mediation.adMobBannerRequested = true;
  eng::ads::adMob().cache(kAdMobBanner);
}

bool adMobFullScreen() {
  if (!eng::ads::adMob().isAvailable(kAdMobFull))
    return false;
  eng::ads::adMob().show(kAdMobFull);
  return true;
}

bool adMobRewarded() {
  if (!eng::ads::adMob().isAvailable(kAdMobReward)) {
    // Loaded again for a later attempt.
    eng::ads::adMob().cache(kAdMobReward);
    return false;
  }
  eng::ads::adMob().show(kAdMobReward);
  return true;
}

bool initUnity(const AdAudience& audience) {
  eng::ads::unityAds().setAudience(audience);
  eng::ads::unityAds().init();
  return true;
}

void loadUnity(const Mediation& mediation) {
  eng::ads::unityAds().setListener(mediation.unityAdsListener);
}

bool unityPlacement(const char* placement) {
  if (!eng::ads::unityAds().isReady(placement))
    return false;
  eng::ads::unityAds().show(placement);
  return true;
}

bool unityFullScreen() {
  return unityPlacement(kUnityFull);
}

bool unityRewarded() {
  return unityPlacement(kUnityReward);
}

// --- AppLovin and StartApp: methods of the host activity ---

// The host's network keeps the audience for its SDK; a host without the method cannot be told.
bool tellHost(const char* method, const AdAudience& audience) {
  if (eng::engine().hostMethods().callVoidWithString(AppActivityClassName, method,
                                                     eng::kHostStringArgSignature,
                                                     eng::ads::audienceText(audience))) {
    return true;
  }
  eng::logf(kLogTag, "host method %s not found; that network is never asked for an ad", method);
  return false;
}

// A boolean host method; one that is not found has nothing to show.
bool askHost(const char* method) {
  return eng::engine()
      .hostMethods()
      .callBool(AppActivityClassName, method, eng::kHostBoolSignature)
      .value_or(false);
}

void loadHost(const char* method) {
  if (!eng::engine().hostMethods().callVoid(AppActivityClassName, method,
                                            eng::kHostVoidSignature)) {
    eng::logf(kLogTag, "host method %s not found", method);
  }
}

constexpr NetworkEntry kNetworks[] = {
    {kAdMob, eng::ads::kChildAudience, initAdMob, loadAdMob, adMobBanner, adMobFullScreen,
     adMobRewarded},
    {kUnity, eng::ads::kChildAudience, initUnity, loadUnity, nullptr, unityFullScreen,
     unityRewarded},
    {kAppLovin, eng::ads::kChildAudience,
     [](const AdAudience& audience) { return tellHost(kAppLovinSetAudience, audience); }, nullptr,
     [](const Mediation&) { loadHost(kAppLovinBannerLoad); },
     [] { return askHost(kShowAppLovinFullAd); }, [] { return askHost(kShowAppLovinRewardAd); }},
    {kStartApp, eng::ads::kChildAudience,
     [](const AdAudience& audience) { return tellHost(kStartAppSetAudience, audience); }, nullptr,
     [](const Mediation&) { loadHost(kStartAppBannerLoad); },
     [] { return askHost(kShowStartAppFullAd); }, [] { return askHost(kShowStartAppRewardAd); }},
};

// The game is for young children: no row may ask for less than the child audience.
// (A plain loop: the web toolchain's library has no constexpr std::ranges::all_of.)
constexpr bool everyRowChildDirected() {
  for (const NetworkEntry& network : kNetworks) {
    if (network.audience != eng::ads::kChildAudience)
      return false;
  }
  return true;
}
static_assert(everyRowChildDirected());

}  // namespace

std::span<const NetworkEntry> networks() {
  return kNetworks;
}

const NetworkEntry* findNetwork(std::string_view name) {
  for (const NetworkEntry& network : kNetworks) {
    if (name == network.name)
      return &network;
  }
  return nullptr;
}

}  // namespace ads

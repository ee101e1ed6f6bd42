#include "game/ads/network_table.h"

#include <algorithm>
#include <array>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/platform/host_methods.h"
#include "game/ads/ad_network.h"
#include "game/bridge/comman_bridge.h"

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

void loadAdMob(AdNetwork& ads) {
  eng::ads::adMob().setListener(&ads);
  eng::ads::adMob().cache(AdNetwork::kAdMobFull);
  eng::ads::adMob().cache(AdNetwork::kAdMobReward);
}

void adMobBanner(AdNetwork& ads) {
  ads.awaitAdMobBanner();
  eng::ads::adMob().cache(AdNetwork::kAdMobBanner);
}

bool adMobFullScreen(AdNetwork&) {
  if (!eng::ads::adMob().isAvailable(AdNetwork::kAdMobFull))
    return false;
  eng::ads::adMob().show(AdNetwork::kAdMobFull);
  return true;
}

bool adMobRewarded(AdNetwork&) {
  if (!eng::ads::adMob().isAvailable(AdNetwork::kAdMobReward)) {
    // Loaded again for a later attempt.
    eng::ads::adMob().cache(AdNetwork::kAdMobReward);
    return false;
  }
  eng::ads::adMob().show(AdNetwork::kAdMobReward);
  return true;
}

bool initUnity(const AdAudience& audience) {
  eng::ads::unityAds().setAudience(audience);
  eng::ads::unityAds().init();
  return true;
}

void loadUnity(AdNetwork& ads) {
  eng::ads::unityAds().setListener(&ads);
}

bool unityPlacement(const char* placement) {
  if (!eng::ads::unityAds().isReady(placement))
    return false;
  eng::ads::unityAds().show(placement);
  return true;
}

bool unityFullScreen(AdNetwork&) {
  return unityPlacement(AdNetwork::kUnityFull);
}

bool unityRewarded(AdNetwork&) {
  return unityPlacement(AdNetwork::kUnityReward);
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
    {AdNetwork::kAdMob, eng::ads::kChildAudience, initAdMob, loadAdMob, adMobBanner,
     adMobFullScreen, adMobRewarded},
    {AdNetwork::kUnity, eng::ads::kChildAudience, initUnity, loadUnity, nullptr, unityFullScreen,
     unityRewarded},
    {AdNetwork::kAppLovin, eng::ads::kChildAudience,
     [](const AdAudience& audience) { return tellHost(AdNetwork::kAppLovinSetAudience, audience); },
     nullptr, [](AdNetwork&) { loadHost(AdNetwork::kAppLovinBannerLoad); },
     [](AdNetwork&) { return askHost(AdNetwork::kShowAppLovinFullAd); },
     [](AdNetwork&) { return askHost(AdNetwork::kShowAppLovinRewardAd); }},
    {AdNetwork::kStartApp, eng::ads::kChildAudience,
     [](const AdAudience& audience) { return tellHost(AdNetwork::kStartAppSetAudience, audience); },
     nullptr, [](AdNetwork&) { loadHost(AdNetwork::kStartAppBannerLoad); },
     [](AdNetwork&) { return askHost(AdNetwork::kShowStartAppFullAd); },
     [](AdNetwork&) { return askHost(AdNetwork::kShowStartAppRewardAd); }},
};

// The game is for young children: no row may ask for less than the child audience.
static_assert(std::ranges::all_of(kNetworks, [](const NetworkEntry& network) {
  return network.audience == eng::ads::kChildAudience;
}));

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

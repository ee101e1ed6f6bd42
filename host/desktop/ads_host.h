#pragma once
// The desktop's simulated ad networks, described by the file of `--ads FILE`: AdMob and Unity Ads
// through the engine's simulated plug-ins, AppLovin and StartApp as the host activity's methods
// ("appLovinBannerLoad", "showApplovinFullAd", ...), which answer from the same file and call the
// game's ad exports (failedToLoadBanner, resetviewscale, ...) the way the Android host does.
// Script commands change the answers while the game runs and play the host's callbacks. Nothing
// here draws: the host asks simulatedBannerHeightPixels() each frame and draws the strip.
//
// The file (every part optional; see engine/adsdk/simulated_ads.h for "admob" and "unity"):
//   { "admob":    { "home": { "fills": true, "height": 100, "delay": 0.5 } },
//     "unity":    { "video": { "ready": false } },
//     "applovin": { "banner": true, "bannerHeight": 90, "bannerDelay": 0.5,
//                   "full": true, "reward": true, "rewardDuration": 1, "rewardCompletes": true },
//     "startapp": { ... the same members ... } }

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/adsdk/ad_plugins.h"
#include "engine/platform/in_process_host_methods.h"

namespace host {

// How the host activity answers for AppLovin or StartApp.
struct SimulatedHostNetwork {
  static constexpr float kDefaultBannerHeightPixels = 100;
  static constexpr float kDefaultRewardSeconds = 1;

  bool bannerFills = true;  // a banner load shows a banner; false: failedToLoadBanner
  float bannerHeightPixels = kDefaultBannerHeightPixels;
  float bannerDelaySeconds = 0;  // load to the report
  bool fullShows = true;         // the full-screen method answers true
  bool rewardShows = true;       // the rewarded method answers true ...
  float rewardSeconds = kDefaultRewardSeconds;
  bool rewardCompletes = true;  // ... and later reports success (false: failure)
  // What the game told the network about its audience (appLovinSetAudience, ...); until then
  // every request is refused (a banner load reports a failure, the others answer false).
  std::optional<eng::ads::AdAudience> audience;
};

// The audience the simulated host network was told, or nothing (also without a simulation).
std::optional<eng::ads::AdAudience> simulatedHostAudience(std::string_view network);

// Reads `adsFile` (empty: every network fills, with the defaults), installs the simulated
// plug-ins and registers the ten host methods on `methods` under `activityClass`. A file
// that cannot be read or has a bad member gives false with the reason, and nothing is set up.
// Call it on the main thread before the game starts its ad layer.
bool setUpSimulatedAds(const std::string& adsFile, eng::InProcessHostMethods& methods,
                       const std::string& activityClass, std::string* error);
// Uninstalls the plug-ins and unregisters the host methods (end of the run, tests).
void tearDownSimulatedAds();

// Height in pixels of the banner on screen (AdMob's or the host's own), 0 when none: the strip
// the host draws along the bottom of the window.
float simulatedBannerHeightPixels();

// One script command, after its first word: "ads WORDS..." and "host WORDS...". False with a
// reason for words it does not know or bad arguments. Effects that go through the game's
// exports run at the start of the next frame, as on a device.
bool runAdsCommand(const std::vector<std::string_view>& words, std::string* error);
bool runAdsHostCommand(const std::vector<std::string_view>& words, std::string* error);

// For the usage text and the host's command table.
struct AdsCommandHelp {
  std::string_view group;  // "ads" or "host"
  std::string_view words;  // "unity-ready PLACEMENT true|false"
  std::string_view help;
};
const std::vector<AdsCommandHelp>& adsCommandHelp();

}  // namespace host

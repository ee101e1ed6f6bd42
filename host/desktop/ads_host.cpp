#include "host/desktop/ads_host.h"

#include <jni.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/adsdk/ad_plugins.h"
#include "engine/adsdk/simulated_ads.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/net/json.h"
#include "engine/platform/host_methods.h"
#include "engine/scene/director.h"
#include "game/ads/ad_natives.h"
#include "game/ads/ad_network.h"

namespace host {
namespace {

constexpr const char* kLogTag = "ads-host";
// The description file is small; anything this long is not one.
constexpr std::size_t kMaxAdsFileBytes = 64 * 1024;

using VoidExport = void (*)(JNIEnv*, jclass);
using FloatExport = void (*)(JNIEnv*, jclass, jfloat);

// The values index both kNetworks and SimulatedAds::networks, so a change of order has to be made
// in all three.
enum class Network { AppLovin, StartApp };

struct NetworkNames {
  const char* json;         // member of the description file
  const char* word;         // in script commands
  const char* name;         // in the log
  const char* setAudience;  // host methods
  const char* bannerLoad;
  const char* bannerUnload;
  const char* fullAd;
  const char* rewardAd;
};
const NetworkNames kNetworks[] = {
    {"applovin", "applovin", "AppLovin", AdNetwork::kAppLovinSetAudience,
     AdNetwork::kAppLovinBannerLoad, AdNetwork::kAppLovinBannerUnLoad,
     AdNetwork::kShowAppLovinFullAd, AdNetwork::kShowAppLovinRewardAd},
    {"startapp", "startapp", "StartApp", AdNetwork::kStartAppSetAudience,
     AdNetwork::kStartAppBannerLoad, AdNetwork::kStartAppBannerUnLoad,
     AdNetwork::kShowStartAppFullAd, AdNetwork::kShowStartAppRewardAd},
};

// Text only: the command functions below do not consult it, so a new command needs an entry here
// and a branch there.
const std::vector<AdsCommandHelp> kHelp = {
    {"ads", "admob-banner-fails", "the next AdMob banner load fails"},
    {"ads", "admob-banner-fills [PX]", "the next AdMob banner loads (PX pixels high)"},
    {"ads", "admob-fills NAME true|false", "whether the AdMob ad NAME loads and is available"},
    {"ads", "unity-ready PLACEMENT true|false", "whether the Unity Ads placement is ready"},
    {"ads", "applovin-banner true|false", "whether the host's AppLovin banner loads"},
    {"ads", "startapp-banner true|false", "whether the host's StartApp banner loads"},
    {"ads", "applovin-full true|false", "what showApplovinFullAd answers"},
    {"ads", "startapp-full true|false", "what showStartAppFullAd answers"},
    {"ads", "applovin-reward true|false", "what showApplovinRewardAd answers"},
    {"ads", "startapp-reward true|false", "what showStartAppRewardAd answers"},
    {"host", "failed-banner", "the host reports a failed banner (failedToLoadBanner)"},
    {"host", "banner-height PX", "the host reports a banner PX pixels high (resetviewscale)"},
    {"host", "banner-removed", "the host reports its banner gone (resetviewscale1)"},
    {"host", "reward-success", "the host reports a finished rewarded ad"},
    {"host", "reward-failed", "the host reports a failed rewarded ad"},
};

// Calls one of the game's exports as the host activity would (no Java environment is needed
// by the void ones).
void callExport(std::string_view name, std::optional<float> argument = std::nullopt) {
  for (const eng::JniNativeMethod& method : adNativeMethods()) {
    if (name != method.name)
      continue;
    // Only the presence of the argument selects the type of the call; the signature in the table
    // is not compared. A caller must therefore pass a float exactly for the exports that take one,
    // such as resetviewscale.
    if (argument)
      reinterpret_cast<FloatExport>(method.function)(nullptr, nullptr, *argument);
    else
      reinterpret_cast<VoidExport>(method.function)(nullptr, nullptr);
    return;
  }
  eng::logf(kLogTag, "the game has no export %.*s", static_cast<int>(name.size()), name.data());
}

struct SimulatedAds {
  eng::ads::SimulatedAdsConfig pluginConfig;
  std::unique_ptr<eng::ads::SimulatedAdMob> adMob;
  std::unique_ptr<eng::ads::SimulatedUnityAds> unity;
  SimulatedHostNetwork networks[2];
  // Not owned: the registry has to outlive the simulation, because tearDownSimulatedAds
  // unregisters through it.
  eng::InProcessHostMethods* methods = nullptr;
  std::string activityClass;
  // The host's own banner on screen and its height; a later report replaces it.
  float hostBannerPixels = 0;
  std::optional<Network> hostBanner;
  // Makes each answer's timer key unique (answer-0, answer-1 and so on), so two answers waiting at
  // once do not replace each other.
  unsigned long long nextAnswer = 0;

  // Drops the answers still waiting, whose timers are registered under this object's address.
  ~SimulatedAds() { eng::Director::instance().scheduler().unscheduleAll(this); }

  // Runs `task` after `seconds` of engine time, on the main thread (a host method may be
  // called on any thread).
  void later(float seconds, std::function<void()> task);
};

std::unique_ptr<SimulatedAds>& state() {
  static std::unique_ptr<SimulatedAds> ads;
  return ads;
}

void SimulatedAds::later(float seconds, std::function<void()> task) {
  // The task is carried by value in two steps, queue then scheduler. If a new simulation was
  // installed meanwhile, the answer is scheduled on that one.
  eng::Director::instance().mainQueue().post([seconds, task = std::move(task)] {
    // Looked up again: the simulation may have been torn down in between.
    SimulatedAds* ads = state().get();
    if (!ads)
      return;
    eng::Director::instance().scheduler().scheduleOnce(
        ads, "answer-" + std::to_string(ads->nextAnswer++), [task](float) { task(); }, seconds);
  });
}

// The result is false in every case, so a caller can report and leave in one statement; a null
// error just drops the message.
bool fail(std::string* error, std::string why) {
  if (error)
    *error = std::move(why);
  return false;
}

// Members left out keep the values network already has; an unknown or mistyped one ends the
// reading. Earlier members may have been stored by then, which has no effect because
// setUpSimulatedAds discards the whole new object on failure.
bool readHostNetwork(const nlohmann::json& object, const std::string& where,
                     SimulatedHostNetwork& network, std::string* error) {
  if (!object.is_object())
    return fail(error, where + ": expected an object");
  struct Flag {
    const char* key;
    bool* value;
  };
  struct Seconds {
    const char* key;
    float* value;
  };
  const Flag flags[] = {{"banner", &network.bannerFills},
                        {"full", &network.fullShows},
                        {"reward", &network.rewardShows},
                        {"rewardCompletes", &network.rewardCompletes}};
  const Seconds numbers[] = {{"bannerHeight", &network.bannerHeightPixels},
                             {"bannerDelay", &network.bannerDelaySeconds},
                             {"rewardDuration", &network.rewardSeconds}};
  for (const auto& item : object.items()) {
    bool known = false;
    for (const Flag& flag : flags) {
      if (item.key() != flag.key)
        continue;
      known = true;
      if (!item.value().is_boolean())
        return fail(error, where + "." + item.key() + ": expected true or false");
      *flag.value = item.value().get<bool>();
    }
    for (const Seconds& number : numbers) {
      if (item.key() != number.key)
        continue;
      known = true;
      const auto value = eng::jsonNumber(object, item.key());
      // Zero is allowed, so a bannerDelay of 0 passes, while -1, NaN and infinity are refused
      // before they can reach the scheduler or the game.
      if (!value || !std::isfinite(*value) || *value < 0)
        return fail(error, where + "." + item.key() + ": expected a number of at least 0");
      *number.value = static_cast<float>(*value);
    }
    if (!known)
      return fail(error, where + ": unknown member \"" + item.key() + "\"");
  }
  return true;
}

bool readDescription(const std::string& adsFile, SimulatedAds& ads, std::string* error) {
  if (adsFile.empty())
    return true;
  std::ifstream in(adsFile, std::ios::binary);
  if (!in)
    return fail(error, "cannot read the ad description " + adsFile);
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().size() > kMaxAdsFileBytes)
    return fail(error, adsFile + ": longer than an ad description can be");
  std::string parseError;
  const auto description = eng::parseJson(text.str(), &parseError);
  if (!description)
    return fail(error, adsFile + ": " + parseError);
  if (!description->is_object())
    return fail(error, adsFile + ": expected a JSON object");
  for (const auto& item : description->items()) {
    const std::string& key = item.key();
    // Checked first, so a misspelt network name is an error instead of silently leaving the
    // defaults in force.
    if (key != "admob" && key != "unity" && key != kNetworks[0].json && key != kNetworks[1].json)
      return fail(error, adsFile + ": unknown member \"" + key + "\"");
  }
  std::string why;
  if (!eng::ads::readSimulatedAdsConfig(*description, ads.pluginConfig, &why))
    return fail(error, adsFile + ": " + why);
  for (int i = 0; i < 2; ++i) {
    // An absent member keeps the network's defaults, but one that is present and not an object is
    // an error; the jsonHas test in the other branch tells the two apart.
    if (const nlohmann::json* network = eng::jsonObject(*description, kNetworks[i].json)) {
      if (!readHostNetwork(*network, kNetworks[i].json, ads.networks[i], &why))
        return fail(error, adsFile + ": " + why);
    } else if (eng::jsonHas(*description, kNetworks[i].json)) {
      return fail(error, adsFile + ": " + std::string(kNetworks[i].json) + ": expected an object");
    }
  }
  return true;
}

// The running simulation's settings for one network, or null once it is torn down.
SimulatedHostNetwork* networkOf(Network which) {
  SimulatedAds* ads = state().get();
  return ads ? &ads->networks[static_cast<int>(which)] : nullptr;
}

// As the SDKs of an app for children must be used: nothing is asked of a network before it
// knows its audience.
bool refusedBeforeAudience(Network which, const char* method) {
  const SimulatedHostNetwork* network = networkOf(which);
  if (network && network->audience)
    return false;
  eng::logf(kLogTag, "%s: %s refused: the network has not been told its audience",
            kNetworks[static_cast<int>(which)].name, method);
  return true;
}

void setHostAudience(Network which, const std::string& text) {
  SimulatedHostNetwork* network = networkOf(which);
  const char* name = kNetworks[static_cast<int>(which)].name;
  const std::optional<eng::ads::AdAudience> audience = eng::ads::parseAudienceText(text);
  if (!network)
    return;
  if (!audience) {
    eng::logf(kLogTag, "%s: audience \"%s\" not understood; ignored", name, text.c_str());
    return;
  }
  network->audience = *audience;
  eng::logf(kLogTag, "%s: audience %s", name, text.c_str());
}

void loadHostBanner(Network which) {
  const SimulatedHostNetwork* network = networkOf(which);
  if (!network)
    return;
  if (refusedBeforeAudience(which, kNetworks[static_cast<int>(which)].bannerLoad)) {
    state()->later(0, [] { callExport("failedToLoadBanner"); });
    return;
  }
  state()->later(network->bannerDelaySeconds, [which] {
    const SimulatedHostNetwork* answering = networkOf(which);
    if (!answering)
      return;
    if (!answering->bannerFills) {
      callExport("failedToLoadBanner");
      return;
    }
    state()->hostBanner = which;
    state()->hostBannerPixels = answering->bannerHeightPixels;
    callExport("resetviewscale", answering->bannerHeightPixels);
  });
}

void unloadHostBanner(Network which) {
  SimulatedAds* ads = state().get();
  // Only the network whose banner is up gets an answer: a StartApp unload while AppLovin's banner
  // shows changes nothing and calls nothing. The same holds when a height was set by script with
  // no network recorded.
  if (!ads || ads->hostBanner != which)
    return;
  ads->hostBanner.reset();
  ads->hostBannerPixels = 0;
  callExport("resetviewscale1");
}

bool showHostReward(Network which) {
  const SimulatedHostNetwork* network = networkOf(which);
  if (!network || refusedBeforeAudience(which, kNetworks[static_cast<int>(which)].rewardAd) ||
      !network->rewardShows)
    return false;
  state()->later(network->rewardSeconds, [completes = network->rewardCompletes] {
    callExport(completes ? "rewardAdSuccessCallback" : "rewardAdFailedCallback");
  });
  return true;
}

void registerNetwork(SimulatedAds& setup, Network which) {
  const NetworkNames& names = kNetworks[static_cast<int>(which)];
  eng::InProcessHostMethods& methods = *setup.methods;
  const std::string& host = setup.activityClass;
  methods.registerVoidWithString(
      host, names.setAudience, eng::kHostStringArgSignature,
      [which](const std::string& text) { setHostAudience(which, text); });
  methods.registerVoid(host, names.bannerLoad, eng::kHostVoidSignature,
                       [which] { loadHostBanner(which); });
  methods.registerVoid(host, names.bannerUnload, eng::kHostVoidSignature,
                       [which] { unloadHostBanner(which); });
  methods.registerBool(host, names.fullAd, eng::kHostBoolSignature, [which] {
    const SimulatedHostNetwork* network = networkOf(which);
    return network && !refusedBeforeAudience(which, kNetworks[static_cast<int>(which)].fullAd) &&
           network->fullShows;
  });
  methods.registerBool(host, names.rewardAd, eng::kHostBoolSignature,
                       [which] { return showHostReward(which); });
}

std::optional<bool> parseFlag(std::string_view word) {
  if (word == "true")
    return true;
  if (word == "false")
    return false;
  return std::nullopt;
}

std::optional<float> parsePixels(std::string_view word) {
  double value = 0;
  if (!eng::parseReal(word, &value) || !std::isfinite(static_cast<float>(value)) || value < 0)
    return std::nullopt;
  return static_cast<float>(value);
}

std::string joined(const std::vector<std::string_view>& words) {
  std::string text;
  for (std::string_view word : words)
    text += (text.empty() ? "" : " ") + std::string(word);
  return text;
}

}  // namespace

bool setUpSimulatedAds(const std::string& adsFile, eng::InProcessHostMethods& methods,
                       const std::string& activityClass, std::string* error) {
  auto ads = std::make_unique<SimulatedAds>();
  // Read into the new object first, so a bad file returns false with the running simulation
  // intact.
  if (!readDescription(adsFile, *ads, error))
    return false;
  // Must come before the registrations: the old and new simulations can use the same method names,
  // so a later teardown would unregister the new handlers.
  tearDownSimulatedAds();
  ads->adMob = std::make_unique<eng::ads::SimulatedAdMob>(ads->pluginConfig);
  ads->unity = std::make_unique<eng::ads::SimulatedUnityAds>(ads->pluginConfig);
  ads->methods = &methods;
  ads->activityClass = activityClass;
  eng::ads::setAdMob(ads->adMob.get());
  eng::ads::setUnityAds(ads->unity.get());
  registerNetwork(*ads, Network::AppLovin);
  registerNetwork(*ads, Network::StartApp);
  state() = std::move(ads);
  return true;
}

void tearDownSimulatedAds() {
  std::unique_ptr<SimulatedAds>& ads = state();
  if (!ads)
    return;
  eng::ads::setAdMob(nullptr);
  eng::ads::setUnityAds(nullptr);
  for (const NetworkNames& names : kNetworks) {
    ads->methods->unregister(ads->activityClass, names.setAudience, eng::kHostStringArgSignature);
    ads->methods->unregister(ads->activityClass, names.bannerLoad, eng::kHostVoidSignature);
    ads->methods->unregister(ads->activityClass, names.bannerUnload, eng::kHostVoidSignature);
    ads->methods->unregister(ads->activityClass, names.fullAd, eng::kHostBoolSignature);
    ads->methods->unregister(ads->activityClass, names.rewardAd, eng::kHostBoolSignature);
  }
  ads.reset();
}

std::optional<eng::ads::AdAudience> simulatedHostAudience(std::string_view network) {
  for (int i = 0; i < 2; ++i) {
    if (network == kNetworks[i].word) {
      const SimulatedHostNetwork* simulated = networkOf(static_cast<Network>(i));
      return simulated ? simulated->audience : std::nullopt;
    }
  }
  return std::nullopt;
}

float simulatedBannerHeightPixels() {
  SimulatedAds* ads = state().get();
  if (!ads)
    return 0;
  // The host's banner takes precedence over AdMob's. The second test covers a height set by
  // banner-height while no network is recorded; a recorded banner of height 0 still answers 0.
  if (ads->hostBanner || ads->hostBannerPixels > 0)
    return ads->hostBannerPixels;
  const std::string& shown = ads->adMob->bannerOnScreen();
  return shown.empty() ? 0 : ads->adMob->ad(shown).bannerHeightPixels;
}

// Changes settings only and calls none of the game's exports. Each branch also checks the word
// count, so surplus or missing words end at the unknown-command error.
bool runAdsCommand(const std::vector<std::string_view>& words, std::string* error) {
  SimulatedAds* ads = state().get();
  if (!ads)
    return fail(error, "the simulated ad networks are not set up");
  if (words.empty())
    return fail(error, "ads: missing command");
  const std::string_view verb = words[0];
  const std::size_t count = words.size();

  if (verb == "admob-banner-fails" && count == 1) {
    ads->adMob->ad(AdNetwork::kAdMobBanner).fills = false;
    return true;
  }
  if (verb == "admob-banner-fills" && (count == 1 || count == 2)) {
    std::optional<float> pixels;
    if (count == 2 && !(pixels = parsePixels(words[1])))
      return fail(error, "ads admob-banner-fills: PX must be a number of at least 0");
    eng::ads::SimulatedAdMobAd& banner = ads->adMob->ad(AdNetwork::kAdMobBanner);
    banner.fills = true;
    if (pixels)
      banner.bannerHeightPixels = *pixels;
    return true;
  }
  if (verb == "admob-fills" && count == 3) {
    const auto flag = parseFlag(words[2]);
    if (!flag)
      return fail(error, "ads admob-fills NAME true|false");
    ads->adMob->ad(std::string(words[1])).fills = *flag;
    return true;
  }
  if (verb == "unity-ready" && count == 3) {
    const auto flag = parseFlag(words[2]);
    if (!flag)
      return fail(error, "ads unity-ready PLACEMENT true|false");
    ads->unity->placement(std::string(words[1])).ready = *flag;
    return true;
  }
  // For example, applovin-banner false splits into the prefix applovin- and the word banner, and
  // clears bannerFills in networks[0].
  for (int i = 0; i < 2; ++i) {
    const std::string prefix = std::string(kNetworks[i].word) + "-";
    if (verb.substr(0, prefix.size()) != prefix || count != 2)
      continue;
    const std::string_view what = verb.substr(prefix.size());
    const auto flag = parseFlag(words[1]);
    SimulatedHostNetwork& network = ads->networks[i];
    bool* target = what == "banner"   ? &network.bannerFills
                   : what == "full"   ? &network.fullShows
                   : what == "reward" ? &network.rewardShows
                                      : nullptr;
    // Tested before the flag, so startapp-foo maybe is an unknown command, while startapp-full
    // maybe gets the usage message.
    if (!target)
      break;
    if (!flag)
      return fail(error, "ads " + std::string(verb) + " true|false");
    *target = *flag;
    return true;
  }
  return fail(error, "ads: unknown command \"" + joined(words) + "\"");
}

bool runAdsHostCommand(const std::vector<std::string_view>& words, std::string* error) {
  // May be null: these commands call the game's exports directly and work without a simulation,
  // which here only keeps the banner record.
  SimulatedAds* ads = state().get();
  if (words.empty())
    return fail(error, "host: missing command");
  const std::string_view verb = words[0];
  const std::size_t count = words.size();
  if (verb == "failed-banner" && count == 1) {
    callExport("failedToLoadBanner");
    return true;
  }
  if (verb == "banner-height" && count == 2) {
    const auto pixels = parsePixels(words[1]);
    if (!pixels)
      return fail(error, "host banner-height: PX must be a number of at least 0");
    // hostBanner keeps its value, so the height of a banner already up is replaced without
    // changing its network.
    if (ads)
      ads->hostBannerPixels = *pixels;
    callExport("resetviewscale", *pixels);
    return true;
  }
  if (verb == "banner-removed" && count == 1) {
    if (ads) {
      ads->hostBanner.reset();
      ads->hostBannerPixels = 0;
    }
    callExport("resetviewscale1");
    return true;
  }
  if (verb == "reward-success" && count == 1) {
    callExport("rewardAdSuccessCallback");
    return true;
  }
  if (verb == "reward-failed" && count == 1) {
    callExport("rewardAdFailedCallback");
    return true;
  }
  return fail(error, "host: unknown command \"" + joined(words) + "\"");
}

const std::vector<AdsCommandHelp>& adsCommandHelp() {
  return kHelp;
}

}  // namespace host

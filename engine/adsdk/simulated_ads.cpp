#include "engine/adsdk/simulated_ads.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/net/json.h"
#include "engine/scene/director.h"

namespace eng::ads {
namespace {

constexpr const char* kLogTag = "ads-sim";
constexpr const char* kNoFillMessage = "No fill (simulated)";
constexpr const char* kRewardCurrency = "coins";
constexpr double kRewardAmount = 1;

struct KindName {
  const char* name;
  SimulatedAdKind kind;
};
// The names accepted for "kind". The error text in readAdMobAd() spells them out again, so change
// both together.
constexpr KindName kKinds[] = {{"banner", SimulatedAdKind::Banner},
                               {"full", SimulatedAdKind::Full},
                               {"rewarded", SimulatedAdKind::Rewarded}};

struct FinishName {
  const char* name;
  UnityFinishState state;
};
// The names accepted for "finish", repeated in the error text of readUnityPlacement().
constexpr FinishName kFinishes[] = {{"completed", UnityFinishState::Completed},
                                    {"skipped", UnityFinishState::Skipped},
                                    {"error", UnityFinishState::Error}};

// Checks that every member of `object` is one of `allowed`, so a misspelt setting is reported
// instead of silently ignored.
bool onlyKnownMembers(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                      const std::string& where, std::string* error) {
  for (const auto& item : object.items()) {
    bool known = false;
    for (std::string_view name : allowed)
      known = known || item.key() == name;
    if (!known) {
      // error may be null when the caller wants only the result. Checking stops at the first
      // unknown member.
      if (error)
        *error = where + ": unknown member \"" + item.key() + "\"";
      return false;
    }
  }
  return true;
}

// A member that, when present, must be a finite number of at least 0.
bool readSeconds(const nlohmann::json& object, std::string_view key, float& out,
                 const std::string& where, std::string* error) {
  // An absent member is no error and leaves out as it was, so the caller's default stands.
  if (!jsonHas(object, key))
    return true;
  const auto value = jsonNumber(object, key);
  if (!value || !std::isfinite(*value) || *value < 0) {
    if (error)
      *error = where + "." + std::string(key) + ": expected a number of at least 0";
    return false;
  }
  out = static_cast<float>(*value);
  return true;
}

bool readFlag(const nlohmann::json& object, std::string_view key, bool& out,
              const std::string& where, std::string* error) {
  if (!jsonHas(object, key))
    return true;
  // The result is tested for presence before its value, so a valid false is accepted and not
  // mistaken for a missing flag.
  const auto value = jsonBool(object, key);
  if (!value) {
    if (error)
      *error = where + "." + std::string(key) + ": expected true or false";
    return false;
  }
  out = *value;
  return true;
}

// Overwrites only the members present in object, so ad must arrive holding its defaults. After a
// failure ad may be partly changed; the caller then throws it away.
bool readAdMobAd(const std::string& name, const nlohmann::json& object, SimulatedAdMobAd& ad,
                 std::string* error) {
  const std::string where = "admob." + name;
  if (!object.is_object()) {
    if (error)
      *error = where + ": expected an object";
    return false;
  }
  if (!onlyKnownMembers(object, {"kind", "fills", "height", "delay", "duration"}, where, error))
    return false;
  if (jsonHas(object, "kind")) {
    const auto kind = jsonString(object, "kind");
    bool found = false;
    for (const KindName& entry : kKinds) {
      // A kind that is not a string leaves the result empty and so ends in the same error as an
      // unknown name.
      if (kind && *kind == entry.name) {
        ad.kind = entry.kind;
        found = true;
      }
    }
    if (!found) {
      if (error)
        *error = where + ".kind: expected \"banner\", \"full\" or \"rewarded\"";
      return false;
    }
  }
  // && stops at the first bad member, so error describes that one.
  return readFlag(object, "fills", ad.fills, where, error) &&
         readSeconds(object, "height", ad.bannerHeightPixels, where, error) &&
         readSeconds(object, "delay", ad.delaySeconds, where, error) &&
         readSeconds(object, "duration", ad.showSeconds, where, error);
}

// Works like readAdMobAd(): placement arrives with defaults, and a failure can leave it half
// filled.
bool readUnityPlacement(const std::string& name, const nlohmann::json& object,
                        SimulatedUnityPlacement& placement, std::string* error) {
  const std::string where = "unity." + name;
  if (!object.is_object()) {
    if (error)
      *error = where + ": expected an object";
    return false;
  }
  if (!onlyKnownMembers(object, {"ready", "duration", "finish"}, where, error))
    return false;
  if (jsonHas(object, "finish")) {
    const auto finish = jsonString(object, "finish");
    bool found = false;
    for (const FinishName& entry : kFinishes) {
      if (finish && *finish == entry.name) {
        placement.finish = entry.state;
        found = true;
      }
    }
    if (!found) {
      if (error)
        *error = where + ".finish: expected \"completed\", \"skipped\" or \"error\"";
      return false;
    }
  }
  return readFlag(object, "ready", placement.ready, where, error) &&
         readSeconds(object, "duration", placement.showSeconds, where, error);
}

}  // namespace

// Gives the two names known here their kind; other names keep the default kind of
// SimulatedAdMobAd.
SimulatedAdMobAd defaultAdMobAd(std::string_view name) {
  SimulatedAdMobAd ad;
  if (name == "home")
    ad.kind = SimulatedAdKind::Banner;
  else if (name == "rewarded")
    ad.kind = SimulatedAdKind::Rewarded;
  return ad;
}

bool readSimulatedAdsConfig(const nlohmann::json& description, SimulatedAdsConfig& config,
                            std::string* error) {
  if (!description.is_object()) {
    if (error)
      *error = "the ad description must be a JSON object";
    return false;
  }
  // All changes go to a copy that replaces config only at the end, so a bad description leaves
  // config untouched.
  SimulatedAdsConfig read = config;
  if (jsonHas(description, "admob")) {
    const nlohmann::json* ads = jsonObject(description, "admob");
    if (!ads) {
      if (error)
        *error = "admob: expected an object";
      return false;
    }
    for (const auto& item : ads->items()) {
      // Starts from the defaults, not from an entry already in config. An ad that is described
      // again is replaced whole: giving only "fills" for "home" also resets its height, delay and
      // duration. Ads that are not mentioned stay.
      SimulatedAdMobAd ad = defaultAdMobAd(item.key());
      if (!readAdMobAd(item.key(), item.value(), ad, error))
        return false;
      read.adMob[item.key()] = ad;
    }
  }
  if (jsonHas(description, "unity")) {
    const nlohmann::json* placements = jsonObject(description, "unity");
    if (!placements) {
      if (error)
        *error = "unity: expected an object";
      return false;
    }
    for (const auto& item : placements->items()) {
      // A fresh placement each time, so here too a repeated name replaces the earlier entry whole.
      SimulatedUnityPlacement placement;
      if (!readUnityPlacement(item.key(), item.value(), placement, error))
        return false;
      read.unity[item.key()] = placement;
    }
  }
  config = std::move(read);
  return true;
}

// --- AdMob ---

SimulatedAdMob::SimulatedAdMob(const SimulatedAdsConfig& config) : ads_(config.adMob) {}

SimulatedAdMob::~SimulatedAdMob() {
  // Queued answers capture this, so they must be cancelled before the object goes. The Director's
  // scheduler must therefore still exist at this point.
  Director::instance().scheduler().unscheduleAll(this);
}

void SimulatedAdMob::note(std::string_view call, const std::string& name) {
  // Writes lines such as "admob cache home", or "admob init" when there is no name. Without a log
  // nothing is recorded.
  if (log_)
    log_->push_back("admob " + std::string(call) + (name.empty() ? "" : " " + name));
}

void SimulatedAdMob::later(float delaySeconds, std::function<void()> task) {
  // Each answer under its own key, so several can be pending at once.
  Director::instance().scheduler().scheduleOnce(
      this, "answer-" + std::to_string(nextAnswer_++), [task = std::move(task)](float) { task(); },
      delaySeconds);
}

// Finds the settings for name, adding the defaults for a name not seen before. Even a plain query
// can therefore add an entry to ads_.
SimulatedAdMobAd& SimulatedAdMob::ad(const std::string& name) {
  auto found = ads_.find(name);
  if (found == ads_.end())
    found = ads_.emplace(name, defaultAdMobAd(name)).first;
  return found->second;
}

void SimulatedAdMob::setAudience(const AdAudience& audience) {
  note("setAudience", audienceText(audience));
  audience_ = audience;
}

void SimulatedAdMob::init() {
  note("init", "");
  initialised_ = true;
}

void SimulatedAdMob::cache(const std::string& name) {
  note("cache", name);
  const SimulatedAdMobAd& settings = ad(name);
  // The delay is fixed now, while the outcome is read again inside the task.
  later(settings.delaySeconds, [this, name] {
    // Decided when the answer is due, so a script command in between still counts.
    const bool fills = ad(name).fills;
    // Recorded before the listener is told and even without one, so a listener that calls show()
    // from the callback finds the ad loaded.
    loaded_[name] = fills;
    if (!listener_)
      return;
    if (fills)
      listener_->adViewDidReceiveAd(name);
    else
      listener_->adViewDidFailToReceiveAdWithError(name, kNoFillMessage);
  });
}

bool SimulatedAdMob::isAvailable(const std::string& name) {
  note("isAvailable", name);
  const auto found = loaded_.find(name);
  // Needs a finished cache() and an ad that still fills, so switching fills off makes a loaded ad
  // unavailable at once.
  return found != loaded_.end() && found->second && ad(name).fills;
}

void SimulatedAdMob::show(const std::string& name) {
  note("show", name);
  const auto found = loaded_.find(name);
  if (found == loaded_.end() || !found->second) {
    logf(kLogTag, "AdMob: \"%s\" is not loaded; nothing shown", name.c_str());
    return;
  }
  const SimulatedAdMobAd settings = ad(name);
  if (settings.kind == SimulatedAdKind::Banner) {
    bannerOnScreen_ = name;
    return;
  }
  logLine(kLogTag, "AdMob: showing \"" + name + "\"");
  later(0, [this, name] {
    if (listener_)
      listener_->adViewWillPresentScreen(name);
  });
  later(settings.showSeconds, [this, name, kind = settings.kind] {
    if (!listener_)
      return;
    if (kind == SimulatedAdKind::Rewarded)
      listener_->reward(name, kRewardCurrency, kRewardAmount);
    listener_->adViewWillDismissScreen(name);
    listener_->adViewDidDismissScreen(name);
  });
}

float SimulatedAdMob::bannerHeightInPixels(const std::string& name) {
  note("bannerHeight", name);
  // An empty name asks for the banner on screen, and gives 0 when none has been shown. A named ad
  // of another kind also gives 0, whatever height is set for it.
  if (name.empty())
    return bannerOnScreen_.empty() ? 0 : ad(bannerOnScreen_).bannerHeightPixels;
  const SimulatedAdMobAd& settings = ad(name);
  return settings.kind == SimulatedAdKind::Banner ? settings.bannerHeightPixels : 0;
}

// --- Unity Ads ---

SimulatedUnityAds::SimulatedUnityAds(const SimulatedAdsConfig& config)
    : placements_(config.unity) {}

SimulatedUnityAds::~SimulatedUnityAds() {
  // As for AdMob, pending answers hold this and must be cancelled here.
  Director::instance().scheduler().unscheduleAll(this);
}

void SimulatedUnityAds::note(std::string_view call, const std::string& name) {
  if (log_)
    log_->push_back("unity " + std::string(call) + (name.empty() ? "" : " " + name));
}

void SimulatedUnityAds::later(float delaySeconds, std::function<void()> task) {
  // The counter gives each answer its own key, so the start and finish of one showing can wait
  // side by side.
  Director::instance().scheduler().scheduleOnce(
      this, "answer-" + std::to_string(nextAnswer_++), [task = std::move(task)](float) { task(); },
      delaySeconds);
}

SimulatedUnityPlacement& SimulatedUnityAds::placement(const std::string& name) {
  // Indexing adds a default placement for an unknown name, so the lookup cannot fail.
  return placements_[name];
}

void SimulatedUnityAds::setAudience(const AdAudience& audience) {
  note("setAudience", audienceText(audience));
  audience_ = audience;
}

void SimulatedUnityAds::init() {
  note("init", "");
  initialised_ = true;
  // Readiness is read when the task runs, so a placement changed just after init() is reported in
  // its new state. One callback is sent for each ready placement.
  later(0, [this] {
    for (const auto& [name, settings] : placements_) {
      if (settings.ready && listener_)
        listener_->unityAdsReady(name);
    }
  });
}

bool SimulatedUnityAds::isReady(const std::string& placement) {
  note("isReady", placement);
  // Before init() the answer is false whatever the settings, and the name is not looked up, so no
  // entry is added.
  return initialised_ && this->placement(placement).ready;
}

void SimulatedUnityAds::show(const std::string& placement) {
  note("show", placement);
  if (!initialised_ || !this->placement(placement).ready) {
    later(0, [this, placement] {
      if (listener_)
        listener_->unityAdsDidError(UnityAdsError::ShowError,
                                    "placement \"" + placement + "\" is not ready");
    });
    return;
  }
  showing_ = placement;
  // What a player would see: a run's log tells when an ad took the screen.
  logLine(kLogTag, "Unity Ads: showing \"" + placement + "\"");
  const SimulatedUnityPlacement settings = this->placement(placement);
  later(0, [this, placement] {
    if (listener_)
      listener_->unityAdsDidStart(placement);
  });
  later(settings.showSeconds, [this, placement, finish = settings.finish] {
    showing_.clear();
    if (listener_)
      listener_->unityAdsDidFinish(placement, finish);
  });
}

}  // namespace eng::ads

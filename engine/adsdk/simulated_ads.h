#pragma once
// Simulated AdMob and Unity Ads for the desktop host and tests: which ads fill, how tall a
// banner is and how long answers take come from a small JSON description and can be changed
// while running (script commands). Answers are timed on the engine clock (the director's
// scheduler), so they follow virtual time in tests.
//
// The JSON (every part optional; names not listed use the defaults of SimulatedAdMobAd and
// SimulatedUnityPlacement):
//   { "admob": { "home":     { "kind": "banner", "fills": true, "height": 100, "delay": 0.5 },
//                "gameover": { "kind": "full", "fills": false },
//                "rewarded": { "kind": "rewarded", "duration": 2 } },
//     "unity": { "video": { "ready": true, "duration": 1, "finish": "completed" } } }
// Other top-level members are left to their readers (the desktop host keeps its own networks
// in the same file).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/adsdk/ad_plugins.h"

namespace eng::ads {

enum class SimulatedAdKind { Banner, Full, Rewarded };

struct SimulatedAdMobAd {
  static constexpr float kDefaultBannerHeightPixels = 100;
  static constexpr float kDefaultShowSeconds = 1;

  SimulatedAdKind kind = SimulatedAdKind::Full;
  bool fills = true;  // a cache request loads the ad; false: it fails to load
  float bannerHeightPixels = kDefaultBannerHeightPixels;
  float delaySeconds = 0;                   // cache request to its answer
  float showSeconds = kDefaultShowSeconds;  // full-screen: presented to dismissed
};

struct SimulatedUnityPlacement {
  static constexpr float kDefaultShowSeconds = 1;

  bool ready = true;
  float showSeconds = kDefaultShowSeconds;  // start to finish
  UnityFinishState finish = UnityFinishState::Completed;
};

struct SimulatedAdsConfig {
  std::map<std::string, SimulatedAdMobAd, std::less<>> adMob;         // by ad name
  std::map<std::string, SimulatedUnityPlacement, std::less<>> unity;  // by placement
};

// The settings of a name that is not described: "home" is a banner and "rewarded" a rewarded
// ad (the names the game uses), anything else a full-screen ad.
SimulatedAdMobAd defaultAdMobAd(std::string_view name);

// Reads the "admob" and "unity" members of `description`. On a bad member returns false, says
// which in `error` and leaves `config` as it was.
bool readSimulatedAdsConfig(const nlohmann::json& description, SimulatedAdsConfig& config,
                            std::string* error);

// One line per plug-in call, in order ("admob cache home", "unity isReady video", "admob
// setAudience childDirected=1 ..." with the audience's text form), shared by the simulated plug-ins
// and whoever else wants to record into it (tests, the desktop host).
using AdCallLog = std::vector<std::string>;

class SimulatedAdMob final : public AdMob {
 public:
  explicit SimulatedAdMob(const SimulatedAdsConfig& config = {});
  // Pending answers are dropped.
  ~SimulatedAdMob() override;
  SimulatedAdMob(const SimulatedAdMob&) = delete;
  SimulatedAdMob& operator=(const SimulatedAdMob&) = delete;

  void setAudience(const AdAudience& audience) override;
  void init() override;
  void setListener(AdMobListener* listener) override { listener_ = listener; }
  void cache(const std::string& name) override;
  void show(const std::string& name) override;
  bool isAvailable(const std::string& name) override;
  float bannerHeightInPixels(const std::string& name) override;

  // The settings used for `name` from now on (created from the defaults when missing).
  SimulatedAdMobAd& ad(const std::string& name);
  // The banner on screen, or empty.
  const std::string& bannerOnScreen() const { return bannerOnScreen_; }
  bool isInitialised() const { return initialised_; }
  // The audience it was last given, or nothing.
  const std::optional<AdAudience>& audience() const { return audience_; }
  void setCallLog(AdCallLog* log) { log_ = log; }

 private:
  void note(std::string_view call, const std::string& name);
  void later(float delaySeconds, std::function<void()> task);

  std::map<std::string, SimulatedAdMobAd, std::less<>> ads_;
  std::optional<AdAudience> audience_;
  AdMobListener* listener_ = nullptr;
  AdCallLog* log_ = nullptr;
  bool initialised_ = false;
  std::map<std::string, bool, std::less<>> loaded_;
  std::string bannerOnScreen_;
  unsigned long long nextAnswer_ = 0;
};

class SimulatedUnityAds final : public UnityAds {
 public:
  explicit SimulatedUnityAds(const SimulatedAdsConfig& config = {});
  ~SimulatedUnityAds() override;
  SimulatedUnityAds(const SimulatedUnityAds&) = delete;
  SimulatedUnityAds& operator=(const SimulatedUnityAds&) = delete;

  void setAudience(const AdAudience& audience) override;
  // Ready placements are announced (unityAdsReady) on the next frame.
  void init() override;
  void setListener(UnityAdsListener* listener) override { listener_ = listener; }
  // Only after init, like the SDK.
  bool isReady(const std::string& placement) override;
  void show(const std::string& placement) override;

  SimulatedUnityPlacement& placement(const std::string& name);
  bool isInitialised() const { return initialised_; }
  // The placement being shown, or empty.
  const std::string& showing() const { return showing_; }
  // The audience it was last given, or nothing.
  const std::optional<AdAudience>& audience() const { return audience_; }
  void setCallLog(AdCallLog* log) { log_ = log; }

 private:
  void note(std::string_view call, const std::string& name);
  void later(float delaySeconds, std::function<void()> task);

  std::map<std::string, SimulatedUnityPlacement, std::less<>> placements_;
  std::optional<AdAudience> audience_;
  UnityAdsListener* listener_ = nullptr;
  AdCallLog* log_ = nullptr;
  bool initialised_ = false;
  std::string showing_;
  unsigned long long nextAnswer_ = 0;
};

}  // namespace eng::ads

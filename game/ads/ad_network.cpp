#include "game/ads/ad_network.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <span>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/ads/ad_config.h"
#include "game/app/banner_space.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/bridge/common_bridge.h"

// A configuration answer may replace these lists while a walk is under way. The walk's index is
// kept, so it goes on from the same position in the new list.
std::vector<std::string> bannerAdSequence;
std::vector<std::string> intertialAdSequence;
std::vector<std::string> rewardAdSequence;
// Holds 25 only until init() sets the stored gap or the seeded 30.
int AD_SHOW_COUNTER = AdNetwork::kGapBeforeCreationSeconds;

namespace {

constexpr const char* kLogTag = "ads";

// One list with the keys it is stored under and its built-in default.
struct StoredList {
  // Refers to the global list itself, so filling it through this struct changes what the walks
  // read.
  std::vector<std::string>& list;
  const char* counterKey;
  std::string (*entryKey)(int n);
  std::vector<std::string> defaults;
};

// The banner defaults hold no UNITY entry: showBannerAdWithSequence() has no branch for that name,
// and the walk would end there.
std::vector<StoredList> storedLists() {
  return {
      {bannerAdSequence,
       keys::kBannerAdSequenceCounter,
       keys::bannerAdSequence,
       {AdNetwork::kAppLovin, AdNetwork::kAdMob}},
      {intertialAdSequence,
       keys::kIntertialAdSequenceCounter,
       keys::intertialAdSequence,
       {AdNetwork::kUnity, AdNetwork::kAppLovin, AdNetwork::kAdMob}},
      {rewardAdSequence,
       keys::kRewardAdSequenceCounter,
       keys::rewardAdSequence,
       {AdNetwork::kUnity, AdNetwork::kAppLovin, AdNetwork::kAdMob}},
  };
}

eng::Ref<AdNetwork>& instanceSlot() {
  static eng::Ref<AdNetwork> instance;
  return instance;
}

// discardInstance() leaves this count alone, so a new singleton gets a number no earlier one had
// and cannot take a late answer for its own.
std::uint64_t& generationCounter() {
  static std::uint64_t generation = 0;
  return generation;
}

// The result lines of the configuration request go to standard output as well as the log;
// they quote the server's text, escaped as the log does.
void printLine(const std::string& line) {
  std::fputs(eng::escapeForLog(line).c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Sets the entries only; the caller flushes once for the whole configuration.
void storeEntries(eng::SettingsStore& store, const std::vector<std::string>& list,
                  std::string (*entryKey)(int n)) {
  for (std::size_t i = 0; i < list.size(); ++i)
    store.setString(entryKey(static_cast<int>(i) + 1), list[i]);
}

// One step of a walk: the next name, or nothing once the list is used up.
std::optional<std::string> nextName(const std::vector<std::string>& list, std::uint64_t& index) {
  // The index moves on before the network is asked, so a re-entry after a refusal gets the
  // following name. With two names, successive calls give list[0], list[1], then nothing, and the
  // index stays at 2.
  if (index >= list.size())
    return std::nullopt;
  ++index;
  return list[index - 1];
}

}  // namespace

AdNetwork::AdNetwork() = default;

AdNetwork* AdNetwork::getInstance() {
  eng::Ref<AdNetwork>& slot = instanceSlot();
  if (!slot) {
    // The slot is filled and the generation set before init(), because init() sends the request:
    // getAdValues() copies generation_, and the answer handler finds the singleton through the
    // slot.
    slot = eng::Ref<AdNetwork>(new AdNetwork());
    slot->generation_ = ++generationCounter();
    slot->init();
  }
  return slot.get();
}

bool AdNetwork::hasInstance() {
  return instanceSlot().get() != nullptr;
}

void AdNetwork::discardInstance() {
  eng::Ref<AdNetwork>& slot = instanceSlot();
  // loadZomlet() hands the plug-ins a plain pointer to this object, so they have to let go of it
  // before the slot drops its reference.
  if (slot) {
    eng::ads::adMob().setListener(nullptr);
    eng::ads::unityAds().setListener(nullptr);
  }
  slot = nullptr;
  // init() appends to these lists, so names left here would appear twice after the next start.
  bannerAdSequence.clear();
  intertialAdSequence.clear();
  rewardAdSequence.clear();
  AD_SHOW_COUNTER = kGapBeforeCreationSeconds;
}

double AdNetwork::now() const {
  return eng::engine().wallClockSeconds();
}

bool AdNetwork::init() {
  eng::SettingsStore& store = eng::engine().settings();

  bannerIndex_ = 0;
  fullScreenIndex_ = 0;

  // What is seeded is stored in one write: the frame loop waits for every flush.
  bool seeded = false;
  const int storedGap = store.getInt(keys::kAdShowCounter);
  if (storedGap < 1) {
    AD_SHOW_COUNTER = kSeededGapSeconds;
    store.setInt(keys::kAdShowCounter, kSeededGapSeconds);
    seeded = true;
  } else {
    AD_SHOW_COUNTER = storedGap;
  }

  for (StoredList& stored : storedLists()) {
    if (store.getInt(stored.counterKey) < 1) {
      stored.list.insert(stored.list.end(), stored.defaults.begin(), stored.defaults.end());
      store.setInt(stored.counterKey, static_cast<int>(stored.list.size()));
      storeEntries(store, stored.list, stored.entryKey);
      seeded = true;
      continue;
    }
    for (int i = 1; i <= store.getInt(stored.counterKey); ++i) {
      if (i > kMaxStoredEntries) {
        eng::logf(kLogTag, "%s: only the first %d entries are read", stored.counterKey,
                  kMaxStoredEntries);
        break;
      }
      stored.list.push_back(store.getString(stored.entryKey(i)));
    }
  }
  if (seeded)
    store.flush();

  getAdValues();
  lastFullScreenTime_ = now() - AD_SHOW_COUNTER;
  return true;
}

void AdNetwork::getAdValues() {
  eng::logLine(kLogTag, "Get Ad Values Call");
  eng::HttpRequest request;
  request.method = "POST";
  request.url = ads::requestUrl();
  request.body = ads::requestBody(ads::packageIdentifier());
  eng::HttpClient* client = &eng::engine().http();
  const std::uint64_t generation = generation_;
  // Only a number is captured: the handler may be dropped on the client's thread.
  client->send(std::move(request), [client, generation](const eng::HttpResponse& response) {
    // The singleton is looked up again here because it may be gone by now. After discardInstance()
    // the slot is empty or holds an object with another generation, and the answer is dropped.
    AdNetwork* current = instanceSlot().get();
    if (current && current->generation_ == generation)
      current->onHttpRequestCompleted(client, response);
  });
}

void AdNetwork::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponse& response) {
  const std::string body = response.body;
  if (response.status != eng::HttpResponse::kStatusOk) {
    printLine("Failed");
    eng::logLine(kLogTag, "ad configuration not received: " +
                              (response.error.empty() ? "status " + std::to_string(response.status)
                                                      : response.error));
    logLists(false);
    return;
  }
  if (!body.empty()) {
    std::string reason;
    const std::optional<ads::AdConfigAnswer> answer = ads::readAdConfigAnswer(body, &reason);
    if (!answer) {
      // Nothing of it is applied: what was in force stays, in memory and in the store.
      printLine("Failed: " + reason);
      eng::logLine(kLogTag, "ad configuration refused: " + reason);
      logLists(false);
      return;
    }
    applyAnswer(*answer);
  }
  printLine("Succeeded");
  logLists(true);
}

void AdNetwork::applyAnswer(const ads::AdConfigAnswer& answer) {
  eng::SettingsStore& store = eng::engine().settings();
  AD_SHOW_COUNTER = answer.adTimer;
  store.setInt(keys::kAdShowCounter, AD_SHOW_COUNTER);

  struct Update {
    std::vector<std::string>& list;
    const std::optional<std::vector<std::string>>& names;
    const char* counterKey;
  };
  const Update updates[] = {
      {intertialAdSequence, answer.intertialAdSequence, keys::kIntertialAdSequenceCounter},
      {bannerAdSequence, answer.bannerAdSequence, keys::kBannerAdSequenceCounter},
      {rewardAdSequence, answer.rewardAdSequence, keys::kRewardAdSequenceCounter},
  };
  for (const Update& update : updates) {
    if (update.names)
      update.list = *update.names;
    store.setInt(update.counterKey, static_cast<int>(update.list.size()));
  }
  storeEntries(store, bannerAdSequence, keys::bannerAdSequence);
  storeEntries(store, intertialAdSequence, keys::intertialAdSequence);
  storeEntries(store, rewardAdSequence, keys::rewardAdSequence);
  // The whole configuration in one write: a flush per value held the frame loop for as long
  // as the answer was long.
  store.flush();
}

void AdNetwork::logLists(bool withRewarded) const {
  // Names are the server's text: logged whole, never through a C string.
  const auto logList = [](const char* label, const std::vector<std::string>& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
      eng::logLine(kLogTag, label + std::to_string(i) + " : " + list[i]);
  };
  logList("Banner Ad Sequence ", bannerAdSequence);
  logList("Intertial Ad Sequence ", intertialAdSequence);
  if (withRewarded)
    logList("Reward Ad Sequence ", rewardAdSequence);
  eng::logf(kLogTag, "AdCounter : %d", AD_SHOW_COUNTER);
}

// --- start-up ---

void AdNetwork::initZomlet() {
  const std::span<const ads::NetworkEntry> rows = ads::networks();
  toldAudience_.assign(rows.size(), false);
  for (std::size_t i = 0; i < rows.size(); ++i)
    toldAudience_[i] = rows[i].init(rows[i].audience);
}

void AdNetwork::loadZomlet() {
  for (const ads::NetworkEntry& network : ads::networks()) {
    if (network.load)
      network.load(mediation());
  }
  showBannerAds();
}

bool AdNetwork::toldAudience(const ads::NetworkEntry& network) const {
  const std::size_t row = static_cast<std::size_t>(&network - ads::networks().data());
  return row < toldAudience_.size() && toldAudience_[row];
}

bool AdNetwork::wasToldAudience(std::string_view networkName) const {
  const ads::NetworkEntry* network = ads::findNetwork(networkName);
  return network && toldAudience(*network);
}

// --- the walks ---

void AdNetwork::showBannerAds() {
  // The reset belongs here and not in showBannerAdWithSequence(), which is also the way on after a
  // failure; resetting there would ask the first network for ever.
  bannerIndex_ = 0;
  showBannerAdWithSequence();
}

void AdNetwork::showBannerAdWithSequence() {
  while (const std::optional<std::string> name = nextName(bannerAdSequence, bannerIndex_)) {
    const ads::NetworkEntry* network = ads::findNetwork(*name);
    if (!network || !network->banner) {
      eng::logLine(kLogTag, "banner: no banner from \"" + *name + "\"; the walk ends");
      return;
    }
    if (toldAudience(*network)) {
      network->banner(mediation());
      return;
    }
    eng::logLine(kLogTag, "banner: \"" + *name + "\" was not told its audience; the next network");
  }
}

void AdNetwork::showFullAd() {
  // One time stamp serves the whole request. acceptFullScreenAd() copies it once a network
  // accepts, so the gap runs from the request and not from the end of the ad. A walk in which no
  // network accepts leaves lastFullScreenTime_ alone, and the next request may try at once.
  currentCallTime_ = now();
  if (currentCallTime_ - lastFullScreenTime_ < AD_SHOW_COUNTER)
    return;
  // Every request that passes the gap moves the review counter on; the popup takes the place
  // of the ad when it comes round.
  ++reviewCounter_;
  // The counter starts at 7, so the third request past the gap reaches 10 and may bring the popup.
  // It then restarts at 1, which puts the next offer at the ninth request after that. The popup
  // also starts a new gap, as an ad would.
  if (reviewCounter_ == kReviewOfferedAt &&
      eng::engine().settings().getInt(keys::kIsReviewCancle) == keys::kReviewMayAsk) {
    lastFullScreenTime_ = currentCallTime_;
    reviewCounter_ = kReviewCounterAfterOffer;
    CommanBridge::getInstance()->showReviewPopUp();
    return;
  }
  fullScreenIndex_ = 0;
  showFullAdWithSequence();
}

void AdNetwork::showFullAdWithSequence() {
  while (const std::optional<std::string> name = nextName(intertialAdSequence, fullScreenIndex_)) {
    const ads::NetworkEntry* network = ads::findNetwork(*name);
    if (!network || !network->fullScreen) {
      eng::logLine(kLogTag, "full-screen: unknown network \"" + *name + "\"; the walk ends");
      return;
    }
    // A network that has nothing, or may not be asked, passes to the next one.
    if (toldAudience(*network) && network->fullScreen()) {
      acceptFullScreenAd();
      return;
    }
  }
}

void AdNetwork::showRewardAdWithSequence() {
  while (const std::optional<std::string> name = nextName(rewardAdSequence, rewardIndex_)) {
    const ads::NetworkEntry* network = ads::findNetwork(*name);
    if (!network || !network->rewarded) {
      eng::logLine(kLogTag, "rewarded: unknown network \"" + *name + "\"; the walk ends");
      return;
    }
    if (toldAudience(*network) && network->rewarded())
      return;
  }
  rewardAdFailed();
}

void AdNetwork::rewardAdSuccess() {
  eng::logLine(kLogTag, "rewarded ad closed");
}

void AdNetwork::rewardAdFailed() {
  eng::engine().showMessageBox(kNoAdsTitle, kNoAdsText);
}

// --- banner space ---

std::optional<float> AdNetwork::ratioForBanner(float heightPixels) {
  const float windowHeight = CurscreenSize.height;
  // Written as !(windowHeight > 0) so that a NaN window height is refused as well. Accepted
  // heights run from 0 to just below the window height, which keeps the ratio above 0 and at most
  // 1.
  if (!std::isfinite(heightPixels) || heightPixels < 0 || !(windowHeight > 0) ||
      heightPixels >= windowHeight) {
    eng::logf(kLogTag, "a banner of %g pixels does not fit a window %g pixels high; ignored",
              static_cast<double>(heightPixels), static_cast<double>(windowHeight));
    return std::nullopt;
  }
  // A banner of 200 pixels in a window of 2000 leaves a ratio of 0.9; a height of 0 gives 1, the
  // full scene.
  return 1.0f - heightPixels / windowHeight;
}

void AdNetwork::setViewScaleRatio(float ratio, int /*source*/) {
  if (banner_space::store(ratio))
    resetViewScale();
}

void AdNetwork::resetViewScale() {
  eng::Scene* running = eng::Director::instance().runningScene();
  if (!running)
    return;
  // A newer squeeze replaces one still under way.
  running->stopActionByTag(kSqueezeActionTag);
  eng::Ref<eng::ScaleTo> squeeze =
      eng::ScaleTo::create(kSqueezeSeconds, 1.0f, banner_space::ratio());
  squeeze->setTag(kSqueezeActionTag);
  running->runAction(squeeze);
}

// --- AdMob listener ---

void AdNetwork::adViewDidReceiveAd(const std::string& name) {
  // Acts only on the banner the walk asked for. The flag is cleared at the end, so another load
  // reported without a new request does not show or squeeze again.
  if (name != kAdMobBanner || !bannerRequested_)
    return;
  eng::ads::adMob().show(kAdMobBanner);
  const float height = eng::ads::adMob().bannerHeightInPixels("");
  // An unusable height leaves the scene scale as it was, though the banner is already on show.
  if (const std::optional<float> ratio = ratioForBanner(height))
    setViewScaleRatio(*ratio, 1);
  bannerRequested_ = false;
}

void AdNetwork::adViewDidFailToReceiveAdWithError(const std::string& name,
                                                  const std::string& message) {
  if (name != kAdMobBanner || !bannerRequested_)
    return;
  eng::logLine(kLogTag, "AdMob banner failed: " + message);
  bannerRequested_ = false;
  showBannerAdWithSequence();
}

void AdNetwork::adViewWillPresentScreen(const std::string&) {}

void AdNetwork::adViewDidDismissScreen(const std::string& name) {
  // Fetches the next rewarded ad once this one is leaving the screen, so that isAvailable() can
  // succeed for a later request.
  if (name == kAdMobReward)
    eng::ads::adMob().cache(kAdMobReward);
}

void AdNetwork::adViewWillDismissScreen(const std::string& name) {
  if (name == kAdMobReward)
    eng::ads::adMob().cache(kAdMobReward);
}

void AdNetwork::adViewWillLeaveApplication(const std::string&) {}

void AdNetwork::reward(const std::string&, const std::string&, double) {
  rewardAdSuccess();
  eng::ads::adMob().cache(kAdMobReward);
}

// --- Unity Ads listener ---

void AdNetwork::unityAdsDidClick(const std::string&) {}

void AdNetwork::unityAdsPlacementStateChanged(const std::string&, eng::ads::UnityPlacementState,
                                              eng::ads::UnityPlacementState) {}

void AdNetwork::unityAdsReady(const std::string&) {}

void AdNetwork::unityAdsDidError(eng::ads::UnityAdsError, const std::string&) {}

void AdNetwork::unityAdsDidStart(const std::string&) {}

void AdNetwork::unityAdsDidFinish(const std::string& placement, eng::ads::UnityFinishState) {
  if (placement == kUnityReward)
    rewardAdSuccess();
}

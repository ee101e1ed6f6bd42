#pragma once
// The ad plug-in layer: one object for AdMob and one for Unity Ads, as the game sees them. On a
// device the host installs objects backed by the networks' SDKs; on the desktop and in tests the
// simulated ones (simulated_ads.h). Every call is made on the main thread, and every listener
// callback arrives on the main thread, later than the call that caused it (never from inside it).

#include <string>

namespace eng::ads {

// What AdMob reports about an ad name ("home", "gameover", "rewarded", ...).
class AdMobListener {
 public:
  virtual ~AdMobListener() = default;
  virtual void adViewDidReceiveAd(const std::string& name) = 0;
  virtual void adViewDidFailToReceiveAdWithError(const std::string& name,
                                                 const std::string& message) = 0;
  virtual void adViewWillPresentScreen(const std::string& name) = 0;
  virtual void adViewDidDismissScreen(const std::string& name) = 0;
  virtual void adViewWillDismissScreen(const std::string& name) = 0;
  virtual void adViewWillLeaveApplication(const std::string& name) = 0;
  virtual void reward(const std::string& name, const std::string& currency, double amount) = 0;
};

class AdMob {
 public:
  virtual ~AdMob() = default;
  virtual void init() = 0;
  // The listener must outlive the plug-in or be replaced first; null stops the callbacks.
  virtual void setListener(AdMobListener* listener) = 0;
  // Loads the ad `name`; the listener hears adViewDidReceiveAd or ...FailToReceiveAd later.
  virtual void cache(const std::string& name) = 0;
  // Shows a loaded ad (a banner stays on screen; a full-screen ad covers it until dismissed).
  virtual void show(const std::string& name) = 0;
  virtual bool isAvailable(const std::string& name) = 0;
  // Height in pixels of the banner `name`; with an empty name, of the banner on screen. 0 when
  // there is none.
  virtual float bannerHeightInPixels(const std::string& name) = 0;
};

enum class UnityPlacementState { NotAvailable, Disabled, Waiting, NoFill, Ready };
enum class UnityFinishState { Error, Skipped, Completed };
enum class UnityAdsError {
  NotInitialized,
  InitializeFailed,
  InvalidArgument,
  VideoPlayerError,
  ShowError,
  InternalError
};

class UnityAdsListener {
 public:
  virtual ~UnityAdsListener() = default;
  virtual void unityAdsDidClick(const std::string& placement) = 0;
  virtual void unityAdsPlacementStateChanged(const std::string& placement,
                                             UnityPlacementState oldState,
                                             UnityPlacementState newState) = 0;
  virtual void unityAdsReady(const std::string& placement) = 0;
  virtual void unityAdsDidError(UnityAdsError error, const std::string& message) = 0;
  virtual void unityAdsDidStart(const std::string& placement) = 0;
  virtual void unityAdsDidFinish(const std::string& placement, UnityFinishState state) = 0;
};

class UnityAds {
 public:
  virtual ~UnityAds() = default;
  virtual void init() = 0;
  virtual void setListener(UnityAdsListener* listener) = 0;
  virtual bool isReady(const std::string& placement) = 0;
  virtual void show(const std::string& placement) = 0;
};

// The plug-ins of this run. Until the host installs its own, both are inert: nothing is ever
// available or ready, and no callback ever comes (as on a device without the SDKs).
AdMob& adMob();
UnityAds& unityAds();
// The host keeps ownership; null restores the inert plug-in.
void setAdMob(AdMob* plugin);
void setUnityAds(UnityAds* plugin);

}  // namespace eng::ads

#pragma once
// The ad plug-in layer: one object for AdMob and one for Unity Ads, as the game sees them. On a
// device the host installs objects backed by the networks' SDKs; on the desktop and in tests the
// simulated ones (simulated_ads.h). Every call is made on the main thread, and every listener
// callback arrives on the main thread, later than the call that caused it (never from inside it).
//
// Every network must be told who its audience is before it is started or asked for an ad: the
// plug-ins reached through adMob() and unityAds() refuse init and every request until
// setAudience has been called on them.

#include <optional>
#include <string>
#include <string_view>

namespace eng::ads {

// The most mature ad content a network may show, lowest first (the ratings of the networks'
// own settings: general audiences, parental guidance, teen, mature).
enum class AdContentRating { G, PG, T, MA };

// Who the ads are for, as each network's SDK asks to be told before its first request.
struct AdAudience {
  bool childDirected = false;        // every request is treated as directed at children
  bool underAgeOfConsent = false;    // the user is below the age of consent for their data
  bool nonPersonalisedOnly = false;  // no ads chosen from the user's profile or behaviour
  AdContentRating maxContentRating = AdContentRating::MA;

  bool operator==(const AdAudience&) const = default;
};

// The audience of an app for young children: every child setting, the lowest content rating.
inline constexpr AdAudience kChildAudience{true, true, true, AdContentRating::G};

// The text form handed to the host activity's networks (one Java string):
// "childDirected=1 underAgeOfConsent=1 nonPersonalised=1 maxContentRating=G".
std::string audienceText(const AdAudience& audience);
// Reads that form back (every member must be there once); nullopt for anything else.
std::optional<AdAudience> parseAudienceText(std::string_view text);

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
  // Who the ads are for; given before init and before any request.
  virtual void setAudience(const AdAudience& audience) = 0;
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
  // Who the ads are for; given before init and before any request.
  virtual void setAudience(const AdAudience& audience) = 0;
  virtual void init() = 0;
  virtual void setListener(UnityAdsListener* listener) = 0;
  virtual bool isReady(const std::string& placement) = 0;
  virtual void show(const std::string& placement) = 0;
};

// The plug-ins of this run. Until the host installs its own, both are inert: nothing is ever
// available or ready, and no callback ever comes (as on a device without the SDKs). Calls go
// through a guard: until setAudience has been called, init and every request (cache, show,
// isAvailable, isReady) are refused with a log line and never reach the plug-in (isAvailable
// and isReady answer false).
AdMob& adMob();
UnityAds& unityAds();
// The host keeps ownership; null restores the inert plug-in. A newly installed plug-in has
// been told no audience yet.
void setAdMob(AdMob* plugin);
void setUnityAds(UnityAds* plugin);
// The audience the installed plug-in was given, or nothing before setAudience.
std::optional<AdAudience> adMobAudience();
std::optional<AdAudience> unityAdsAudience();

}  // namespace eng::ads

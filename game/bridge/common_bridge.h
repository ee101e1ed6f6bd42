#pragma once
// The one place through which game code asks the host activity for platform services (exit
// dialog, loading indicator, share sheet, network check), opens the store page and the support
// mail, offers and removes the rate-us popup and starts the ad layer. Main thread only; the
// host's own calls into the game arrive through game/bridge/host_callbacks.h.

#include <string>

#include "engine/scene/scene.h"

// The rate-us popup is on screen, or was removed less than kReviewUnblockDelaySeconds ago;
// scenes below it ignore touches and route the back key to Remove_ReviewPopUP.
extern bool isReviewRunning;
// A screenshot share is in progress; cleared when the host reports that sharing has finished.
extern bool isShareRunning;
// JNI class path of the host activity (slash-separated); the build setting by default.
extern const char* AppActivityClassName;

class CommanBridge : public eng::Layer {
 public:
  // Touches and the back key stay blocked this long after the popup has gone, so the tap that
  // closed it cannot act on the scene below.
  static constexpr float kReviewUnblockDelaySeconds = 0.3f;
  static constexpr int kRatePopupZ = 5000;
  static constexpr const char* kRatePopupName = "RatePopup";

  // Created on first use, never destroyed. Never added to a scene.
  static CommanBridge* getInstance();

  bool init() override { return true; }

  // --- host activity ---
  void showExitDialog();
  void showLoadingBar();
  void openShareSheet(const char* path);
  void shareDone();
  // True only when the host's network check is found and answers true.
  bool isInternetConnected();

  // --- rate-us popup ---
  // Shows the popup in the running scene unless the player has rated already or is offline.
  void showReviewPopUp();
  // Removes the popup now; isReviewRunning goes false kReviewUnblockDelaySeconds later.
  void Remove_ReviewPopUP();
  // Opens the store page; on success closes the popup for good.
  void giveRate();
  // Opens a mail to the support address, or the store page without a mail app; on success
  // closes the popup for good.
  void contactUs();

  // --- the host's audio focus ---
  void volumeOn();
  void volumeOff();

  // --- the ad layer, started once by the splash ---
  void initZomlet();
  void loadZomlet();

  // --- what the composition hands over: the bridge knows neither the menus nor the ads ---
  // Builds the rate-us popup that showReviewPopUp shows (null when it cannot be built).
  using PopupFactory = eng::Ref<eng::Layer> (*)();
  void setReviewPopUp(PopupFactory make) { makeReviewPopUp_ = make; }
  // The ad layer's two start-up steps, called by initZomlet and loadZomlet.
  struct AdLayerStart {
    void (*init)() = nullptr;
    void (*load)() = nullptr;
  };
  void setAdLayer(AdLayerStart start) { adLayer_ = start; }

  // The store details page and the support mail as opened by giveRate and contactUs.
  static std::string storeDetailsUrl();
  static std::string supportMailUrl();

 private:
  CommanBridge() = default;
  // The popup leaves the running scene and, after a successful rate or contact, is never
  // offered again.
  void closeReviewForGood();

  PopupFactory makeReviewPopUp_ = nullptr;
  AdLayerStart adLayer_;
};

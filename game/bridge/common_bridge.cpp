#include "game/bridge/common_bridge.h"

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/app/app_delegate.h"
#include "game/app/settings_keys.h"
#include "game/bridge/build_settings.h"

bool isReviewRunning = false;
bool isShareRunning = false;
const char* AppActivityClassName = build_settings::kAppActivityClassName;

namespace {

constexpr const char* kLogTag = "bridge";

constexpr const char* kShowExitPop = "showExitPop";
constexpr const char* kShowLoadingBar = "showLoadingBar";
constexpr const char* kSharePhoto = "sharePhoto";
constexpr const char* kIsConnected = "isConnected";

constexpr const char* kMailSubjectSuffix = " Review";
constexpr const char* kMailBody = "Write us your valuable review";

// RFC 3986 percent-encoding of everything but the unreserved characters and `keep`.
std::string percentEncode(std::string_view text, std::string_view keep = {}) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~';
    if (unreserved || keep.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

void logHostMethodMissing(const char* method) {
  eng::logf(kLogTag, "host method %s not found on %s; skipped", method, AppActivityClassName);
}

}  // namespace

CommanBridge* CommanBridge::getInstance() {
  static CommanBridge* const instance = [] {
    auto* bridge = new CommanBridge();
    bridge->retain();  // the process keeps it
    bridge->init();
    return bridge;
  }();
  return instance;
}

void CommanBridge::showExitDialog() {
  if (!eng::engine().hostMethods().callVoid(AppActivityClassName, kShowExitPop,
                                            eng::kHostVoidSignature)) {
    logHostMethodMissing(kShowExitPop);
  }
}

void CommanBridge::showLoadingBar() {
  if (!eng::engine().hostMethods().callVoid(AppActivityClassName, kShowLoadingBar,
                                            eng::kHostVoidSignature)) {
    logHostMethodMissing(kShowLoadingBar);
  }
}

void CommanBridge::openShareSheet(const char* path) {
  if (path == nullptr) {
    eng::logLine(kLogTag, "share sheet asked without a file; skipped");
    return;
  }
  if (!eng::engine().hostMethods().callVoidWithString(AppActivityClassName, kSharePhoto,
                                                      eng::kHostStringArgSignature, path)) {
    logHostMethodMissing(kSharePhoto);
  }
}

void CommanBridge::shareDone() {
  isShareRunning = false;
}

bool CommanBridge::isInternetConnected() {
  const std::optional<bool> connected = eng::engine().hostMethods().callBool(
      AppActivityClassName, kIsConnected, eng::kHostBoolSignature);
  if (!connected)
    logHostMethodMissing(kIsConnected);
  return connected.value_or(false);
}

void CommanBridge::showReviewPopUp() {
  if (eng::engine().settings().getInt(keys::kIsReviewCancle) != keys::kReviewMayAsk)
    return;
  if (!isInternetConnected())
    return;
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (scene == nullptr) {
    eng::logLine(kLogTag, "no running scene for the rate-us popup");
    return;
  }
  if (!makeReviewPopUp_) {
    eng::logLine(kLogTag, "no rate-us popup in this build");
    return;
  }
  eng::Ref<eng::Layer> popup = makeReviewPopUp_();
  if (!popup)
    return;
  scene->addChild(popup, kRatePopupZ, kRatePopupName);
}

void CommanBridge::Remove_ReviewPopUP() {
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (scene == nullptr) {
    isReviewRunning = false;  // nothing on screen to block
    return;
  }
  scene->runAction(eng::Sequence::create({
      eng::DelayTime::create(kReviewUnblockDelaySeconds),
      eng::CallFunc::create([] { isReviewRunning = false; }),
  }));
  scene->removeChildByName(kRatePopupName, true);
}

void CommanBridge::closeReviewForGood() {
  Remove_ReviewPopUP();
  eng::SettingsStore& store = eng::engine().settings();
  store.setInt(keys::kIsReviewCancle, keys::kReviewDone);
  store.flush();
}

void CommanBridge::giveRate() {
  if (!eng::engine().urlOpener().open(storeDetailsUrl()))
    return;
  closeReviewForGood();
}

void CommanBridge::contactUs() {
  eng::UrlOpener& opener = eng::engine().urlOpener();
  // Without a mail app the store page is the next best place for a review.
  if (!opener.open(supportMailUrl()) && !opener.open(storeDetailsUrl()))
    return;
  closeReviewForGood();
}

void CommanBridge::volumeOn() {
  AppDelegate::hostVolumeOn();
}

void CommanBridge::volumeOff() {
  AppDelegate::hostVolumeOff();
}

void CommanBridge::initZomlet() {
  if (adLayer_.init)
    adLayer_.init();
  else
    eng::logLine(kLogTag, "initZomlet: no ad layer handed over");
}

void CommanBridge::loadZomlet() {
  if (adLayer_.load)
    adLayer_.load();
  else
    eng::logLine(kLogTag, "loadZomlet: no ad layer handed over");
}

std::string CommanBridge::storeDetailsUrl() {
  return build_settings::kStoreDetailsUrl;
}

std::string CommanBridge::supportMailUrl() {
  // A standard mailto URL: the address is the path, header values are percent-encoded.
  return "mailto:" + percentEncode(build_settings::kSupportEmail, "@+") + "?cc=&subject=" +
         percentEncode(std::string(build_settings::kDisplayName) + kMailSubjectSuffix) +
         "&body=" + percentEncode(kMailBody);
}

/*
 * Gives the Java host a way into AdNetwork: its callbacks report a failed banner, the height a
 * banner takes or how a rewarded ad ended, and the singleton then continues the matching walk or
 * rescales the scene. The callbacks touch no AdNetwork state themselves but post a closure, since
 * the singleton belongs to the main thread. adNativeMethods() supplies the table that binds the
 * Java names to these functions.
 */
#include "game/ads/ad_natives.h"

#include <jni.h>

#include "engine/scene/director.h"
#include "game/ads/ad_build_settings.h"
#include "game/ads/ad_network.h"

namespace {

// The singleton is looked up when the closure runs, not when it is posted, so a first call creates
// it on the main thread. The callers' lambdas must capture nothing, or they would not convert to
// this function pointer.
void onMainThread(void (*effect)(AdNetwork&)) {
  eng::Director::instance().mainQueue().post([effect] { effect(*AdNetwork::getInstance()); });
}

void JNICALL failedToLoadBanner(JNIEnv*, jclass) {
  onMainThread([](AdNetwork& ads) { ads.showBannerAdWithSequence(); });
}

void JNICALL resetviewscale(JNIEnv*, jclass, jfloat heightPixels) {
  const float height = heightPixels;
  eng::Director::instance().mainQueue().post([height] {
    // The window height is read on the main thread, where it is kept.
    if (const std::optional<float> ratio = AdNetwork::ratioForBanner(height))
      AdNetwork::getInstance()->setViewScaleRatio(*ratio, 2);
  });
}

void JNICALL resetviewscale1(JNIEnv*, jclass) {
  onMainThread([](AdNetwork& ads) { ads.setViewScaleRatio(1.0f, 2); });
}

void JNICALL rewardAdSuccessCallback(JNIEnv*, jclass) {
  onMainThread([](AdNetwork& ads) { ads.rewardAdSuccess(); });
}

void JNICALL rewardAdFailedCallback(JNIEnv*, jclass) {
  onMainThread([](AdNetwork& ads) { ads.showRewardAdWithSequence(); });
}

jstring JNICALL initScaleVal(JNIEnv* env, jclass) {
  return env->NewStringUTF(ad_build_settings::kAppLovinSdkKey);
}

jstring JNICALL initStartApp(JNIEnv* env, jclass) {
  return env->NewStringUTF(ad_build_settings::kStartAppAppId);
}

template <class F>
void* fn(F* function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

std::vector<eng::JniNativeMethod> adNativeMethods() {
  // Name and signature must both match the Java declaration, or registration fails.
  return {
      {"failedToLoadBanner", ads::kNativeVoidSignature, fn(&failedToLoadBanner)},
      {"resetviewscale", ads::kNativeFloatSignature, fn(&resetviewscale)},
      {"resetviewscale1", ads::kNativeVoidSignature, fn(&resetviewscale1)},
      {"rewardAdSuccessCallback", ads::kNativeVoidSignature, fn(&rewardAdSuccessCallback)},
      {"rewardAdFailedCallback", ads::kNativeVoidSignature, fn(&rewardAdFailedCallback)},
      {"initScaleVal", ads::kNativeStringResultSignature, fn(&initScaleVal)},
      {"initStartApp", ads::kNativeStringResultSignature, fn(&initStartApp)},
  };
}

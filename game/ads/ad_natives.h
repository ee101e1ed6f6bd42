#pragma once
// The native methods of the host activity that belong to the ad layer, for the bridge's
// JNI_OnLoad to register. The host may call them on any thread: each hands its effect to the
// main-thread queue, where it runs at the start of the next frame. initScaleVal and
// initStartApp answer at once with the build's SDK identifiers.

#include <vector>

#include "engine/platform/jni/jni_natives.h"

namespace ads {

// JNI signatures of the exports.
inline constexpr const char* kNativeVoidSignature = "()V";
inline constexpr const char* kNativeFloatSignature = "(F)V";
inline constexpr const char* kNativeStringResultSignature = "()Ljava/lang/String;";

}  // namespace ads

// failedToLoadBanner, resetviewscale(float pixels), resetviewscale1, rewardAdSuccessCallback,
// rewardAdFailedCallback, initScaleVal, initStartApp.
std::vector<eng::JniNativeMethod> adNativeMethods();

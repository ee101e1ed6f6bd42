#include "game/bridge/host_callbacks.h"

#include "engine/scene/director.h"
#include "game/bridge/common_bridge.h"

namespace bridge {
namespace {

constexpr const char* kVoidSignature = "()V";

// The singleton is a node: it is made and used on the main thread only.
void postToBridge(void (CommanBridge::*operation)()) {
  // getInstance is called inside the lambda, not here, so even the first use creates the bridge on
  // the main thread. Only the method pointer is captured.
  eng::Director::instance().mainQueue().post(
      [operation] { (CommanBridge::getInstance()->*operation)(); });
}

}  // namespace

void postVolumeOff() {
  postToBridge(&CommanBridge::volumeOff);
}

void postVolumeOn() {
  postToBridge(&CommanBridge::volumeOn);
}

void postShareDone() {
  postToBridge(&CommanBridge::shareDone);
}

void JNICALL nativeVolumeOff(JNIEnv*, jobject) {
  postVolumeOff();
}

void JNICALL nativeVolumeOn(JNIEnv*, jobject) {
  postVolumeOn();
}

void JNICALL nativeSaveShareCallback(JNIEnv*, jobject) {
  postShareDone();
}

std::vector<eng::JniNativeMethod> bridgeNativeMethods() {
  // The cast to void* removes type checking, so name, signature and function must be kept in
  // agreement by hand.
  return {
      {"volumeOff", kVoidSignature, reinterpret_cast<void*>(&nativeVolumeOff)},
      {"volumeOn", kVoidSignature, reinterpret_cast<void*>(&nativeVolumeOn)},
      {"saveShareCallback", kVoidSignature, reinterpret_cast<void*>(&nativeSaveShareCallback)},
  };
}

}  // namespace bridge

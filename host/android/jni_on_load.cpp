// Entry of the Android library: keeps the VM for the host-method lookups, caches the host
// activity's class while this thread can still see the app's classes (later native threads
// only see the system classes), and registers every native method the activity declares.
#include <jni.h>

#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/platform/jni/jni_env.h"
#include "engine/platform/jni/jni_host_methods.h"
#include "game/ads/ad_natives.h"
#include "game/bridge/common_bridge.h"
#include "game/bridge/host_callbacks.h"

namespace {

constexpr const char* kLogTag = "jni";

eng::JniHostMethods& activityMethods() {
  static eng::JniHostMethods methods;
  return methods;
}

std::vector<eng::JniNativeMethod> allNativeMethods() {
  std::vector<eng::JniNativeMethod> methods = bridge::bridgeNativeMethods();
  for (const eng::JniNativeMethod& method : adNativeMethods())
    methods.push_back(method);
  return methods;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  eng::JniHostMethods& methods = activityMethods();
  methods.setJavaVm(vm);
  // Without the class the library still loads: every host method then counts as not found.
  if (!methods.cacheClass(AppActivityClassName)) {
    eng::logf(kLogTag, "host activity class %s not found", AppActivityClassName);
  } else if (!methods.registerNatives(AppActivityClassName, allNativeMethods())) {
    eng::logf(kLogTag, "not every native method of %s could be registered", AppActivityClassName);
  }
  eng::engine().setHostMethods(&methods);
  return eng::kJniVersion;
}

#pragma once
// Host methods reached over JNI: static methods of a Java class. Set the VM (from JNI_OnLoad, or
// after creating one) and cache the host class once from a thread that can see the app's classes
// (JNI_OnLoad runs on one): a native thread looking a class up by name only sees the system
// classes. Calls may come from any thread; a thread the VM does not know is attached for the rest
// of its life. Thread-safe.
//
// In the Android library:
//   jint JNI_OnLoad(JavaVM* vm, void*) {
//     hostMethods.setJavaVm(vm);
//     hostMethods.cacheClass(kActivityClass);
//     hostMethods.registerNatives(kActivityClass, kNativeMethodTable);
//     return eng::kJniVersion;
//   }
// A test that creates its own VM does the same right after JNI_CreateJavaVM.

#include <jni.h>

#include <atomic>
#include <map>
#include <mutex>
#include <span>
#include <string>

#include "engine/platform/host_methods.h"
#include "engine/platform/jni/jni_natives.h"

namespace eng {

class JniHostMethods final : public HostMethods {
 public:
  explicit JniHostMethods(JavaVM* vm = nullptr);
  // Deletes the cached class references if the calling thread is still attached to a live VM;
  // otherwise they go with the VM.
  ~JniHostMethods() override;
  JniHostMethods(const JniHostMethods&) = delete;
  JniHostMethods& operator=(const JniHostMethods&) = delete;

  void setJavaVm(JavaVM* vm) { vm_.store(vm); }
  JavaVM* javaVm() const { return vm_.load(); }

  // Looks the class up on the calling thread and keeps a global reference to it; later calls on
  // that class use it from any thread. Returns whether the class was found (or already cached).
  bool cacheClass(std::string_view className);
  // Registers native methods on the class (cached first if needed); see registerNativeMethods.
  bool registerNatives(std::string_view className, std::span<const JniNativeMethod> methods);

  // A class that was not cached is looked up by name for the call and released after it. A Java
  // exception thrown by the called method is logged and cleared; the call still counts as made
  // (and a boolean method that threw answers false).
  bool callVoid(std::string_view className, std::string_view methodName,
                std::string_view signature) override;
  bool callVoidWithString(std::string_view className, std::string_view methodName,
                          std::string_view signature, const std::string& arg) override;
  std::optional<bool> callBool(std::string_view className, std::string_view methodName,
                               std::string_view signature) override;

 private:
  std::optional<bool> call(HostMethodKind kind, std::string_view className,
                           std::string_view methodName, std::string_view signature,
                           const std::string* arg);
  jclass cachedClass(const std::string& className) const;

  std::atomic<JavaVM*> vm_;
  mutable std::mutex mutex_;
  std::map<std::string, jclass, std::less<>> classes_;  // global references
};

}  // namespace eng

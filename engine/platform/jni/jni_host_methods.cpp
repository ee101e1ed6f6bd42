/*
 * Calls static Java methods by class, name and signature, and keeps global references to classes
 * that were cached beforehand. The three public call methods funnel into call(), which checks the
 * signature, gets the thread's environment, resolves class and method, makes the call and clears
 * any exception it raised. An empty optional from call() means the method was not called; a filled
 * one means it was, even if it threw. The mutex guards only the class map and is not held during
 * JNI calls.
 */
#include "engine/platform/jni/jni_host_methods.h"

#include "engine/core/log.h"
#include "engine/platform/jni/jni_env.h"

namespace eng {
namespace {

constexpr std::string_view kLogTag = "jni";

std::string describe(std::string_view className, std::string_view methodName,
                     std::string_view signature) {
  std::string text(className);
  text.append(".").append(methodName).append(signature);
  return text;
}

}  // namespace

JniHostMethods::JniHostMethods(JavaVM* vm) : vm_(vm) {}

JniHostMethods::~JniHostMethods() {
  JavaVM* vm = vm_.load();
  if (!vm || classes_.empty())
    return;
  void* env = nullptr;
  // Asks for the environment directly instead of through jniEnvForThisThread, so that destruction
  // does not attach a thread. The map is read without the lock, so no other thread may still be
  // using this object.
  if (vm->GetEnv(&env, kJniVersion) != JNI_OK)
    return;
  for (auto& [name, cls] : classes_)
    static_cast<JNIEnv*>(env)->DeleteGlobalRef(cls);
}

// The reference remains usable after the lock is released, because entries are not replaced or
// removed before the destructor runs. Null means the class was not cached.
jclass JniHostMethods::cachedClass(const std::string& className) const {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(className);
  return it == classes_.end() ? nullptr : it->second;
}

bool JniHostMethods::cacheClass(std::string_view className) {
  std::string name(className);
  if (cachedClass(name))
    return true;
  JNIEnv* env = jniEnvForThisThread(vm_.load());
  if (!env)
    return false;
  JniLocalRef<jclass> local(env, env->FindClass(name.c_str()));
  if (!local) {
    jniClearException(env);
    logLine(kLogTag, "class not found: " + name);
    return false;
  }
  // A local reference is valid only on this thread and for a limited time; the global one can be
  // stored and used from other threads.
  auto global = static_cast<jclass>(env->NewGlobalRef(local.get()));
  if (!global) {
    jniClearException(env);
    logLine(kLogTag, "could not keep a reference to class " + name);
    return false;
  }
  std::lock_guard lock(mutex_);
  // emplace keeps an existing entry, so a jclass that cachedClass() has already handed out stays
  // valid when two threads cache the same class.
  auto [it, inserted] = classes_.emplace(std::move(name), global);
  if (!inserted)
    env->DeleteGlobalRef(global);  // another thread cached it meanwhile
  return true;
}

bool JniHostMethods::registerNatives(std::string_view className,
                                     std::span<const JniNativeMethod> methods) {
  if (!cacheClass(className))
    return false;
  JNIEnv* env = jniEnvForThisThread(vm_.load());
  if (!env)
    return false;
  // cachedClass() cannot return null here, since cacheClass() succeeded and entries stay in the
  // map.
  return registerNativeMethods(env, cachedClass(std::string(className)), methods);
}

std::optional<bool> JniHostMethods::call(HostMethodKind kind, std::string_view className,
                                         std::string_view methodName, std::string_view signature,
                                         const std::string* arg) {
  if (!hostSignatureFits(kind, signature)) {
    logLine(kLogTag,
            "signature does not fit the call: " + describe(className, methodName, signature));
    return std::nullopt;
  }
  JNIEnv* env = jniEnvForThisThread(vm_.load());
  if (!env)
    return std::nullopt;
  if (env->ExceptionCheck()) {
    // No JNI call is allowed with an exception pending; it belongs to whoever raised it.
    logLine(kLogTag, "skipped " + describe(className, methodName, signature) +
                         ": a Java exception is pending");
    return std::nullopt;
  }

  std::string name(className);
  jclass cls = cachedClass(name);
  // Stays empty when the class is cached, so the shared global reference is not released here.
  // Otherwise it owns the local reference and, being declared at function level, keeps cls valid
  // until the call is finished.
  JniLocalRef<jclass> looked(env, cls ? nullptr : env->FindClass(name.c_str()));
  if (!cls) {
    if (!looked) {
      jniClearException(env);
      logLine(kLogTag, "host class not found: " + name);
      return std::nullopt;
    }
    cls = looked.get();
  }

  // JNI takes null-terminated strings, which a string_view does not promise, hence the copies.
  std::string method(methodName);
  std::string sig(signature);
  jmethodID id = env->GetStaticMethodID(cls, method.c_str(), sig.c_str());
  if (!id) {
    // A failed lookup leaves a Java exception pending. If it stayed, the next call on this thread
    // would be skipped by the check above.
    jniClearException(env);
    logLine(kLogTag, "host method not found: " + describe(className, methodName, signature));
    return std::nullopt;
  }

  // The void kinds return this false as well; their callers look only at whether the optional has
  // a value.
  bool answer = false;
  switch (kind) {
    case HostMethodKind::Void:
      env->CallStaticVoidMethod(cls, id);
      break;
    case HostMethodKind::VoidWithString: {
      // NewStringUTF expects modified UTF-8 and would garble NULs and characters beyond the
      // basic plane, so the text goes over as UTF-16.
      auto units = utf8ToUtf16(*arg);
      JniLocalRef<jstring> text(
          env, units ? env->NewString(reinterpret_cast<const jchar*>(units->data()),
                                      static_cast<jsize>(units->size()))
                     : nullptr);
      // Covers two failures: text that is not valid UTF-8, where NewString was not tried, and a
      // NewString that returned null. Either way the Java method is not called.
      if (!text) {
        jniClearException(env);
        logLine(kLogTag, "could not pass the argument to " +
                             describe(className, methodName, signature) +
                             (units ? "" : ": not valid UTF-8"));
        return std::nullopt;
      }
      env->CallStaticVoidMethod(cls, id, text.get());
      break;
    }
    case HostMethodKind::Bool:
      answer = env->CallStaticBooleanMethod(cls, id) == JNI_TRUE;
      break;
  }
  // The value returned by a call that threw means nothing, so it is replaced by false. The result
  // is still filled in, because the method was reached.
  if (jniClearException(env, /*describe=*/true)) {
    logLine(kLogTag, "host method threw: " + describe(className, methodName, signature));
    answer = false;
  }
  return answer;
}

bool JniHostMethods::callVoid(std::string_view className, std::string_view methodName,
                              std::string_view signature) {
  // has_value() is what counts: call() yields a filled optional containing false for a successful
  // void call, so testing the contained value would report failure.
  return call(HostMethodKind::Void, className, methodName, signature, nullptr).has_value();
}

bool JniHostMethods::callVoidWithString(std::string_view className, std::string_view methodName,
                                        std::string_view signature, const std::string& arg) {
  return call(HostMethodKind::VoidWithString, className, methodName, signature, &arg).has_value();
}

std::optional<bool> JniHostMethods::callBool(std::string_view className,
                                             std::string_view methodName,
                                             std::string_view signature) {
  return call(HostMethodKind::Bool, className, methodName, signature, nullptr);
}

}  // namespace eng

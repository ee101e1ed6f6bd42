#pragma once
// The JNI environment of the calling thread, and a guard for local references.

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace eng {

// JNI version asked for everywhere; the highest Android offers.
inline constexpr jint kJniVersion = JNI_VERSION_1_6;
// Name under which the VM lists native threads attached by jniEnvForThisThread.
inline constexpr const char* kAttachedThreadName = "native-host-call";

// The calling thread's environment. A thread the VM does not know yet is attached as a daemon
// (it never holds up the VM's shutdown) and detached when the thread ends. Returns nullptr (and
// logs) when `vm` is null or the thread cannot be attached. The VM must outlive threads it
// attached this way.
JNIEnv* jniEnvForThisThread(JavaVM* vm);

// Deletes a local reference when it goes out of scope. A native thread attached by us has no
// Java frame to pop, so every local reference it makes must be released explicitly.
template <typename T>
class JniLocalRef {
 public:
  JniLocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  JniLocalRef(JniLocalRef&& other) noexcept
      : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  JniLocalRef(const JniLocalRef&) = delete;
  JniLocalRef& operator=(const JniLocalRef&) = delete;
  JniLocalRef& operator=(JniLocalRef&&) = delete;
  ~JniLocalRef() {
    if (ref_)
      env_->DeleteLocalRef(ref_);
  }

  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  T ref_;
};

// Clears a pending Java exception; returns whether there was one. With `describe` the exception
// and its stack trace go to the VM's standard error first.
bool jniClearException(JNIEnv* env, bool describe = false);

// UTF-8 to the UTF-16 units Java strings are made of; nullopt for malformed input (overlong
// forms, surrogates, truncated sequences).
std::optional<std::u16string> utf8ToUtf16(std::string_view text);

}  // namespace eng

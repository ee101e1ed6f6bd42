/*
 * Gives native threads a usable JNI environment and supplies two helpers for code that calls Java.
 * A detached thread is attached on first use and marked in a thread-local object, whose destructor
 * detaches it when the thread ends. The helpers clear pending exceptions and strictly convert
 * UTF-8 to UTF-16.
 */
#include "engine/platform/jni/jni_env.h"

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr const char* kLogTag = "jni";

// Detaches the thread at its end if we attached it.
struct AttachedThread {
  // Stays null on threads that were already attached, so their end does not trigger a detach here.
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm)
      vm->DetachCurrentThread();
  }
};
thread_local AttachedThread attachedThread;

}  // namespace

JNIEnv* jniEnvForThisThread(JavaVM* vm) {
  if (!vm) {
    logf(kLogTag, "no Java VM");
    return nullptr;
  }
  void* env = nullptr;
  jint status = vm->GetEnv(&env, kJniVersion);
  if (status == JNI_OK)
    return static_cast<JNIEnv*>(env);
  // JNI_EDETACHED is the one failure that attaching can cure; others, such as an unsupported
  // version, end here.
  if (status != JNI_EDETACHED) {
    logf(kLogTag, "GetEnv failed (%d)", static_cast<int>(status));
    return nullptr;
  }
  JavaVMAttachArgs args{};
  args.version = kJniVersion;
  args.name = const_cast<char*>(kAttachedThreadName);
  args.group = nullptr;
  JNIEnv* attached = nullptr;
#if defined(__ANDROID__)
  status = vm->AttachCurrentThreadAsDaemon(&attached, &args);
#else
  status = vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&attached), &args);
#endif
  if (status != JNI_OK || !attached) {
    logf(kLogTag, "could not attach the thread to the Java VM (%d)", static_cast<int>(status));
    return nullptr;
  }
  attachedThread.vm = vm;
  return attached;
}

bool jniClearException(JNIEnv* env, bool describe) {
  if (!env->ExceptionCheck())
    return false;
  if (describe)
    env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
  // Smallest code point each sequence length may carry; anything below is an overlong form.
  constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
  constexpr char32_t kLastCodePoint = 0x10FFFF;
  constexpr char32_t kFirstSurrogate = 0xD800;
  constexpr char32_t kLowSurrogate = 0xDC00;
  constexpr char32_t kLastSurrogate = 0xDFFF;
  constexpr char32_t kFirstSupplementary = 0x10000;
  std::u16string out;
  // UTF-16 never needs more units than UTF-8 needs bytes, so this capacity is enough for the whole
  // result.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    char32_t point = 0;
    if (byte < 0x80) {
      point = byte;
    } else if ((byte & 0xE0) == 0xC0) {
      extra = 1;
      point = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      extra = 2;
      point = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      extra = 3;
      point = byte & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + extra >= text.size())
      return std::nullopt;
    for (size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80)
        return std::nullopt;
      // Each continuation byte adds six bits. For E2 82 AC the lead byte gives 0x2, then 0x82,
      // then 0x20AC, the euro sign.
      point = (point << 6) | (next & 0x3F);
    }
    // The shortest-form test catches C0 80, for instance: it decodes to 0, below the 0x80 minimum
    // for two bytes.
    if (point < kMinForLength[extra] || point > kLastCodePoint ||
        (point >= kFirstSurrogate && point <= kLastSurrogate)) {
      return std::nullopt;
    }
    if (point < kFirstSupplementary) {
      out.push_back(static_cast<char16_t>(point));
    } else {
      // Splits the 20-bit offset into two halves of ten bits. U+1F600 gives offset 0xF600, high
      // part 0x3D and low part 0x200, hence the pair D83D DE00.
      char32_t offset = point - kFirstSupplementary;
      out.push_back(static_cast<char16_t>(kFirstSurrogate + (offset >> 10)));
      out.push_back(static_cast<char16_t>(kLowSurrogate + (offset & 0x3FF)));
    }
    i += 1 + extra;
  }
  return out;
}

}  // namespace eng

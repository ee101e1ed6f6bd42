/*
 * Registers native methods with the VM from a table, and separately builds the symbol name the VM
 * would look up for one. Neither half keeps state between calls. Registration carries on past a
 * bad entry and folds the failures into one result, while name building gives up at the first part
 * that cannot be mangled.
 */
#include "engine/platform/jni/jni_natives.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/platform/jni/jni_env.h"

namespace eng {
namespace {

constexpr const char* kLogTag = "jni";

void appendUnit(std::string& out, char16_t unit) {
  char buffer[8];
  // "_0", four hex digits and the terminator take 7 of the 8 bytes. A unit of 0x00e9 gives
  // "_000e9".
  std::snprintf(buffer, sizeof buffer, "_0%04x", static_cast<unsigned>(unit));
  out += buffer;
}

// Mangles one part (a package or class name, or the method name); false if it cannot be one.
bool mangleInto(std::string& out, std::string_view part) {
  // Also catches leading, trailing and doubled slashes, since the split then passes an empty part.
  if (part.empty())
    return false;
  // Escapes are per UTF-16 unit, so a character outside the basic plane gives two of them, one for
  // each surrogate.
  auto units = utf8ToUtf16(part);
  if (!units)
    return false;
  for (char16_t unit : *units) {
    bool alnum = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                 (unit >= u'0' && unit <= u'9');
    if (alnum) {
      out += static_cast<char>(unit);
    } else if (unit == u'_') {
      out += "_1";
    } else if (unit == u';') {
      out += "_2";
    } else if (unit == u'[') {
      out += "_3";
    } else if (unit == u'/' || unit == u'.') {
      return false;  // separators are handled by the caller; a dot cannot appear in a binary name
    } else {
      appendUnit(out, unit);
    }
  }
  return true;
}

}  // namespace

bool registerNativeMethods(JNIEnv* env, jclass cls, std::span<const JniNativeMethod> methods) {
  if (!env || !cls) {
    logf(kLogTag, "cannot register native methods: no environment or class");
    return false;
  }
  bool all = true;
  for (const JniNativeMethod& method : methods) {
    JNINativeMethod entry{const_cast<char*>(method.name), const_cast<char*>(method.signature),
                          method.function};
    if (!method.name || !method.signature || !method.function ||
        env->RegisterNatives(cls, &entry, 1) != JNI_OK) {
      // A failed RegisterNatives can leave an exception pending, which must be cleared before the
      // next entry calls into the VM.
      jniClearException(env);
      logf(kLogTag, "could not register native method %s%s", method.name ? method.name : "(null)",
           method.signature ? method.signature : "(null)");
      all = false;
    }
  }
  return all;
}

std::string jniExportName(std::string_view classPath, std::string_view methodName) {
  std::string out = "Java_";
  size_t start = 0;
  while (true) {
    size_t slash = classPath.find('/', start);
    std::string_view part = classPath.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // "org/App" with method "run" grows as "Java_org", "Java_org_App", then "Java_org_App_run".
    if (!mangleInto(out, part))
      return {};
    if (slash == std::string_view::npos)
      break;
    out += '_';
    start = slash + 1;
  }
  out += '_';
  if (!mangleInto(out, methodName))
    return {};
  return out;
}

}  // namespace eng

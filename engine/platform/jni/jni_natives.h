#pragma once
// Native methods handed to the VM from a table (JNI_OnLoad, tests), and the standard export name
// of a native method. The VM does not look up Java_... symbols in an executable, so an embedded
// VM only ever sees native methods registered this way.

#include <jni.h>

#include <span>
#include <string>
#include <string_view>

namespace eng {

struct JniNativeMethod {
  const char* name;       // "volumeOff"
  const char* signature;  // "()V"
  void* function;         // a function taking (JNIEnv*, jclass, ...) matching the signature
};

// Registers each method on `cls` one at a time, so one bad entry (a name the class does not
// declare native, a wrong signature) leaves the others registered. Returns whether all were
// registered; failures are logged and leave no pending exception.
bool registerNativeMethods(JNIEnv* env, jclass cls, std::span<const JniNativeMethod> methods);

// The symbol the VM looks for when a class loaded with System.loadLibrary resolves a native
// method: "Java_" + mangled class path + "_" + mangled method name, where '/' separates and
// '_' -> "_1", ';' -> "_2", '[' -> "_3", other characters outside [A-Za-z0-9] -> "_0xxxx" (UTF-16
// code unit, lower-case hex). `classPath` is slash-separated ("org/example/AppActivity").
// Returns an empty string for input that cannot name a class or method (empty parts, invalid
// UTF-8, dots).
std::string jniExportName(std::string_view classPath, std::string_view methodName);

}  // namespace eng

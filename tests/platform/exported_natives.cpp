// A native method under its standard export name, written by hand, for the VM to resolve when
// the library is loaded: proves that jniExportName gives the name the VM looks for.
#include <jni.h>

// Answer of the probe, checked by the test.
constexpr jint kProbeAnswer = 42;

extern "C" JNIEXPORT jint JNICALL Java_org_example_AppActivity_exported_1probe_00024x(JNIEnv*,
                                                                                      jclass) {
  return kProbeAnswer;
}

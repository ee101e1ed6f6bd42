#pragma once
// The host's calls into the game: mute, unmute and share finished. They may come on any thread
// (the host's own, a JNI thread, a script of the desktop host); each only queues its effect for
// the engine's main thread, where it runs at the start of the next frame, in the order the
// calls were made.

#include <jni.h>

#include <vector>

#include "engine/platform/jni/jni_natives.h"

namespace bridge {

// Thread-safe.
void postVolumeOff();
void postVolumeOn();
void postShareDone();

// The native methods of the host activity class, as the VM calls them (static or instance
// natives alike; the reference is not used).
void JNICALL nativeVolumeOff(JNIEnv* env, jobject classOrObject);
void JNICALL nativeVolumeOn(JNIEnv* env, jobject classOrObject);
void JNICALL nativeSaveShareCallback(JNIEnv* env, jobject classOrObject);

// The table of those natives ("volumeOff", "volumeOn", "saveShareCallback", all "()V") for
// RegisterNatives on AppActivityClassName.
std::vector<eng::JniNativeMethod> bridgeNativeMethods();

}  // namespace bridge

package org.example;

import java.util.ArrayList;
import java.util.List;

// Stands in for the host activity: static methods that record each call (name, argument, calling
// thread) for the test to read back over JNI, and native methods the test registers.
public final class AppActivity {
  private static final List<String> calls = new ArrayList<>();
  // Answer of isConnected; the test sets it over JNI.
  static boolean connected = false;

  private static void record(String name, String arg) {
    synchronized (calls) {
      calls.add(name + "|" + arg + "|" + Thread.currentThread().getName());
    }
  }

  // Everything recorded so far, oldest first, and forgets it.
  static String[] takeCalls() {
    synchronized (calls) {
      String[] out = calls.toArray(new String[0]);
      calls.clear();
      return out;
    }
  }

  // Live threads with this name, as the VM lists them.
  static int liveThreadsNamed(String name) {
    int count = 0;
    for (Thread thread : Thread.getAllStackTraces().keySet()) {
      if (thread.getName().equals(name)) ++count;
    }
    return count;
  }

  static void showExitPop() { record("showExitPop", ""); }
  static void showLoadingBar() { record("showLoadingBar", ""); }
  static void sharePhoto(String path) { record("sharePhoto", path); }
  static boolean isConnected() {
    record("isConnected", "");
    return connected;
  }
  static boolean showApplovinFullAd() {
    record("showApplovinFullAd", "");
    return true;
  }
  static boolean showStartAppFullAd() {
    record("showStartAppFullAd", "");
    return false;
  }
  static void appLovinBannerLoad() { record("appLovinBannerLoad", ""); }
  // Same name as a host method, different signature: a lookup with "()V" must not find it.
  static void showLoadingBar(String label) { record("showLoadingBar(String)", label); }

  static void throwingCall() {
    record("throwingCall", "");
    throw new IllegalStateException("host failure for the test");
  }
  static boolean throwingBool() {
    record("throwingBool", "");
    throw new IllegalStateException("host failure for the test");
  }

  // Not static: never reachable as a host method.
  void instanceOnly() { record("instanceOnly", ""); }

  // Implemented by the test through RegisterNatives.
  static native void volumeOff();
  static native void volumeOn();
  static native void saveShareCallback();
  static native void resetviewscale(float bannerHeightPixels);
  static native String initScaleVal();
  static native void probeNative();

  // Resolved by the VM under its standard export name from a library loaded here.
  static native int exported_probe$x();
  static int loadAndCallExported(String libraryPath) {
    System.load(libraryPath);
    return exported_probe$x();
  }

  // Calls the native methods from a Java thread of its own, as the host does, and waits for it.
  static void callNativesFromJavaThread() throws InterruptedException {
    Thread thread = new Thread(() -> {
      volumeOff();
      resetviewscale(90.5f);
      volumeOn();
      saveShareCallback();
      record("initScaleVal", initScaleVal());
    }, "host-caller");
    thread.start();
    thread.join();
  }
}

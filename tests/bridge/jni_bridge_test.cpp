// The bridge over a real JVM embedded in this process (one VM per process, so one binary): the
// Java stand-in of the host activity records what the game calls; its natives are the game's,
// registered right after the VM is made, and are called from Java threads. Also the Android
// library: its exports, and a separate JVM that loads it as the host activity does.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <thread>

#include "engine/app/engine.h"
#include "engine/platform/jni/jni_env.h"
#include "engine/platform/jni/jni_host_methods.h"
#include "engine/platform/jni/jni_natives.h"
#include "engine/scene/director.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/bridge/common_bridge.h"
#include "game/bridge/host_callbacks.h"
#include "tests/support/child_process.h"

namespace {

// A copy made at start-up, so the helpers below still reach the recording class after a test has
// pointed AppActivityClassName at another one.
const std::string kActivity = AppActivityClassName;

// The VM is made on the first call and its outcome is kept, a failure included, so later callers
// get the same null. A JNIEnv is valid only on its own thread, here the one that called first.
JNIEnv* mainEnv() {
  static JNIEnv* env = [] {
    // Has to outlive JNI_CreateJavaVM, as the first option points into its buffer.
    std::string classPath = std::string("-Djava.class.path=") + GLIMMORA_TEST_HOST_JAR;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},  // misuse of JNI aborts the test
        {const_cast<char*>("-Xrs"), nullptr},         // leave the process's signals alone
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+DisableAttachMechanism"), nullptr},
    };
    // Zeroing leaves ignoreUnrecognized false, so a VM that does not know one of the options
    // refuses to start instead of running without it.
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    JavaVM* vm = nullptr;
    JNIEnv* created = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK)
      return static_cast<JNIEnv*>(nullptr);
    return created;
  }();
  return env;
}

// The host methods as the Android library sets them up in JNI_OnLoad.
eng::JniHostMethods& activity() {
  // Never deleted, so no destructor runs against the VM at exit. The VM is handed over before the
  // class is looked up, and a failed EXPECT in here shows up only in the test that runs first.
  static eng::JniHostMethods* methods = [] {
    auto* m = new eng::JniHostMethods();
    JavaVM* vm = nullptr;
    mainEnv()->GetJavaVM(&vm);
    m->setJavaVm(vm);
    EXPECT_TRUE(m->cacheClass(kActivity));
    EXPECT_TRUE(m->registerNatives(kActivity, bridge::bridgeNativeMethods()));
    return m;
  }();
  return *methods;
}

// Most JNI calls are illegal while an exception is pending, so it is printed and cleared before
// the failure is recorded; the test then goes on.
void expectNoException(JNIEnv* env, const char* what) {
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << what << " threw";
  }
}

std::string javaString(JNIEnv* env, jstring text) {
  const char* chars = env->GetStringUTFChars(text, nullptr);
  std::string out = chars ? chars : "";
  // The copy is taken before the characters are released; null characters give an empty string and
  // leave nothing to release.
  if (chars)
    env->ReleaseStringUTFChars(text, chars);
  return out;
}

// "name|arg|thread" lines the Java side recorded, oldest first; forgets them.
std::vector<std::string> takeCalls(JNIEnv* env) {
  eng::JniLocalRef<jclass> cls(env, env->FindClass(kActivity.c_str()));
  jmethodID take = env->GetStaticMethodID(cls.get(), "takeCalls", "()[Ljava/lang/String;");
  eng::JniLocalRef<jobjectArray> array(
      env, static_cast<jobjectArray>(env->CallStaticObjectMethod(cls.get(), take)));
  // Clears an exception before GetArrayLength, which must not be called with one pending. A null
  // array ends the loop at once and gives an empty list.
  expectNoException(env, "takeCalls");
  std::vector<std::string> out;
  for (jsize i = 0; array && i < env->GetArrayLength(array.get()); ++i) {
    // Held for one pass only: this thread entered the VM from native code, so local references
    // would otherwise pile up instead of going when a Java caller returns.
    eng::JniLocalRef<jstring> item(
        env, static_cast<jstring>(env->GetObjectArrayElement(array.get(), i)));
    out.push_back(javaString(env, item.get()));
  }
  return out;
}

// Sets the answer the host will give: the tests expect isInternetConnected to return what is
// stored here.
void setConnected(JNIEnv* env, bool connected) {
  eng::JniLocalRef<jclass> cls(env, env->FindClass(kActivity.c_str()));
  env->SetStaticBooleanField(cls.get(), env->GetStaticFieldID(cls.get(), "connected", "Z"),
                             connected ? JNI_TRUE : JNI_FALSE);
  expectNoException(env, "setConnected");
}

// Reads the call counter of the bare host class; a test expects it to stay 0 when the methods
// there do not fit.
int bareCalls(JNIEnv* env) {
  eng::JniLocalRef<jclass> cls(env, env->FindClass(GLIMMORA_TEST_BARE_CLASS));
  jint calls = env->GetStaticIntField(cls.get(), env->GetStaticFieldID(cls.get(), "calls", "I"));
  expectNoException(env, "bare calls");
  return calls;
}

// The order lists native names parted by commas, as in "volumeOn,volumeOff". The Java side has to
// wait for its thread before returning, since the test reads the game's state straight after.
void callNativesFromJavaThread(JNIEnv* env, const std::string& order) {
  eng::JniLocalRef<jclass> cls(env, env->FindClass(kActivity.c_str()));
  jmethodID call =
      env->GetStaticMethodID(cls.get(), "callNativesFromJavaThread", "(Ljava/lang/String;)V");
  eng::JniLocalRef<jstring> text(env, env->NewStringUTF(order.c_str()));
  env->CallStaticVoidMethod(cls.get(), call, text.get());
  expectNoException(env, "callNativesFromJavaThread");
}

class JniBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = mainEnv();
    // Stops here on null, because activity() would use the env at once. TearDown still runs after
    // a failed SetUp and therefore checks env_.
    ASSERT_NE(env_, nullptr) << "could not create the Java VM";
    eng::engine().setHostMethods(&activity());
    eng::Director::instance().reset();
    // One test asks the running scene for a child without a null check, so there has to be a
    // scene.
    eng::Director::instance().runWithScene(eng::Scene::create());
    AppActivityClassName = kActivityName;
    // Drops whatever earlier tests left in the static Java record.
    takeCalls(env_);
  }
  void TearDown() override {
    AppActivityClassName = kActivityName;
    eng::engine().setHostMethods(nullptr);
    eng::Director::instance().reset();
    if (env_) {
      EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
    }
  }

  // The name as it was before any test changed it. SetUp and TearDown both put it back, so a test
  // that stops halfway does not leave the next one on another class.
  static inline const char* const kActivityName = AppActivityClassName;
  JNIEnv* env_ = nullptr;
};

TEST_F(JniBridgeTest, EachOperationCallsItsHostMethod) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    std::vector<std::string> recorded;
  };
  CommanBridge* bridge = CommanBridge::getInstance();
  const std::string path = "/data/user/0/org.glimmora.game/files/Saved_Image.png";
  // Each line reads name, argument, thread: "showExitPop||main" is a call without an argument on
  // the main thread, and the share case must carry the path unchanged.
  const Case cases[] = {
      {"showExitDialog", [&] { bridge->showExitDialog(); }, {"showExitPop||main"}},
      {"showLoadingBar", [&] { bridge->showLoadingBar(); }, {"showLoadingBar||main"}},
      {"openShareSheet",
       [&] { bridge->openShareSheet(path.c_str()); },
       {"sharePhoto|" + path + "|main"}},
      {"isInternetConnected, offline",
       [&] {
         setConnected(env_, false);
         EXPECT_FALSE(bridge->isInternetConnected());
       },
       {"isConnected||main"}},
      {"isInternetConnected, online",
       [&] {
         setConnected(env_, true);
         EXPECT_TRUE(bridge->isInternetConnected());
       },
       {"isConnected||main"}},
  };
  for (const Case& c : cases) {
    c.operation();
    // Reading also empties the record, so a case sees only its own calls and a repeated call would
    // show as an extra line.
    EXPECT_EQ(takeCalls(env_), c.recorded) << c.what;
    EXPECT_FALSE(env_->ExceptionCheck()) << c.what;
  }
}

TEST_F(JniBridgeTest, MethodsTheHostLacksAreSkippedAndTheNetworkCountsAsDown) {
  AppActivityClassName = GLIMMORA_TEST_BARE_CLASS;
  // Allows asking, so the stored choice is not what keeps the popup away below; the network
  // counting as down is.
  eng::engine().settings().setInt(keys::kIsReviewCancle, keys::kReviewMayAsk);
  CommanBridge* bridge = CommanBridge::getInstance();
  bridge->showExitDialog();                     // only an instance method of that name
  bridge->showLoadingBar();                     // missing
  bridge->openShareSheet("/tmp/x.png");         // only "()V"
  EXPECT_FALSE(bridge->isInternetConnected());  // only "()I"
  bridge->showReviewPopUp();
  EXPECT_EQ(eng::Director::instance().runningScene()->getChildByName("RatePopup"), nullptr);
  EXPECT_FALSE(isReviewRunning);
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_EQ(bareCalls(env_), 0);
  // JNI raises NoClassDefFoundError for a class that does not exist, so here the lookup itself
  // must leave nothing pending and still answer false.
  AppActivityClassName = "org/glimmora/NoSuchActivity";
  EXPECT_FALSE(bridge->isInternetConnected());
  bridge->showExitDialog();
  EXPECT_FALSE(env_->ExceptionCheck());
  // The recording class was not the target of these calls, so its record has to be empty.
  EXPECT_TRUE(takeCalls(env_).empty());
}

TEST_F(JniBridgeTest, NativesFromAJavaThreadChangeTheGameOnlyOnTheMainThreadInOrder) {
  eng::AudioEngine& audio = eng::engine().audio();
  struct Case {
    std::string order;
    bool musicOn;
    float music, effects;  // from 0.3 / 0.3
    bool shareRunning;     // from true
  };
  // Starting from 0.3, unmute gives 0.5 and mute gives 0, so the end value tells which call ran
  // last: off then on ends at 0.5, on then off at 0.
  const Case cases[] = {
      {"volumeOff,volumeOn", true, 0.5f, 0.5f, true},
      {"volumeOn,volumeOff", true, 0.0f, 0.0f, true},
      {"volumeOff,volumeOn", false, 0.0f, 0.0f, true},  // unmute with music off: stays muted
      {"saveShareCallback", true, 0.3f, 0.3f, false},
      {"volumeOn,saveShareCallback,volumeOff", true, 0.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order + (c.musicOn ? ", music on" : ", music off"));
    isMusicOn = c.musicOn;
    // Starts true so that its clearing by saveShareCallback can be seen.
    isShareRunning = true;
    audio.setBackgroundMusicVolume(0.3f);
    audio.setEffectsVolume(0.3f);
    callNativesFromJavaThread(env_, c.order);
    // The Java thread has finished: nothing may have changed before the next frame.
    EXPECT_TRUE(isShareRunning);
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.3f);
    // One frame has to run everything that was queued: the last case applies three calls in it.
    eng::Director::instance().mainLoop(1.0f / 60);
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), c.music);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), c.effects);
    EXPECT_EQ(isShareRunning, c.shareRunning);
  }
}

#if defined(GLIMMORA_NATIVE_LIBRARY)
TEST(AndroidLibraryTest, ExportsOnlyJniOnLoadAndTheNativesUnderTheirJniNames) {
  // RTLD_LAZY leaves functions unresolved until they are called, and RTLD_LOCAL keeps the
  // library's symbols from serving others in this process.
  void* library = dlopen(GLIMMORA_NATIVE_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  EXPECT_NE(dlsym(library, "JNI_OnLoad"), nullptr);
  // Each native is looked up by the name a VM derives from class and method, which it falls back
  // on when nothing was registered.
  for (const eng::JniNativeMethod& method : bridge::bridgeNativeMethods()) {
    const std::string name = eng::jniExportName(AppActivityClassName, method.name);
    EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  }
  // The game's own symbols stay inside.
  EXPECT_EQ(dlsym(library, "_ZN12CommanBridge11getInstanceEv"), nullptr);
  // A variable at global scope keeps its plain name under the Itanium C++ ABI, whereas the member
  // function above has to be asked for by its mangled one.
  EXPECT_EQ(dlsym(library, "isReviewRunning"), nullptr);
  dlclose(library);
}

#if defined(GLIMMORA_NATIVE_LOADS_IN_JAVA)
TEST(AndroidLibraryTest, AJvmLoadsItAndCallsTheNatives) {
  std::string output;
  // Runs in a process of its own, because Java code has to load the library and a process can hold
  // only one VM.
  const int status =
      test_support::runProcess({GLIMMORA_TEST_JAVA, "-Xcheck:jni", "-cp", GLIMMORA_TEST_HOST_JAR,
                                GLIMMORA_TEST_LOADER_CLASS, GLIMMORA_NATIVE_LIBRARY},
                               &output);
  EXPECT_EQ(status, 0) << output;
  // Exit status 0 alone would not show that the loader got as far as calling the natives.
  EXPECT_NE(output.find("natives called"), std::string::npos) << output;
  // JNI_OnLoad found the class and registered every native (its failures are logged).
  EXPECT_EQ(output.find("jni: "), std::string::npos) << output;
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;  // -Xcheck:jni's complaints
}
#endif
#endif

}  // namespace

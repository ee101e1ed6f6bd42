// Host methods over a real JVM, embedded in this process (one VM per process, so one binary).
#include "engine/platform/jni/jni_host_methods.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "engine/core/main_queue.h"
#include "engine/platform/jni/jni_env.h"
#include "engine/platform/jni/jni_natives.h"
#include "tests/support/host_call_cases.h"

namespace eng {
namespace {

// JNI wants slashes in class names; the cases below expect the dotted form to be not found.
constexpr const char* kHost = "org/example/AppActivity";

// The VM, created once on the main thread, which stays attached.
JNIEnv* mainEnv() {
  // The initializer runs once, so a failed creation is remembered as null and not tried again. A
  // JNIEnv belongs to the thread it was made for, so the first call must come from the main thread
  // and other threads must not use this pointer.
  static JNIEnv* env = [] {
    std::string classPath = std::string("-Djava.class.path=") + GLIMMORA_TEST_HOST_JAR;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},  // misuse of JNI aborts the test
        {const_cast<char*>("-Xrs"), nullptr},         // leave the process's signals alone
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+DisableAttachMechanism"), nullptr},  // no listener thread
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    // An option the VM does not know makes creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* created = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK) {
      return static_cast<JNIEnv*>(nullptr);
    }
    return created;
  }();
  return env;
}

// Needs a VM that was created: the result of mainEnv is used unchecked, so SetUp tests it for null
// before calling this.
JavaVM* testVm() {
  JavaVM* vm = nullptr;
  mainEnv()->GetJavaVM(&vm);
  return vm;
}

// Java text as UTF-8 (GetStringUTFChars would give the VM's modified UTF-8).
std::string javaString(JNIEnv* env, jstring text) {
  // Length and region are counted in UTF-16 units, not characters, so a character beyond U+FFFF
  // takes two of them. The region call copies into our buffer, so there is nothing to release
  // afterwards.
  std::u16string units(static_cast<size_t>(env->GetStringLength(text)), u'\0');
  env->GetStringRegion(text, 0, static_cast<jsize>(units.size()),
                       reinterpret_cast<jchar*>(units.data()));
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t point = units[i];
    // Joins a surrogate pair into one code point and skips its second unit. For D83C DF84 the sum
    // is 0x10000 + 0xF000 + 0x384 = 0x1F384. The bound on i keeps a high surrogate at the very end
    // from reading past the text.
    if (point >= 0xD800 && point < 0xDC00 && i + 1 < units.size()) {
      point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (point < 0x80) {
      out += static_cast<char>(point);
    } else if (point < 0x800) {
      out += static_cast<char>(0xC0 | (point >> 6));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+2603 becomes E2 98 83.
      out += static_cast<char>(0xE0 | (point >> 12));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      // Four bytes carry 3, 6, 6 and 6 bits: U+1F384 becomes F0 9F 8E 84, the same bytes as in
      // kPathWithEverything.
      out += static_cast<char>(0xF0 | (point >> 18));
      out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    }
  }
  return out;
}

// The test's own JNI calls must not fail either.
void expectNoException(JNIEnv* env, const char* what) {
  // The exception is cleared after being printed because most JNI calls are not allowed while one
  // is pending, and later checks would blame the wrong call.
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << what << " threw";
  }
}

// Test-side access to what the Java host class recorded.
jclass hostClass(JNIEnv* env) {
  // Returns a new local reference, which the callers hand to a JniLocalRef. On the main thread,
  // with no Java frame below it, the lookup uses the system class loader and so sees the class
  // path given to the VM.
  return env->FindClass(kHost);
}

// One call as Java logged it, including the name of the Java thread it ran on, so tests can check
// where a call arrived as well as what it carried.
struct Recorded {
  std::string name;
  std::string arg;
  std::string thread;
  bool operator==(const Recorded&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Recorded& r) {
  return out << r.name << "(" << r.arg << ") on " << r.thread;
}

// Fetches the log from the Java class and splits its lines into records. The tests count on a
// fetch emptying the log, since each compares only the calls made after the previous fetch.
std::vector<Recorded> takeCalls(JNIEnv* env) {
  JniLocalRef<jclass> cls(env, hostClass(env));
  jmethodID take = env->GetStaticMethodID(cls.get(), "takeCalls", "()[Ljava/lang/String;");
  JniLocalRef<jobjectArray> array(
      env, static_cast<jobjectArray>(env->CallStaticObjectMethod(cls.get(), take)));
  expectNoException(env, "takeCalls");
  if (!array)
    return {};
  std::vector<Recorded> out;
  for (jsize i = 0; i < env->GetArrayLength(array.get()); ++i) {
    // Each element is a new local reference, held for one round only. The main thread does not
    // return to Java, so references that were not deleted would pile up.
    JniLocalRef<jstring> item(env,
                              static_cast<jstring>(env->GetObjectArrayElement(array.get(), i)));
    expectNoException(env, "GetObjectArrayElement");
    std::string line = javaString(env, item.get());
    // Splitting at the first and last bar leaves bars inside the argument alone. For
    // "sharePhoto|Saving|main" the bars are at 10 and 17, so the argument is the 6 characters from
    // position 11.
    size_t first = line.find('|');
    size_t second = line.rfind('|');
    out.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                   line.substr(second + 1)});
  }
  return out;
}

// The flag is a static Java field in the one VM that all tests share, so it keeps its value
// between tests, and each test that depends on it sets it first.
void setConnected(JNIEnv* env, bool connected) {
  JniLocalRef<jclass> cls(env, hostClass(env));
  env->SetStaticBooleanField(cls.get(), env->GetStaticFieldID(cls.get(), "connected", "Z"),
                             connected ? JNI_TRUE : JNI_FALSE);
  expectNoException(env, "setConnected");
}

// Asks the Java side for the count, so a native thread is seen only while it is attached to the
// VM.
int liveThreadsNamed(JNIEnv* env, const char* name) {
  JniLocalRef<jclass> cls(env, hostClass(env));
  jmethodID count = env->GetStaticMethodID(cls.get(), "liveThreadsNamed", "(Ljava/lang/String;)I");
  JniLocalRef<jstring> text(env, env->NewStringUTF(name));
  int live = env->CallStaticIntMethod(cls.get(), count, text.get());
  expectNoException(env, "liveThreadsNamed");
  return live;
}

class JniHostMethodsTest : public ::testing::Test {
 protected:
  // The order matters: the environment is checked before testVm uses it, and the host gets its VM
  // before it looks up the class. The last call throws away whatever an earlier test left in the
  // log.
  void SetUp() override {
    env_ = mainEnv();
    ASSERT_NE(env_, nullptr) << "could not create the Java VM";
    host_.setJavaVm(testVm());
    ASSERT_TRUE(host_.cacheClass(kHost));
    takeCalls(env_);
  }
  void TearDown() override {
    // TearDown also runs after SetUp has failed, when there may be no environment to ask.
    if (env_) {
      EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
    }
  }

  JNIEnv* env_ = nullptr;
  JniHostMethods host_;
};

// The Java name of the thread that created the VM, expected for calls made directly from a test
// body.
const std::string kMain = "main";

// The effects are the calls the Java host class recorded.
using CallCase = test_support::HostCallCase<Recorded>;
using Kind = test_support::CallKind;

void checkCases(JNIEnv* env, HostMethods& host, const std::vector<CallCase>& cases) {
  for (const CallCase& c : cases) {
    auto got = test_support::makeCall(host, c);
    EXPECT_EQ(got, c.expected) << c.what << ": expected "
                               << test_support::describeAnswer(c.expected) << ", got "
                               << test_support::describeAnswer(got);
    EXPECT_FALSE(env->ExceptionCheck()) << c.what << ": exception left pending";
    env->ExceptionClear();
    EXPECT_EQ(takeCalls(env), c.effects) << c.what;
  }
}

// Holds a three-byte and a four-byte UTF-8 character. The VM's modified UTF-8 writes the second as
// two surrogates of three bytes each, so a text passed on without conversion would not come back
// the same. The spaces, quotes and shell characters must also arrive untouched.
const std::string kPathWithEverything =
    "/data/files/Saved Image \xE2\x98\x83 \xF0\x9F\x8E\x84 $(x);'q'.png";

// The answer tells whether the method was called, not whether it succeeded: a throwing method
// gives true and is logged, while a wrong signature, an instance method or a malformed argument
// gives false with no log entry. In every case checkCases also demands that no exception stays
// pending.
TEST_F(JniHostMethodsTest, CallsReachTheMethodWithThatSignature) {
  checkCases(
      env_, host_,
      {
          {"void", Kind::Void, kHost, "showExitPop", "()V", "", true, {{"showExitPop", "", kMain}}},
          {"void, overloaded name",
           Kind::Void,
           kHost,
           "showLoadingBar",
           "()V",
           "",
           true,
           {{"showLoadingBar", "", kMain}}},
          {"string overload of the same name",
           Kind::String,
           kHost,
           "showLoadingBar",
           "(Ljava/lang/String;)V",
           "Saving",
           true,
           {{"showLoadingBar(String)", "Saving", kMain}}},
          {"string argument arrives intact",
           Kind::String,
           kHost,
           "sharePhoto",
           "(Ljava/lang/String;)V",
           kPathWithEverything,
           true,
           {{"sharePhoto", kPathWithEverything, kMain}}},
          {"empty string argument",
           Kind::String,
           kHost,
           "sharePhoto",
           "(Ljava/lang/String;)V",
           "",
           true,
           {{"sharePhoto", "", kMain}}},
          {"ad method",
           Kind::Void,
           kHost,
           "appLovinBannerLoad",
           "()V",
           "",
           true,
           {{"appLovinBannerLoad", "", kMain}}},
          {"wrong signature", Kind::Void, kHost, "sharePhoto", "()V", "", false, {}},
          {"missing method", Kind::Void, kHost, "startAppBannerLoad", "()V", "", false, {}},
          {"instance method", Kind::Void, kHost, "instanceOnly", "()V", "", false, {}},
          {"missing class",
           Kind::Void,
           "org/example/NoSuchActivity",
           "showExitPop",
           "()V",
           "",
           false,
           {}},
          {"dotted class name",
           Kind::Void,
           "org.example.AppActivity",
           "showExitPop",
           "()V",
           "",
           false,
           {}},
          {"signature that does not fit the call",
           Kind::Void,
           kHost,
           "isConnected",
           "()Z",
           "",
           false,
           {}},
          {"argument that is not UTF-8",
           Kind::String,
           kHost,
           "sharePhoto",
           "(Ljava/lang/String;)V",
           "bad\xFF",
           false,
           {}},
          {"throwing method was still called",
           Kind::Void,
           kHost,
           "throwingCall",
           "()V",
           "",
           true,
           {{"throwingCall", "", kMain}}},
      });
}

// Separates three outcomes: true, false and not found. A method that throws counts as found and
// answers false, whereas a missing method or a wrong return type gives nullopt and logs nothing.
TEST_F(JniHostMethodsTest, BooleanMethodsAnswer) {
  setConnected(env_, false);
  checkCases(env_, host_,
             {
                 {"isConnected false",
                  Kind::Bool,
                  kHost,
                  "isConnected",
                  "()Z",
                  "",
                  false,
                  {{"isConnected", "", kMain}}},
             });
  // The same call with the flag changed must give the other answer, so the first result was a real
  // false and not a default.
  setConnected(env_, true);
  checkCases(
      env_, host_,
      {
          {"isConnected true",
           Kind::Bool,
           kHost,
           "isConnected",
           "()Z",
           "",
           true,
           {{"isConnected", "", kMain}}},
          {"returns true",
           Kind::Bool,
           kHost,
           "showApplovinFullAd",
           "()Z",
           "",
           true,
           {{"showApplovinFullAd", "", kMain}}},
          {"returns false",
           Kind::Bool,
           kHost,
           "showStartAppFullAd",
           "()Z",
           "",
           false,
           {{"showStartAppFullAd", "", kMain}}},
          {"missing", Kind::Bool, kHost, "showStartAppRewardAd", "()Z", "", std::nullopt, {}},
          {"void method asked as bool",
           Kind::Bool,
           kHost,
           "showExitPop",
           "()V",
           "",
           std::nullopt,
           {}},
          {"bool signature on a void method",
           Kind::Bool,
           kHost,
           "showExitPop",
           "()Z",
           "",
           std::nullopt,
           {}},
          {"throwing bool answers false",
           Kind::Bool,
           kHost,
           "throwingBool",
           "()Z",
           "",
           false,
           {{"throwingBool", "", kMain}}},
      });
}

// This host never had a successful cacheClass, yet the call works. It is made on the main thread,
// where a lookup by name can see the test's class path. A failed cacheClass must report false and
// leave no exception behind.
TEST_F(JniHostMethodsTest, ClassNotCachedIsLookedUpPerCall) {
  JniHostMethods uncached(testVm());
  EXPECT_TRUE(uncached.callVoid(kHost, "showExitPop", "()V"));
  EXPECT_FALSE(uncached.cacheClass("org/example/NoSuchActivity"));
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_EQ(takeCalls(env_), (std::vector<Recorded>{{"showExitPop", "", kMain}}));
}

TEST_F(JniHostMethodsTest, NativeThreadsAreAttachedAndReleased) {
  constexpr int kThreads = 4;
  constexpr int kCallsEach = 25;
  // Starts from zero, so the later counts can only come from the threads made here.
  ASSERT_EQ(liveThreadsNamed(env_, kAttachedThreadName), 0);
  setConnected(env_, true);
  // Two latches make the count of attached threads exact. Each worker reports when its calls are
  // done, then waits on finish, so all four are still alive while they are counted. Without the
  // second latch, early workers could already have ended and detached.
  std::latch called(kThreads);
  std::latch finish(1);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCallsEach; ++i) {
        // The argument carries the thread and the call number, for example "2-17", so the log can
        // be sorted out by thread afterwards.
        std::string arg = std::to_string(t) + "-" + std::to_string(i);
        if (!host_.callVoidWithString(kHost, "sharePhoto", "(Ljava/lang/String;)V", arg)) {
          ++failures;
        }
        if (host_.callBool(kHost, "isConnected", "()Z") != std::optional<bool>(true))
          ++failures;
      }
      called.count_down();
      finish.wait();
    });
  }
  called.wait();
  EXPECT_EQ(liveThreadsNamed(env_, kAttachedThreadName), kThreads);
  finish.count_down();
  // The workers have ended once they are joined, so any still listed as live by the VM were never
  // detached.
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(liveThreadsNamed(env_, kAttachedThreadName), 0) << "attached threads not detached";
  EXPECT_EQ(failures.load(), 0);

  // Every call arrived, from an attached thread, in each thread's own order.
  std::vector<int> next(kThreads, 0);
  int shares = 0;
  for (const Recorded& r : takeCalls(env_)) {
    // Checked before the filter, so the isConnected calls must come from attached threads too.
    EXPECT_EQ(r.thread, kAttachedThreadName);
    if (r.name != "sharePhoto")
      continue;
    ++shares;
    int t = std::stoi(r.arg.substr(0, r.arg.find('-')));
    int i = std::stoi(r.arg.substr(r.arg.find('-') + 1));
    // The threads may interleave in the log, but within one thread the numbers must rise by one
    // from 0. A lost, repeated or reordered call breaks the match with that thread's counter.
    EXPECT_EQ(i, next[t]++) << r;
  }
  // 4 threads with 25 calls each must leave 100 entries.
  EXPECT_EQ(shares, kThreads * kCallsEach);
}

// Native methods of the host class, as the game's bridge will register them: each hands its
// effect to the main thread.
struct NativeState {
  MainQueue queue;
  std::thread::id mainThread;
  std::atomic<int> offMainCalls{0};
  std::vector<std::string> effects;  // main thread only
  JniHostMethods* host = nullptr;
  std::atomic<int> probes{0};
};
// Global because the native functions have a fixed JNI signature with no room for a context
// pointer.
NativeState natives;

// Counts calls made off the main thread, then queues the effect instead of applying it. The
// effects vector needs no lock, since only queued tasks touch it and they check that they run on
// the main thread.
void post(std::string effect) {
  if (std::this_thread::get_id() != natives.mainThread)
    ++natives.offMainCalls;
  natives.queue.post([effect = std::move(effect)] {
    EXPECT_EQ(std::this_thread::get_id(), natives.mainThread);
    natives.effects.push_back(effect);
  });
}

void JNICALL nativeVolumeOff(JNIEnv*, jclass) {
  post("volumeOff");
}
void JNICALL nativeVolumeOn(JNIEnv*, jclass) {
  post("volumeOn");
}
void JNICALL nativeSaveShareCallback(JNIEnv*, jclass) {
  // A native method may reach the host again on the Java thread it was called on.
  natives.host->callVoid(kHost, "showLoadingBar", "()V");
  post("saveShareCallback");
}
void JNICALL nativeResetViewScale(JNIEnv*, jclass, jfloat heightPixels) {
  // to_string prints six decimals, so 90.5 is logged as "resetviewscale 90.500000".
  post("resetviewscale " + std::to_string(heightPixels));
}
// Answers at once on the calling thread and posts nothing, since Java needs the value as the
// return value.
jstring JNICALL nativeInitScaleVal(JNIEnv* env, jclass) {
  return env->NewStringUTF("sdk-key");
}
void JNICALL nativeProbe(JNIEnv*, jclass) {
  ++natives.probes;
}

// The cast to void* hides the function type from the compiler, so each signature has to match its
// function by hand: (F)V goes with the jfloat parameter of nativeResetViewScale.
const JniNativeMethod kNatives[] = {
    {"volumeOff", "()V", reinterpret_cast<void*>(&nativeVolumeOff)},
    {"volumeOn", "()V", reinterpret_cast<void*>(&nativeVolumeOn)},
    {"saveShareCallback", "()V", reinterpret_cast<void*>(&nativeSaveShareCallback)},
    {"resetviewscale", "(F)V", reinterpret_cast<void*>(&nativeResetViewScale)},
    {"initScaleVal", "()Ljava/lang/String;", reinterpret_cast<void*>(&nativeInitScaleVal)},
};

TEST_F(JniHostMethodsTest, NativeMethodsCalledFromJavaThreadReachTheMainThreadInOrder) {
  // Both fields must be set before Java can call the natives, which read them without a check.
  natives.mainThread = std::this_thread::get_id();
  natives.host = &host_;
  ASSERT_TRUE(host_.registerNatives(kHost, kNatives));

  ASSERT_TRUE(host_.callVoid(kHost, "callNativesFromJavaThread", "()V"));
  // Four of the five natives post an effect; initScaleVal only returns a value. The count is read
  // straight after the call, so the Java method must have let its thread finish before returning.
  EXPECT_EQ(natives.offMainCalls.load(), 4);
  EXPECT_TRUE(natives.effects.empty()) << "state changed off the main thread";
  // Only draining applies the effects, here on the main thread and in the order they were posted.
  natives.queue.drain();
  EXPECT_EQ(natives.effects, (std::vector<std::string>{"volumeOff", "resetviewscale 90.500000",
                                                       "volumeOn", "saveShareCallback"}));
  // The nested showLoadingBar call is logged on host-caller, so a call to the host from within a
  // native stays on the Java thread that made it.
  EXPECT_EQ(takeCalls(env_), (std::vector<Recorded>{{"showLoadingBar", "", "host-caller"},
                                                    {"initScaleVal", "sdk-key", "host-caller"}}));
}

TEST_F(JniHostMethodsTest, BadNativeEntriesFailAloneAndLeaveNoException) {
  // The one valid entry stands between bad ones, so a table that stopped at the first failure
  // would leave it out. The result is still false, because it speaks for the whole table.
  const JniNativeMethod table[] = {
      {"notDeclaredNative", "()V", reinterpret_cast<void*>(&nativeProbe)},
      {"probeNative", "(I)V", reinterpret_cast<void*>(&nativeProbe)},
      {"probeNative", "()V", reinterpret_cast<void*>(&nativeProbe)},
      {"showExitPop", "()V", reinterpret_cast<void*>(&nativeProbe)},  // not native in Java
  };
  EXPECT_FALSE(host_.registerNatives(kHost, table));
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_FALSE(host_.registerNatives("org/example/NoSuchActivity", kNatives));
  EXPECT_FALSE(env_->ExceptionCheck());
  // The good entry went in: a static native method is callable like any host method.
  EXPECT_TRUE(host_.callVoid(kHost, "probeNative", "()V"));
  EXPECT_EQ(natives.probes.load(), 1);
  EXPECT_TRUE(host_.callVoid(kHost, "showExitPop", "()V"));
  // The showExitPop entry was refused, so the call ran the Java method, which logged it, and the
  // probe count did not move.
  EXPECT_EQ(natives.probes.load(), 1) << "a Java method was replaced";
  EXPECT_EQ(takeCalls(env_), (std::vector<Recorded>{{"showExitPop", "", kMain}}));
}

TEST_F(JniHostMethodsTest, ExportNameIsTheOneTheVmResolves) {
  // The VM finds the hand-written export when the method is first called...
  JniLocalRef<jclass> cls(env_, hostClass(env_));
  jmethodID load =
      env_->GetStaticMethodID(cls.get(), "loadAndCallExported", "(Ljava/lang/String;)I");
  JniLocalRef<jstring> path(env_, env_->NewStringUTF(GLIMMORA_TEST_EXPORTS_LIBRARY));
  jint answer = env_->CallStaticIntMethod(cls.get(), load, path.get());
  expectNoException(env_, "loadAndCallExported");
  // The same number as kProbeAnswer in the exported library; the two have to change together.
  EXPECT_EQ(answer, 42);
  // ...and that symbol is the one jniExportName gives for the method.
  std::string name = jniExportName(kHost, "exported_probe$x");
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so this cannot load
  // it by itself and hide a failure of the VM. The name looked up must have the underscore written
  // as _1 and the dollar sign as _00024, giving
  // Java_org_example_AppActivity_exported_1probe_00024x.
  void* library = dlopen(GLIMMORA_TEST_EXPORTS_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << "the VM did not load the library";
  EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  // Gives back the reference that dlopen added; the VM keeps its own.
  dlclose(library);
}

}  // namespace
}  // namespace eng

#include "engine/platform/in_process_host_methods.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/host_call_cases.h"

namespace eng {
namespace {

constexpr const char* kHost = "org/example/AppActivity";

// The desktop host's services, registered as the host would.
struct Registry {
  // The handlers capture this and write into calls, so a Registry has to stay where it was built
  // while its host is in use.
  InProcessHostMethods host;
  std::vector<std::string> calls;
  bool connected = true;

  Registry() {
    host.registerVoid(kHost, "showExitPop", "()V", [this] { calls.push_back("showExitPop"); });
    host.registerVoidWithString(
        kHost, "sharePhoto", "(Ljava/lang/String;)V",
        [this](const std::string& path) { calls.push_back("sharePhoto " + path); });
    // The handler reads connected when it is called, so a test can change the answer without
    // registering again.
    host.registerBool(kHost, "isConnected", "()Z", [this] {
      calls.push_back("isConnected");
      return connected;
    });
  }
};

// The effects are the handlers' log lines.
using CallCase = test_support::HostCallCase<std::string>;
using Kind = test_support::CallKind;

TEST(InProcessHostMethods, CallsReachTheRegisteredHandlerOnly) {
  const std::vector<CallCase> cases = {
      {"void call", Kind::Void, kHost, "showExitPop", "()V", "", true, {"showExitPop"}},
      {"string call, argument intact",
       Kind::String,
       kHost,
       "sharePhoto",
       "(Ljava/lang/String;)V",
       "/tmp/a b;$(x).png",
       true,
       {"sharePhoto /tmp/a b;$(x).png"}},
      {"bool call", Kind::Bool, kHost, "isConnected", "()Z", "", true, {"isConnected"}},
      {"unregistered method", Kind::Void, kHost, "showLoadingBar", "()V", "", false, {}},
      {"unregistered bool is not false but not found",
       Kind::Bool,
       kHost,
       "showApplovinFullAd",
       "()Z",
       "",
       std::nullopt,
       {}},
      {"other class", Kind::Void, "org/example/Other", "showExitPop", "()V", "", false, {}},
      {"registered name, other signature",
       Kind::String,
       kHost,
       "showExitPop",
       "(Ljava/lang/String;)V",
       "x",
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
      {"bool call with a void signature",
       Kind::Bool,
       kHost,
       "showExitPop",
       "()V",
       "",
       std::nullopt,
       {}},
      {"dotted class name is another key",
       Kind::Void,
       "org.example.AppActivity",
       "showExitPop",
       "()V",
       "",
       false,
       {}},
  };
  for (const CallCase& c : cases) {
    Registry registry;
    auto got = test_support::makeCall(registry.host, c);
    EXPECT_EQ(got, c.expected) << c.what << ": expected "
                               << test_support::describeAnswer(c.expected) << ", got "
                               << test_support::describeAnswer(got);
    EXPECT_EQ(registry.calls, c.effects) << c.what;
  }
}

// A registered handler that says false must give an optional holding false, distinct from the
// nullopt of an unregistered method.
TEST(InProcessHostMethods, BoolAnswersAsTheHandlerSays) {
  Registry registry;
  registry.connected = false;
  EXPECT_EQ(registry.host.callBool(kHost, "isConnected", "()Z"), std::optional<bool>(false));
  registry.connected = true;
  EXPECT_EQ(registry.host.callBool(kHost, "isConnected", "()Z"), std::optional<bool>(true));
}

TEST(InProcessHostMethods, RegistrationRulesAndReplacement) {
  Registry registry;
  InProcessHostMethods& host = registry.host;
  // A handler whose signature does not fit its kind, or an empty one, is refused and changes
  // nothing.
  EXPECT_FALSE(host.registerVoid(kHost, "showExitPop", "()Z", [] {}));
  // Each refused call uses the name of a working method. If a bad handler were stored in place of
  // the good one under the same key, the call further down would show it.
  EXPECT_FALSE(host.registerBool(kHost, "isConnected", "()V", [] { return false; }));
  EXPECT_FALSE(host.registerVoidWithString(kHost, "sharePhoto", "(I)V", [](const std::string&) {}));
  EXPECT_FALSE(host.registerVoid(kHost, "showExitPop", "()V", nullptr));
  // The empty handler above had exactly this key, so a true result and one log entry prove that
  // the first handler is still in place.
  EXPECT_TRUE(host.callVoid(kHost, "showExitPop", "()V"));
  EXPECT_EQ(registry.calls, std::vector<std::string>{"showExitPop"});

  // Registering the same key again replaces the handler.
  int replaced = 0;
  EXPECT_TRUE(host.registerVoid(kHost, "showExitPop", "()V", [&] { ++replaced; }));
  EXPECT_TRUE(host.callVoid(kHost, "showExitPop", "()V"));
  EXPECT_EQ(replaced, 1);
  // The log still has the single entry from before the replacement, so the old handler did not run
  // beside the new one.
  EXPECT_EQ(registry.calls.size(), 1u);

  // The first removal finds the key and the second does not, which is how a caller can tell
  // whether anything was removed.
  EXPECT_TRUE(host.unregister(kHost, "showExitPop", "()V"));
  EXPECT_FALSE(host.unregister(kHost, "showExitPop", "()V"));
  EXPECT_FALSE(host.callVoid(kHost, "showExitPop", "()V"));
  EXPECT_EQ(replaced, 1);
}

TEST(InProcessHostMethods, HandlerMayUseTheRegistry) {
  // Handlers run outside the lock: one that registers and calls another method must not block.
  InProcessHostMethods host;
  int inner = 0;
  // If the lock were held during the handler, the nested registration would wait for its own
  // thread, and the test would hang instead of failing.
  host.registerVoid(kHost, "outer", "()V", [&] {
    host.registerVoid(kHost, "inner", "()V", [&] { ++inner; });
    host.callVoid(kHost, "inner", "()V");
  });
  EXPECT_TRUE(host.callVoid(kHost, "outer", "()V"));
  EXPECT_EQ(inner, 1);
}

// Run under ThreadSanitizer with the "threads" label (see the closing note of the change).
TEST(InProcessHostMethods, ConcurrentCallsAndRegistrations) {
  InProcessHostMethods host;
  // Handlers can run on several threads at once, so the counters have to be atomic.
  std::atomic<int> voids{0};
  std::atomic<int> strings{0};
  host.registerVoid(kHost, "showLoadingBar", "()V", [&] { ++voids; });
  host.registerVoidWithString(kHost, "sharePhoto", "(Ljava/lang/String;)V",
                              [&](const std::string& path) {
                                if (!path.empty())
                                  ++strings;
                              });
  constexpr int kCallers = 4;
  constexpr int kCallsEach = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kCallers; ++t) {
    // The thread number is captured by value because the loop changes t. Everything else is
    // captured by reference and outlives the threads, which are joined before the test ends.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCallsEach; ++i) {
        EXPECT_TRUE(host.callVoid(kHost, "showLoadingBar", "()V"));
        EXPECT_TRUE(host.callVoidWithString(kHost, "sharePhoto", "(Ljava/lang/String;)V",
                                            "p" + std::to_string(t)));
        // The answer is ignored: churn may or may not be registered at this moment, and both
        // outcomes are right.
        host.callBool(kHost, "churn", "()Z");
      }
    });
  }
  // Meanwhile another thread keeps adding and removing a method.
  threads.emplace_back([&] {
    for (int i = 0; i < kCallsEach; ++i) {
      host.registerBool(kHost, "churn", "()Z", [] { return true; });
      host.unregister(kHost, "churn", "()Z");
    }
  });
  // Joining first makes the totals final: 4 callers with 2000 calls each must give 8000 for each
  // counter, so no call to a steadily registered method may be lost.
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(voids.load(), kCallers * kCallsEach);
  EXPECT_EQ(strings.load(), kCallers * kCallsEach);
}

}  // namespace
}  // namespace eng

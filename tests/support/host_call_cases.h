#pragma once
// A table row for the calls a HostMethods answers, shared by the tests of each implementation
// (in-process handlers, the JVM): which kind of call goes to which method, and what should come
// of it. `Effect` is what the test sees happen: a handler's log line, a call the Java host
// class recorded.

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/host_methods.h"

namespace test_support {

enum class CallKind { Void, String, Bool };

template <class Effect>
struct HostCallCase {
  const char* what;
  CallKind kind;
  const char* className;
  const char* method;
  const char* signature;
  std::string arg;  // String calls only
  std::optional<bool>
      expected;  // Void/String: found and called; Bool: the answer, nullopt = not found
  std::vector<Effect> effects;
};

// Makes the row's call; the answer in the terms of `expected`.
template <class Effect>
std::optional<bool> makeCall(eng::HostMethods& host, const HostCallCase<Effect>& c) {
  switch (c.kind) {
    case CallKind::Void:
      return host.callVoid(c.className, c.method, c.signature);
    case CallKind::String:
      return host.callVoidWithString(c.className, c.method, c.signature, c.arg);
    case CallKind::Bool:
      return host.callBool(c.className, c.method, c.signature);
  }
  return std::nullopt;
}

// "true", "false" or "not found".
inline std::string describeAnswer(std::optional<bool> answer) {
  return answer ? (*answer ? "true" : "false") : "not found";
}

}  // namespace test_support

/*
 * Keeps a map from (class, method, signature) to a handler and serves host calls from it.
 * Registration goes through add(), which stores a handler only if its signature fits its kind. The
 * call methods make the same check, then take a copy from find() and run it after the mutex is
 * released. Because both ends apply the same signature rule, the std::get in each call method
 * meets the handler type it expects.
 */
#include "engine/platform/in_process_host_methods.h"

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr std::string_view kLogTag = "host";

// Builds the name used in log messages, for example "org/example/AppActivity.finish()V" from class
// "org/example/AppActivity", method "finish" and signature "()V".
std::string describe(std::string_view className, std::string_view methodName,
                     std::string_view signature) {
  std::string text(className);
  text.append(".").append(methodName).append(signature);
  return text;
}

// The variant holds one of the function types, but that std::function may itself have no target.
// Calling such a function would throw std::bad_function_call, so add() turns it away up front.
bool empty(
    const std::variant<InProcessHostMethods::VoidHandler, InProcessHostMethods::StringHandler,
                       InProcessHostMethods::BoolHandler>& handler) {
  return std::visit([](const auto& function) { return !function; }, handler);
}

}  // namespace

// The handler's type has to match `kind`; the three register methods guarantee this by pairing
// each handler type with its own kind. Both checks come before the map is touched, so a refused
// registration leaves an earlier handler under the same key in place.
bool InProcessHostMethods::add(HostMethodKind kind, std::string_view className,
                               std::string_view methodName, std::string_view signature,
                               Handler handler) {
  if (!hostSignatureFits(kind, signature)) {
    logLine(kLogTag, "refused to register " + describe(className, methodName, signature) +
                         ": the signature does not fit the handler");
    return false;
  }
  if (empty(handler)) {
    logLine(kLogTag, "refused to register " + describe(className, methodName, signature) +
                         ": empty handler");
    return false;
  }
  std::lock_guard lock(mutex_);
  handlers_[Key(className, methodName, signature)] = std::move(handler);
  return true;
}

bool InProcessHostMethods::registerVoid(std::string_view className, std::string_view methodName,
                                        std::string_view signature, VoidHandler handler) {
  return add(HostMethodKind::Void, className, methodName, signature, std::move(handler));
}

bool InProcessHostMethods::registerVoidWithString(std::string_view className,
                                                  std::string_view methodName,
                                                  std::string_view signature,
                                                  StringHandler handler) {
  return add(HostMethodKind::VoidWithString, className, methodName, signature, std::move(handler));
}

bool InProcessHostMethods::registerBool(std::string_view className, std::string_view methodName,
                                        std::string_view signature, BoolHandler handler) {
  return add(HostMethodKind::Bool, className, methodName, signature, std::move(handler));
}

// Stops later lookups only. A call that has already copied the handler out of the map can still
// run it after this returns, so whatever the handler captures must stay valid until such calls are
// over.
bool InProcessHostMethods::unregister(std::string_view className, std::string_view methodName,
                                      std::string_view signature) {
  std::lock_guard lock(mutex_);
  return handlers_.erase(Key(className, methodName, signature)) > 0;
}

// The inner block ends the lock before the failure is logged, so the mutex covers just the lookup
// and the copy.
std::optional<InProcessHostMethods::Handler> InProcessHostMethods::find(
    std::string_view className, std::string_view methodName, std::string_view signature) const {
  {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(Key(className, methodName, signature));
    if (it != handlers_.end())
      return it->second;
  }
  logLine(kLogTag, "host method not found: " + describe(className, methodName, signature));
  return std::nullopt;
}

bool InProcessHostMethods::callVoid(std::string_view className, std::string_view methodName,
                                    std::string_view signature) {
  // Signatures are unique to a kind, so passing this check means that an entry found under this
  // key holds a VoidHandler. Without it, a caller passing "()Z" could find a BoolHandler and
  // std::get would throw.
  if (!hostSignatureFits(HostMethodKind::Void, signature)) {
    logLine(kLogTag,
            "signature does not fit the call: " + describe(className, methodName, signature));
    return false;
  }
  auto handler = find(className, methodName, signature);
  if (!handler)
    return false;
  std::get<VoidHandler> (*handler)();
  return true;
}

bool InProcessHostMethods::callVoidWithString(std::string_view className,
                                              std::string_view methodName,
                                              std::string_view signature, const std::string& arg) {
  if (!hostSignatureFits(HostMethodKind::VoidWithString, signature)) {
    logLine(kLogTag,
            "signature does not fit the call: " + describe(className, methodName, signature));
    return false;
  }
  auto handler = find(className, methodName, signature);
  if (!handler)
    return false;
  // Runs on the copy, so the handler may unregister or replace itself without destroying the
  // function being executed.
  std::get<StringHandler> (*handler)(arg);
  return true;
}

std::optional<bool> InProcessHostMethods::callBool(std::string_view className,
                                                   std::string_view methodName,
                                                   std::string_view signature) {
  if (!hostSignatureFits(HostMethodKind::Bool, signature)) {
    logLine(kLogTag,
            "signature does not fit the call: " + describe(className, methodName, signature));
    return std::nullopt;
  }
  auto handler = find(className, methodName, signature);
  if (!handler)
    return std::nullopt;
  // An empty result means that no call was made, while false is a real answer from the handler;
  // callers have to keep the two apart.
  return std::get<BoolHandler>(*handler)();
}

}  // namespace eng

#pragma once
// Host methods served by handlers registered in this process (the desktop host, tests). A method
// nobody registered is "not found", exactly as over JNI. Thread-safe: handlers may be registered
// and called from any thread; a handler runs on the calling thread, outside the registry's lock,
// so it may itself call or register host methods.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <variant>

#include "engine/platform/host_methods.h"

namespace eng {

class InProcessHostMethods final : public HostMethods {
 public:
  using VoidHandler = std::function<void()>;
  using StringHandler = std::function<void(const std::string& arg)>;
  using BoolHandler = std::function<bool()>;

  // Each returns false (and logs) when the signature does not fit the handler's kind or the
  // handler is empty. Registering the same (class, name, signature) again replaces the handler.
  bool registerVoid(std::string_view className, std::string_view methodName,
                    std::string_view signature, VoidHandler handler);
  bool registerVoidWithString(std::string_view className, std::string_view methodName,
                              std::string_view signature, StringHandler handler);
  bool registerBool(std::string_view className, std::string_view methodName,
                    std::string_view signature, BoolHandler handler);
  // Returns whether a handler was registered under that key.
  bool unregister(std::string_view className, std::string_view methodName,
                  std::string_view signature);

  bool callVoid(std::string_view className, std::string_view methodName,
                std::string_view signature) override;
  bool callVoidWithString(std::string_view className, std::string_view methodName,
                          std::string_view signature, const std::string& arg) override;
  std::optional<bool> callBool(std::string_view className, std::string_view methodName,
                               std::string_view signature) override;

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  using Handler = std::variant<VoidHandler, StringHandler, BoolHandler>;

  bool add(HostMethodKind kind, std::string_view className, std::string_view methodName,
           std::string_view signature, Handler handler);
  // A copy of the handler, so that it runs without the lock held.
  std::optional<Handler> find(std::string_view className, std::string_view methodName,
                              std::string_view signature) const;

  mutable std::mutex mutex_;
  std::map<Key, Handler> handlers_;
};

}  // namespace eng

#pragma once
// Background HTTP(S) requests: on the desktop through libcurl on the client's worker thread, in
// the browser through its fetch. Each response is handed to its handler on the main thread
// through the main-thread queue.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/main_queue.h"

namespace eng {

class HttpTransport;

struct HttpRequest {
  std::string method = "GET";  // "GET", "POST", "PUT", ... (an upper-case token)
  std::string url;
  std::string body;  // sent as is; without a Content-Type header curl labels it form data
  std::vector<std::pair<std::string, std::string>> headers;  // name, value
};

// A failure is a response whose status is not 200; its `error` then says why. Transport
// failures (no connection, timeout, TLS, over-long body, refused URL) have status 0.
struct HttpResponse {
  long status = 0;
  std::string body;
  std::string error;

  bool ok() const { return status == kStatusOk; }
  static constexpr long kStatusOk = 200;
};

inline constexpr double kDefaultConnectTimeoutSeconds = 10.0;
inline constexpr double kDefaultTotalTimeoutSeconds = 30.0;
inline constexpr std::size_t kDefaultMaxBodyBytes = 64 * 1024;

struct HttpSettings {
  std::string caBundlePath;  // empty: the system's CA store; else only this bundle is trusted
  // A PEM bundle trusted besides the one above (a test CA); a file that cannot be read makes
  // every request fail, saying so. The browser's fetch has only the browser's trust store.
  std::string extraCaBundlePath;
  bool allowPlainHttp = false;  // only https: unless a local test turns this on
  double connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;  // at least 1 ms
  double totalTimeoutSeconds = kDefaultTotalTimeoutSeconds;      // whole request, at least 1 ms
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;  // a longer response body is a failure
  // No network at all: every request fails at once, as on a device without a connection
  // (desktop runs that must not leave the machine).
  bool offline = false;
};

using HttpHandler = std::function<void(const HttpResponse&)>;

// Sets up the transport for the process (libcurl's global state; nothing in the browser). The host
// calls it once at start-up before it starts any thread; further calls do nothing. HttpClient calls
// it too, as a safety net.
void initHttpGlobal();

class HttpClient {
 public:
  // `queue` must outlive the client. Create, use and destroy the client on the main thread.
  HttpClient(MainQueue& queue, HttpSettings settings = {});
  // Cancels requests in flight and joins the worker; handlers not yet run are dropped.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts `request` in the background. `handler` runs exactly once on the main thread, during
  // a later MainQueue::drain(), unless the client is destroyed first. Refused requests (bad
  // scheme, bad method or header) fail through the queue the same way.
  void send(HttpRequest request, HttpHandler handler);

  const HttpSettings& settings() const { return settings_; }
  // Requests sent whose handler has not run yet (tests wait for their answers).
  std::size_t waitingCount() const { return waiting_; }

 private:
  MainQueue& queue_;
  HttpSettings settings_;
  // Posted handlers hold a weak reference; once the client is gone they do nothing.
  std::shared_ptr<int> alive_;
  std::unique_ptr<HttpTransport> worker_;
  std::size_t waiting_ = 0;  // main thread only
};

}  // namespace eng

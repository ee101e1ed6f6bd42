#pragma once
// Inside the HTTP client: what a transport (libcurl on the desktop, the browser's fetch on the
// web) does, and the one path every transfer's end takes to become the handler's response, so
// that status, body limit and error texts are the same whichever transport carried it.

#include <memory>
#include <string>

#include "engine/net/http_client.h"

namespace eng {

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // False when the transport could not start (every request then fails at once).
  virtual bool ready() const = 0;
  // Carries an accepted request (HttpClient checked it); its end goes to finishTransfer.
  virtual void submit(HttpRequest request, HttpHandler handler) = 0;
};

// The build's transport for one client. Handlers are posted to `queue` unless `alive` expired.
std::unique_ptr<HttpTransport> createHttpTransport(MainQueue& queue, const HttpSettings& settings,
                                                   std::weak_ptr<int> alive);

// How a transfer ended, as the transport saw it.
struct TransferEnd {
  enum class Kind {
    Answered,   // the server answered with `status` and `body`
    OverLimit,  // the body grew past maxBodyBytes and the transfer was cut
    Failed,     // no answer: `error` says why (connection, time-out, TLS, ...)
  };
  Kind kind = Kind::Failed;
  long status = 0;
  std::string body;
  std::string error;
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

// The response `handler` gets on the main thread: a status other than 200, a body over the
// limit (whatever the transport let through) and a failure each become the same failure
// response and log line.
void finishTransfer(MainQueue& queue, std::weak_ptr<int> alive, const HttpRequest& request,
                    HttpHandler handler, TransferEnd end);

// Hands `response` to `handler` on the main thread, unless the client is gone by then.
void postResponse(MainQueue& queue, std::weak_ptr<int> alive, HttpHandler handler,
                  HttpResponse response);

}  // namespace eng

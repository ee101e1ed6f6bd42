#include "engine/net/http_client.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/log.h"
#include "engine/net/http_transport.h"

namespace eng {
namespace {

constexpr char kLogTag[] = "http";

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can have.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The characters HTTP permits in a header name. Space and colon are not among them, so a name
// cannot run on into its value.
bool isTokenChar(unsigned char c) {
  return std::isalnum(c) ||
         std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Why `request` may not be sent, or an empty string when it may.
std::string refusalReason(const HttpRequest& request, bool allowPlainHttp) {
  const std::string& url = request.url;
  const std::size_t separator = url.find("://");
  if (separator == std::string::npos || separator == 0) {
    return "URL has no scheme: \"" + url + "\"";
  }
  const std::string scheme = lowerAscii(std::string_view(url).substr(0, separator));
  if (scheme == "http" && !allowPlainHttp) {
    return "plain http is not allowed, only https: \"" + url + "\"";
  }
  if (scheme != "http" && scheme != "https") {
    return "URL scheme \"" + scheme + "\" is not allowed, only https: \"" + url + "\"";
  }
  // The explicit length 3 keeps the NUL in the search set; without it the literal would end there.
  // A NUL in the URL would also cut it short when it is passed on as a C string.
  if (url.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    return "URL contains a line break or a NUL";
  }
  // Upper case is required, not converted: "get" is refused.
  if (request.method.empty() ||
      !std::all_of(request.method.begin(), request.method.end(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z'; })) {
    return "bad HTTP method \"" + request.method + "\"";
  }
  for (const auto& [name, value] : request.headers) {
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](unsigned char c) { return isTokenChar(c); })) {
      return "bad header name \"" + name + "\"";
    }
    // A line break here would start another header line in the request.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return "header \"" + name + "\" has a line break or a NUL in its value";
    }
  }
  return {};
}

}  // namespace

// Hands `response` to `handler` on the main thread, unless the client is gone by then.
void postResponse(MainQueue& queue, std::weak_ptr<int> alive, HttpHandler handler,
                  HttpResponse response) {
  // The token is tested when the queue runs the entry, not when it is posted, because the client
  // may be destroyed in between. Both that test and the destructor belong to the main thread, so
  // the client cannot vanish between test and call.
  queue.post(
      [alive = std::move(alive), handler = std::move(handler), response = std::move(response)] {
        if (alive.expired() || !handler)
          return;
        handler(response);
      });
}

void finishTransfer(MainQueue& queue, std::weak_ptr<int> alive, const HttpRequest& request,
                    HttpHandler handler, TransferEnd end) {
  HttpResponse response;
  if (end.kind == TransferEnd::Kind::Answered && end.body.size() > end.maxBodyBytes)
    end.kind = TransferEnd::Kind::OverLimit;  // whatever the transport let through
  switch (end.kind) {
    case TransferEnd::Kind::Answered:
      response.status = end.status;
      response.body = std::move(end.body);
      if (!response.ok())
        response.error = "HTTP status " + std::to_string(response.status);
      break;
    case TransferEnd::Kind::OverLimit:
      response.error =
          "response body is over the limit of " + std::to_string(end.maxBodyBytes) + " bytes";
      break;
    case TransferEnd::Kind::Failed:
      response.error = std::move(end.error);
      break;
  }
  if (!response.error.empty())
    logLine(kLogTag, request.method + " " + request.url + " failed: " + response.error);
  postResponse(queue, std::move(alive), std::move(handler), std::move(response));
}

namespace {}  // namespace

HttpClient::HttpClient(MainQueue& queue, HttpSettings settings)
    : queue_(queue), settings_(std::move(settings)), alive_(std::make_shared<int>(0)) {
  // Offline, every request is refused here: no worker, and no TLS library set up for nothing
  // (OpenSSL's start alone is 2 MB of memory).
  if (settings_.offline)
    return;
  initHttpGlobal();
  worker_ = createHttpTransport(queue_, settings_, alive_);
}

HttpClient::~HttpClient() {
  // Once the token is gone, responses posted earlier or during the join are skipped when the queue
  // drains. The worker may still post until it is joined, so the queue has to be alive here.
  alive_.reset();
  worker_.reset();
}

void HttpClient::send(HttpRequest request, HttpHandler handler) {
  // Counted until its handler has run. The wrapper runs only while the client lives (the
  // queue's task checks alive_), so `this` is safe to hold.
  ++waiting_;
  handler = [this, handler = std::move(handler)](const HttpResponse& response) {
    --waiting_;
    if (handler)
      handler(response);
  };
  std::string refusal = settings_.offline ? std::string("offline: no network")
                                          : refusalReason(request, settings_.allowPlainHttp);
  if (refusal.empty() && (!worker_ || !worker_->ready()))
    refusal = "the HTTP worker could not start";
  if (!refusal.empty()) {
    logLine(kLogTag, request.method + " " + request.url + " refused: " + refusal);
    HttpResponse response;
    response.error = std::move(refusal);
    postResponse(queue_, alive_, std::move(handler), std::move(response));
    return;
  }
  worker_->submit(std::move(request), std::move(handler));
}

}  // namespace eng

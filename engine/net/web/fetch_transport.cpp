// The browser's HTTP transport: its fetch, reading the body as a stream so that a body over
// the cap is cut there (as curl cuts it), with the connect and total time-outs as aborts.
// Everything runs on the main thread; ends are handed to finishTransfer like curl's.

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/net/http_transport.h"

namespace eng {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kMinTimeoutMs = 1;

// Ends reported by the script (glimmora_fetch_done's `kind`); 2 is a failure.
constexpr int kAnswered = 0;
constexpr int kOverLimit = 1;

// clang-format off
EM_JS(void, glimmora_fetch_start, (int id, const char* method, const char* url,
                                   const char* headerLines, const char* body, int bodyBytes,
                                   double connectMs, double totalMs, double maxBytes), {
  const done = (kind, status, bytes, error) => {
    let data = 0, length = 0;
    if (bytes && bytes.length) {
      length = bytes.length;
      data = _malloc(length);
      HEAPU8.set(bytes, data);
    }
    // The runtime's own string helpers: library ones (stringToNewUTF8) are linked in only
    // when C code names them, and the build would then miss them here.
    const message = error || "";
    const textBytes = lengthBytesUTF8(message) + 1;
    const text = _malloc(textBytes);
    stringToUTF8(message, text, textBytes);
    _glimmora_fetch_done(id, kind, status, data, length, text);
  };
  const headers = new Headers();
  const lines = UTF8ToString(headerLines);
  for (const line of lines ? lines.split("\n") : []) {
    const at = line.indexOf(":");
    try { headers.append(line.slice(0, at), line.slice(at + 1)); } catch (e) {}
  }
  const init = {method: UTF8ToString(method), headers, redirect: "manual", cache: "no-store"};
  if (bodyBytes > 0) init.body = HEAPU8.slice(body, body + bodyBytes);
  const controller = new AbortController();
  init.signal = controller.signal;
  let why = "";
  const abortAfter = (ms, reason) => setTimeout(() => { why = reason; controller.abort(); }, ms);
  const connectTimer = abortAfter(connectMs, "no answer within the connect time-out");
  const totalTimer = abortAfter(totalMs, "the request took longer than its time-out");
  const finish = (kind, status, bytes, error) => {
    clearTimeout(connectTimer);
    clearTimeout(totalTimer);
    done(kind, status, bytes, error);
  };
  fetch(UTF8ToString(url), init).then(async response => {
    clearTimeout(connectTimer);
    const chunks = [];
    let total = 0;
    if (response.body) {
      const reader = response.body.getReader();
      for (;;) {
        const chunk = await reader.read();
        if (chunk.done) break;
        const value = chunk.value;
        total += value.length;
        if (total > maxBytes) {
          reader.cancel();
          finish(1, 0, null, "");
          return;
        }
        chunks.push(value);
      }
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    finish(0, response.status, bytes, "");
  }).catch(error => {
    finish(2, 0, null, "fetch failed: " + (why || (error && error.message) || "no connection"));
  });
});
// clang-format on

double toTimeoutMs(double seconds) {
  const double ms = std::ceil(seconds * kMillisecondsPerSecond);
  return ms >= kMinTimeoutMs ? ms : kMinTimeoutMs;  // also NaN
}

struct Pending {
  HttpRequest request;
  HttpHandler handler;
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
  std::weak_ptr<int> alive;
  MainQueue* queue = nullptr;
};

std::unordered_map<int, Pending>& pendingFetches() {
  static std::unordered_map<int, Pending> pending;
  return pending;
}

class FetchTransport final : public HttpTransport {
 public:
  FetchTransport(MainQueue& queue, const HttpSettings& settings, std::weak_ptr<int> alive)
      : queue_(queue), settings_(settings), alive_(std::move(alive)) {}

  bool ready() const override { return true; }

  void submit(HttpRequest request, HttpHandler handler) override {
    static int lastId = 0;
    const int id = ++lastId;
    std::string headerLines;
    for (const auto& [name, value] : request.headers)
      headerLines += (headerLines.empty() ? "" : "\n") + name + ":" + value;
    Pending& p = pendingFetches()[id];
    p.request = std::move(request);
    p.handler = std::move(handler);
    p.maxBodyBytes = settings_.maxBodyBytes;
    p.alive = alive_;
    p.queue = &queue_;
    glimmora_fetch_start(id, p.request.method.c_str(), p.request.url.c_str(), headerLines.c_str(),
                         p.request.body.data(), static_cast<int>(p.request.body.size()),
                         toTimeoutMs(settings_.connectTimeoutSeconds),
                         toTimeoutMs(settings_.totalTimeoutSeconds),
                         static_cast<double>(settings_.maxBodyBytes));
  }

 private:
  MainQueue& queue_;
  const HttpSettings settings_;
  const std::weak_ptr<int> alive_;
};

}  // namespace

void initHttpGlobal() {}

std::unique_ptr<HttpTransport> createHttpTransport(MainQueue& queue, const HttpSettings& settings,
                                                   std::weak_ptr<int> alive) {
  return std::make_unique<FetchTransport>(queue, settings, std::move(alive));
}

}  // namespace eng

// Called by the script when a fetch ends; takes `data` and `error` (malloc'ed there).
extern "C" EMSCRIPTEN_KEEPALIVE void glimmora_fetch_done(int id, int kind, int status, char* data,
                                                         int length, char* error) {
  auto& pending = eng::pendingFetches();
  auto found = pending.find(id);
  if (found != pending.end()) {
    eng::Pending p = std::move(found->second);
    pending.erase(found);
    eng::TransferEnd end;
    end.maxBodyBytes = p.maxBodyBytes;
    // 2, and anything else the script would send, is a failure.
    end.kind = kind == eng::kAnswered    ? eng::TransferEnd::Kind::Answered
               : kind == eng::kOverLimit ? eng::TransferEnd::Kind::OverLimit
                                         : eng::TransferEnd::Kind::Failed;
    end.status = status;
    if (data != nullptr)
      end.body.assign(data, static_cast<std::size_t>(length));
    end.error = error != nullptr ? error : "";
    // A client destroyed meanwhile drops the handler (its `alive` expired).
    if (!p.alive.expired())
      eng::finishTransfer(*p.queue, p.alive, p.request, std::move(p.handler), std::move(end));
  }
  std::free(data);
  std::free(error);
}

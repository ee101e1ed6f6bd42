#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr char kLogTag[] = "http";
// Longest single wait of the worker. curl shortens it to its own timers, and send() and the
// destructor wake the worker at once, so this only bounds an idle loop.
constexpr int kPollCeilingMs = 1000;
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr long kMinTimeoutMs = 1;  // curl reads 0 as "no timeout"
constexpr double kMaxTimeoutMs = 24.0 * 60 * 60 * kMillisecondsPerSecond;

std::once_flag gGlobalInitOnce;

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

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
  if (url.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    return "URL contains a line break or a NUL";
  }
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
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return "header \"" + name + "\" has a line break or a NUL in its value";
    }
  }
  return {};
}

long toTimeoutMs(double seconds) {
  const double ms = std::ceil(seconds * kMillisecondsPerSecond);
  if (!(ms >= kMinTimeoutMs))
    return kMinTimeoutMs;  // also NaN
  return static_cast<long>(std::min(ms, kMaxTimeoutMs));
}

// Hands `response` to `handler` on the main thread, unless the client is gone by then.
void postResponse(MainQueue& queue, std::weak_ptr<int> alive, HttpHandler handler,
                  HttpResponse response) {
  queue.post(
      [alive = std::move(alive), handler = std::move(handler), response = std::move(response)] {
        if (alive.expired() || !handler)
          return;
        handler(response);
      });
}

// One request while curl works on it; owned by the worker thread.
struct Job {
  Job(HttpRequest r, HttpHandler h, std::size_t cap)
      : request(std::move(r)), handler(std::move(h)), maxBodyBytes(cap) {}
  ~Job() {
    if (easy != nullptr)
      curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  HttpRequest request;
  HttpHandler handler;
  std::size_t maxBodyBytes;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  bool overLimit = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* job = static_cast<Job*>(user);
  const std::size_t bytes = size * count;
  if (bytes > job->maxBodyBytes - job->body.size()) {
    job->overLimit = true;
    return 0;  // anything short of `bytes` makes curl abort the transfer
  }
  job->body.append(data, bytes);
  return bytes;
}

}  // namespace

void initHttpGlobal() {
  std::call_once(gGlobalInitOnce, [] {
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK)
      logf(kLogTag, "curl_global_init failed: %s", curl_easy_strerror(code));
  });
}

// The worker thread and its curl multi handle: every request of one client runs here, side by
// side, so the destructor can cancel them all at once.
struct HttpClient::Worker {
  Worker(MainQueue& queue, const HttpSettings& settings, std::weak_ptr<int> alive)
      : queue_(queue), settings_(settings), alive_(std::move(alive)), multi_(curl_multi_init()) {
    if (multi_ != nullptr)
      thread_ = std::thread([this] { run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    if (multi_ != nullptr)
      curl_multi_wakeup(multi_);
    if (thread_.joinable())
      thread_.join();
    if (multi_ != nullptr)
      curl_multi_cleanup(multi_);
  }

  bool ready() const { return multi_ != nullptr; }

  void submit(std::unique_ptr<Job> job) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(job));
    }
    curl_multi_wakeup(multi_);
  }

 private:
  void run() {
    for (;;) {
      std::vector<std::unique_ptr<Job>> fresh;
      {
        std::lock_guard lock(mutex_);
        if (stopping_)
          break;
        fresh.swap(incoming_);
      }
      for (auto& job : fresh)
        start(std::move(job));
      int running = 0;
      curl_multi_perform(multi_, &running);
      collectFinished();
      curl_multi_poll(multi_, nullptr, 0, kPollCeilingMs, nullptr);
    }
    // Cancelled: the transfers end here and their handlers never run.
    for (auto& [easy, job] : active_)
      curl_multi_remove_handle(multi_, easy);
    active_.clear();
  }

  void start(std::unique_ptr<Job> job) {
    CURLcode code = configure(*job);
    if (code == CURLE_OK) {
      const CURLMcode added = curl_multi_add_handle(multi_, job->easy);
      if (added != CURLM_OK) {
        fail(*job, std::string("could not start the transfer: ") + curl_multi_strerror(added));
        return;
      }
      CURL* easy = job->easy;
      active_.emplace(easy, std::move(job));
      return;
    }
    finish(*job, code);
  }

  CURLcode configure(Job& job) {
    job.easy = curl_easy_init();
    if (job.easy == nullptr)
      return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
      if (result == CURLE_OK)
        result = curl_easy_setopt(job.easy, option, value);
    };
    const HttpRequest& request = job.request;
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_ERRORBUFFER, job.errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, settings_.allowPlainHttp ? "http,https" : "https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caBundlePath.empty()) {
      set(CURLOPT_CAINFO, settings_.caBundlePath.c_str());
      set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_CONNECTTIMEOUT_MS, toTimeoutMs(settings_.connectTimeoutSeconds));
    set(CURLOPT_TIMEOUT_MS, toTimeoutMs(settings_.totalTimeoutSeconds));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, &writeBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&job));

    const std::string& method = request.method;
    if (method == "GET" && request.body.empty()) {
      set(CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD" && request.body.empty()) {
      set(CURLOPT_NOBODY, 1L);
    } else {
      if (method == "POST") {
        set(CURLOPT_POST, 1L);
      } else {
        set(CURLOPT_CUSTOMREQUEST, method.c_str());
      }
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      set(CURLOPT_POSTFIELDS, request.body.data());
    }

    // An empty "Expect:" stops curl from waiting on "100 Continue" before large bodies.
    std::vector<std::string> lines{"Expect:"};
    for (const auto& [name, value] : request.headers) {
      // curl drops "Name:" lines; "Name;" is its way to send an empty value.
      lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    for (const std::string& line : lines) {
      curl_slist* grown = curl_slist_append(job.headers, line.c_str());
      if (grown == nullptr)
        return CURLE_OUT_OF_MEMORY;
      job.headers = grown;
    }
    set(CURLOPT_HTTPHEADER, job.headers);
    return result;
  }

  void collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE)
        continue;
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      curl_multi_remove_handle(multi_, easy);
      auto found = active_.find(easy);
      if (found == active_.end())
        continue;
      std::unique_ptr<Job> job = std::move(found->second);
      active_.erase(found);
      finish(*job, code);
    }
  }

  void finish(Job& job, CURLcode code) {
    if (code == CURLE_OK) {
      HttpResponse response;
      curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &response.status);
      response.body = std::move(job.body);
      if (!response.ok()) {
        response.error = "HTTP status " + std::to_string(response.status);
        logFailure(job, response.error);
      }
      postResponse(queue_, alive_, std::move(job.handler), std::move(response));
      return;
    }
    if (job.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
      fail(job,
           "response body is over the limit of " + std::to_string(job.maxBodyBytes) + " bytes");
      return;
    }
    std::string error = "curl error " + std::to_string(static_cast<int>(code)) + " (" +
                        curl_easy_strerror(code) + ")";
    if (job.errorBuffer[0] != '\0')
      error += std::string(": ") + job.errorBuffer;
    fail(job, error);
  }

  void fail(Job& job, std::string error) {
    logFailure(job, error);
    HttpResponse response;
    response.error = std::move(error);
    postResponse(queue_, alive_, std::move(job.handler), std::move(response));
  }

  void logFailure(const Job& job, const std::string& error) {
    logf(kLogTag, "%s %s failed: %s", job.request.method.c_str(), job.request.url.c_str(),
         error.c_str());
  }

  MainQueue& queue_;
  const HttpSettings settings_;
  const std::weak_ptr<int> alive_;
  CURLM* const multi_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Job>> incoming_;              // guarded by mutex_
  bool stopping_ = false;                                   // guarded by mutex_
  std::unordered_map<CURL*, std::unique_ptr<Job>> active_;  // worker thread only
  std::thread thread_;
};

HttpClient::HttpClient(MainQueue& queue, HttpSettings settings)
    : queue_(queue), settings_(std::move(settings)), alive_(std::make_shared<int>(0)) {
  initHttpGlobal();
  worker_ = std::make_unique<Worker>(queue_, settings_, alive_);
}

HttpClient::~HttpClient() {
  alive_.reset();
  worker_.reset();
}

void HttpClient::send(HttpRequest request, HttpHandler handler) {
  std::string refusal = settings_.offline ? std::string("offline: no network")
                                          : refusalReason(request, settings_.allowPlainHttp);
  if (refusal.empty() && !worker_->ready())
    refusal = "the HTTP worker could not start";
  if (!refusal.empty()) {
    logf(kLogTag, "%s %s refused: %s", request.method.c_str(), request.url.c_str(),
         refusal.c_str());
    HttpResponse response;
    response.error = std::move(refusal);
    postResponse(queue_, alive_, std::move(handler), std::move(response));
    return;
  }
  worker_->submit(
      std::make_unique<Job>(std::move(request), std::move(handler), settings_.maxBodyBytes));
}

}  // namespace eng

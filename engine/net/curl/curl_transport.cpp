// The desktop's HTTP transport: libcurl's multi interface on one worker thread per client.

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/net/http_transport.h"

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

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return std::nullopt;
  return text;
}

// The CA store in use (the settings' bundle, else curl's own CA file) followed by the extra
// bundle. Empty with the reason when the extra bundle cannot be read or holds no certificate.
std::string combinedBundle(const HttpSettings& settings, std::string* error) {
  constexpr std::string_view kPemCertificate = "-----BEGIN CERTIFICATE-----";
  const std::string& extraPath = settings.extraCaBundlePath;
  const auto extra = readWholeFile(extraPath);
  if (!extra || extra->find(kPemCertificate) == std::string::npos) {
    *error = "cannot read the CA bundle '" + extraPath + "'" +
             (extra ? ": it holds no PEM certificate" : ": " + std::string(std::strerror(errno)));
    return {};
  }
  std::string basePath = settings.caBundlePath;
  if (basePath.empty()) {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    basePath = info && info->cainfo ? info->cainfo : "";
  }
  std::string bundle;
  if (!basePath.empty()) {
    if (auto base = readWholeFile(basePath))
      bundle = std::move(*base);
    else
      logLine(kLogTag, "cannot read the CA store '" + basePath + "'; trusting '" + extraPath +
                           "' and curl's CA directory only");
  }
  return bundle + "\n" + *extra;
}

long toTimeoutMs(double seconds) {
  const double ms = std::ceil(seconds * kMillisecondsPerSecond);
  if (!(ms >= kMinTimeoutMs))
    return kMinTimeoutMs;  // also NaN
  return static_cast<long>(std::min(ms, kMaxTimeoutMs));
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

namespace {

// The worker thread and its curl multi handle: every request of one client runs here, side by
// side, so the destructor can cancel them all at once.
class CurlTransport final : public HttpTransport {
 public:
  CurlTransport(MainQueue& queue, const HttpSettings& settings, std::weak_ptr<int> alive)
      : queue_(queue), settings_(settings), alive_(std::move(alive)), multi_(curl_multi_init()) {
    if (!settings_.extraCaBundlePath.empty())
      trustedBundle_ = combinedBundle(settings_, &bundleError_);
    if (multi_ != nullptr)
      thread_ = std::thread([this] { run(); });
  }

  ~CurlTransport() override {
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

  bool ready() const override { return multi_ != nullptr; }

  void submit(HttpRequest request, HttpHandler handler) override {
    auto job =
        std::make_unique<Job>(std::move(request), std::move(handler), settings_.maxBodyBytes);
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
    if (!bundleError_.empty()) {
      fail(*job, bundleError_);
      return;
    }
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
    if (!settings_.extraCaBundlePath.empty()) {
      // Both bundles in one: curl reads a blob instead of its CA file, not besides it.
      curl_blob blob{trustedBundle_.data(), trustedBundle_.size(), CURL_BLOB_NOCOPY};
      set(CURLOPT_CAINFO_BLOB, &blob);
      if (!settings_.caBundlePath.empty())
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    } else if (!settings_.caBundlePath.empty()) {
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
    TransferEnd end;
    end.maxBodyBytes = job.maxBodyBytes;
    if (code == CURLE_OK) {
      end.kind = TransferEnd::Kind::Answered;
      curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &end.status);
      end.body = std::move(job.body);
    } else if (job.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
      end.kind = TransferEnd::Kind::OverLimit;
    } else if (code == CURLE_PEER_FAILED_VERIFICATION) {
      // Said plainly: the usual cause is a test server whose CA was not given.
      end.error = "curl error " + std::to_string(static_cast<int>(code)) +
                  " (the server's certificate was refused)";
      if (job.errorBuffer[0] != '\0')
        end.error += std::string(": ") + job.errorBuffer;
    } else {
      end.error = "curl error " + std::to_string(static_cast<int>(code)) + " (" +
                  curl_easy_strerror(code) + ")";
      if (job.errorBuffer[0] != '\0')
        end.error += std::string(": ") + job.errorBuffer;
    }
    finishTransfer(queue_, alive_, job.request, std::move(job.handler), std::move(end));
  }

  void fail(Job& job, std::string error) {
    TransferEnd end;
    end.error = std::move(error);
    finishTransfer(queue_, alive_, job.request, std::move(job.handler), std::move(end));
  }

  MainQueue& queue_;
  const HttpSettings settings_;
  // With an extra CA: the CA store in use and the extra bundle, as one PEM text; or why the
  // extra bundle could not be read (every request then fails with it).
  std::string trustedBundle_;
  std::string bundleError_;
  const std::weak_ptr<int> alive_;
  CURLM* const multi_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Job>> incoming_;              // guarded by mutex_
  bool stopping_ = false;                                   // guarded by mutex_
  std::unordered_map<CURL*, std::unique_ptr<Job>> active_;  // worker thread only
  std::thread thread_;
};

}  // namespace

std::unique_ptr<HttpTransport> createHttpTransport(MainQueue& queue, const HttpSettings& settings,
                                                   std::weak_ptr<int> alive) {
  return std::make_unique<CurlTransport>(queue, settings, std::move(alive));
}

}  // namespace eng

#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "engine/net/http_transport.h"
#include "tests/support/config_server.h"
#include "tests/support/test_certificates.h"

namespace {

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using eng::HttpSettings;
using eng::MainQueue;
using nlohmann::json;
using test_support::ConfigServer;
using test_support::ConfigServerOptions;

// Only a safety net for a broken client; every wait ends as soon as its condition holds.
constexpr double kWaitLimitSeconds = 5.0;
constexpr std::chrono::milliseconds kIdleStep{1};
// The short limit must stay well below the slow answer, so that the client's timeout ends the
// request and not the server's reply.
constexpr double kShortTimeoutSeconds = 0.3;
constexpr double kSlowAnswerSeconds = 2.0;
// localSettings leaves the body limit at its default, so this has to match the 65536 bytes named
// in the expected error texts.
constexpr std::size_t kCap = eng::kDefaultMaxBodyBytes;
constexpr char kAdsBody[] = "platform=android&package_name=com.example.glimmora";

std::string fixturePath(const char* name) {
  return std::string(GLIMMORA_SOURCE_DIR) + "/tests/net/fixtures/" + name;
}

// Binary mode keeps the bytes unchanged for the comparison with a response body. A file that
// cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Drains the queue as the main loop would until `done` holds.
bool drainUntil(MainQueue& queue, const std::function<bool()>& done) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitLimitSeconds);
  // The condition is tested before the first drain, so if it already holds nothing is drained and
  // handlers may still be waiting. Tests that need those to run call drain themselves.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    queue.drain();
    std::this_thread::sleep_for(kIdleStep);
  }
  return true;
}

// What one handler saw.
struct Outcome {
  // Counts calls rather than noting that one happened, so a handler that runs twice is caught. The
  // response and thread are those of the latest call.
  int calls = 0;
  HttpResponse response;
  std::thread::id thread;
};

// The handler keeps a reference, so the Outcome has to stay alive for as long as the queue may
// still run the handler.
eng::HttpHandler recordInto(Outcome& outcome) {
  return [&outcome](const HttpResponse& response) {
    ++outcome.calls;
    outcome.response = response;
    outcome.thread = std::this_thread::get_id();
  };
}

// Plain http is allowed because the shared test server is reached that way. Both time limits are
// 2.5 s, half of what drainUntil waits, so a stuck request ends with the client's own error before
// the test gives up.
HttpSettings localSettings() {
  HttpSettings settings;
  settings.allowPlainHttp = true;
  settings.connectTimeoutSeconds = kWaitLimitSeconds / 2;
  settings.totalTimeoutSeconds = kWaitLimitSeconds / 2;
  return settings;
}

HttpRequest adsRequest(const std::string& url, std::string body = kAdsBody) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = std::move(body);
  return request;
}

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int unusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address leaves the port at 0, which makes the kernel pick a free one; getsockname
  // then reads back which it was.
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

class HttpClientTest : public ::testing::Test {
 protected:
  // The global HTTP setup runs once, before the first client of the suite is made.
  static void SetUpTestSuite() {
    eng::initHttpGlobal();
    server_ = std::make_unique<ConfigServer>();
  }
  static void TearDownTestSuite() { server_.reset(); }

  // The request list is cleared last, so a test can compare its size with exact numbers.
  void SetUp() override {
    ASSERT_TRUE(server_->ok()) << server_->error();
    ASSERT_TRUE(answerWith({})) << server_->error();
    ASSERT_TRUE(server_->clearRequests()) << server_->error();
  }

  // Sets every behaviour key, so nothing leaks from the case before.
  static bool answerWith(const json& changes) {
    // A case lists only the keys it changes: {"mode": "status", "status": 404} replaces two of
    // these and leaves the other four as they are here.
    json behaviour = {{"mode", "fixture"}, {"fixture", fixturePath("ads_list_small.json")},
                      {"body", ""},        {"status", 500},
                      {"delay", 0.0},      {"size", 1024 * 1024}};
    if (changes.is_object())
      behaviour.update(changes);  // `{}` arrives as null
    return server_->configure(behaviour);
  }

  // Belongs to the fixture, so it outlives the clients, which are local to the test bodies and
  // post into it.
  MainQueue queue_;
  static std::unique_ptr<ConfigServer> server_;
};

std::unique_ptr<ConfigServer> HttpClientTest::server_;

TEST_F(HttpClientTest, AnswerReachesHandlerOnMainThreadAndRequestIsRecorded) {
  HttpClient client(queue_, localSettings());
  Outcome outcome;
  HttpRequest request = adsRequest(server_->adsUrl());
  request.headers = {{"X-Glimmora-Test", "yes"}};
  client.send(request, recordInto(outcome));
  EXPECT_EQ(outcome.calls, 0) << "handlers run only when the queue is drained";
  ASSERT_TRUE(drainUntil(queue_, [&] { return outcome.calls > 0; }));

  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.thread, std::this_thread::get_id());
  EXPECT_EQ(outcome.response.status, 200);
  EXPECT_EQ(outcome.response.error, "");
  // The small fixture file must come back byte for byte, not just with the right status.
  EXPECT_EQ(outcome.response.body, readFile(fixturePath("ads_list_small.json")));

  const auto requests = server_->requests();
  ASSERT_EQ(requests.size(), 1u) << server_->error();
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, test_support::kAdsListPath);
  EXPECT_EQ(requests[0].body, kAdsBody);
  // The test sets no content type, so the form type has to be added on the client's side. Header
  // names are looked up in lower case, whatever case they were sent in.
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].headers.at("x-glimmora-test"), "yes");
}

TEST_F(HttpClientTest, LargeRequestBodyGoesWithoutExpectContinue) {
  HttpClient client(queue_, localSettings());
  Outcome outcome;
  // 1.5 MiB, or 1572864 bytes, is above the 1 MiB from which libcurl by itself adds "Expect:
  // 100-continue" to a POST, a header that makes the sender pause for the server's go-ahead.
  const std::string body(3 * 1024 * 1024 / 2, 'b');
  client.send(adsRequest(server_->adsUrl(), body), recordInto(outcome));
  ASSERT_TRUE(drainUntil(queue_, [&] { return outcome.calls > 0; }));
  EXPECT_EQ(outcome.response.status, 200) << outcome.response.error;
  const auto requests = server_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body.size(), body.size());
  EXPECT_EQ(requests[0].headers.count("expect"), 0u);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceEachGetTheirAnswer) {
  HttpClient client(queue_, localSettings());
  constexpr int kRequests = 8;
  Outcome outcomes[kRequests];
  for (int i = 0; i < kRequests; ++i) {
    // Each request carries its own body, "n=0" to "n=7", so a lost or doubled one can be told
    // apart on the server.
    client.send(adsRequest(server_->adsUrl(), "n=" + std::to_string(i)), recordInto(outcomes[i]));
  }
  ASSERT_TRUE(drainUntil(queue_, [&] {
    for (const Outcome& o : outcomes) {
      if (o.calls == 0)
        return false;
    }
    return true;
  }));
  // A set, because requests sent together may arrive in any order.
  std::set<std::string> bodies;
  for (const auto& request : server_->requests())
    bodies.insert(request.body);
  for (int i = 0; i < kRequests; ++i) {
    EXPECT_EQ(outcomes[i].calls, 1) << i;
    EXPECT_EQ(outcomes[i].response.status, 200) << i << ": " << outcomes[i].response.error;
    EXPECT_EQ(bodies.count("n=" + std::to_string(i)), 1u) << i;
  }
}

// One row of AnswerTable: how the server behaves, and what the client must report. The error is
// matched as a part of the text, so its wording around that part may change.
struct AnswerCase {
  const char* name;
  json behaviour;
  double totalTimeoutSeconds;  // 0 keeps the local default
  bool deadPort;               // send to a port where nothing listens
  long status;
  const char* errorPart;  // empty: success
  std::size_t bodyBytes;  // checked on success
};

TEST_F(HttpClientTest, AnswerTable) {
  // The size rows fix the limit as inclusive: kCap bytes succeed and kCap + 1 fail, with or
  // without chunking. An HTTP error keeps its status in the response, while a transfer that breaks
  // off or goes over the limit reports status 0.
  const AnswerCase cases[] = {
      {"status 500", {{"mode", "status"}, {"status", 500}}, 0, false, 500, "HTTP status 500", 0},
      {"status 404", {{"mode", "status"}, {"status", 404}}, 0, false, 404, "HTTP status 404", 0},
      {"body exactly at the cap", {{"mode", "huge"}, {"size", kCap}}, 0, false, 200, "", kCap},
      {"chunked body at the cap",
       {{"mode", "huge-chunked"}, {"size", kCap}},
       0,
       false,
       200,
       "",
       kCap},
      {"body one byte over the cap",
       {{"mode", "huge"}, {"size", kCap + 1}},
       0,
       false,
       0,
       "over the limit of 65536 bytes",
       0},
      {"chunked body over the cap",
       {{"mode", "huge-chunked"}, {"size", 1024 * 1024}},
       0,
       false,
       0,
       "over the limit of 65536 bytes",
       0},
      {"connection closed without answer", {{"mode", "close"}}, 0, false, 0, "curl error 52", 0},
      {"connection closed mid-body",
       {{"mode", "partial"}, {"size", 100}},
       0,
       false,
       0,
       "curl error 18",
       0},
      {"slow answer past the total timeout",
       {{"delay", kSlowAnswerSeconds}},
       kShortTimeoutSeconds,
       false,
       0,
       "curl error 28",
       0},
      {"nothing listening", {}, 0, true, 0, "curl error 7", 0},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(answerWith(c.behaviour)) << server_->error();
    HttpSettings settings = localSettings();
    if (c.totalTimeoutSeconds > 0)
      settings.totalTimeoutSeconds = c.totalTimeoutSeconds;
    // Settings are passed at construction, so each row needs a client of its own.
    HttpClient client(queue_, settings);
    Outcome outcome;
    const std::string url =
        c.deadPort ? "http://127.0.0.1:" + std::to_string(unusedPort()) + "/" : server_->adsUrl();
    client.send(adsRequest(url), recordInto(outcome));
    ASSERT_TRUE(drainUntil(queue_, [&] { return outcome.calls > 0; }));
    // The wait ends at the first call; this further drain lets a second one for the same request
    // show up in the count.
    queue_.drain();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_EQ(outcome.response.status, c.status) << outcome.response.error;
    // ok() and an empty error must agree in every row, so callers may test either.
    EXPECT_EQ(outcome.response.ok(), outcome.response.error.empty());
    if (*c.errorPart == '\0') {
      EXPECT_EQ(outcome.response.error, "");
      EXPECT_EQ(outcome.response.body.size(), c.bodyBytes);
    } else {
      EXPECT_NE(outcome.response.error.find(c.errorPart), std::string::npos)
          << "expected \"" << c.errorPart << "\" in \"" << outcome.response.error << "\"";
    }
  }
}

TEST_F(HttpClientTest, RefusedRequestsFailThroughTheQueueAndNeverLeave) {
  const std::string path = test_support::kAdsListPath;
  const std::string host = "127.0.0.1:" + std::to_string(server_->port());
  struct Case {
    const char* name;
    bool allowPlainHttp;
    HttpRequest request;
    const char* errorPart;
    bool offline = false;  // a client made offline has no transport at all
  };
  const Case cases[] = {
      {"offline", true, adsRequest("http://" + host + path), "offline: no network", true},
      {"plain http by default", false, adsRequest("http://" + host + path), "plain http"},
      {"plain http, upper case", false, adsRequest("HTTP://" + host + path), "plain http"},
      {"ftp", true, adsRequest("ftp://" + host + path), "scheme \"ftp\""},
      {"file", true, adsRequest("file:///etc/hostname"), "scheme \"file\""},
      {"no scheme", true, adsRequest(host + path), "no scheme"},
      {"lower-case method", true, {"post", "http://" + host + path, "", {}}, "bad HTTP method"},
      {"header injection",
       true,
       {"GET", "http://" + host + path, "", {{"X-A", "1\r\nX-B: 2"}}},
       "line break"},
      {"bad header name",
       true,
       {"GET", "http://" + host + path, "", {{"X A", "1"}}},
       "bad header name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpSettings settings = localSettings();
    settings.allowPlainHttp = c.allowPlainHttp;
    settings.offline = c.offline;
    HttpClient client(queue_, settings);
    Outcome outcome;
    client.send(c.request, recordInto(outcome));
    EXPECT_EQ(outcome.calls, 0) << "even a refusal arrives through the queue";
    queue_.drain();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.response.status, 0);
    EXPECT_NE(outcome.response.error.find(c.errorPart), std::string::npos)
        << "expected \"" << c.errorPart << "\" in \"" << outcome.response.error << "\"";
  }
  EXPECT_EQ(server_->requests().size(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsAndDropsPendingHandlers) {
  // The slow answer, and the client's own time limit, outlast every wait below even on a
  // loaded machine (sanitizer builds), so that request is still in flight at the end.
  ASSERT_TRUE(answerWith({{"delay", 3 * kWaitLimitSeconds}}));
  // 15 s, three times the longest wait, to match the server's delay; the 2.5 s of localSettings
  // would end the request too early.
  HttpSettings patient = localSettings();
  patient.totalTimeoutSeconds = 3 * kWaitLimitSeconds;
  Outcome inFlight;
  Outcome refused;
  auto client = std::make_unique<HttpClient>(queue_, patient);
  client->send(adsRequest(server_->adsUrl()), recordInto(inFlight));
  client->send(adsRequest("ftp://127.0.0.1/"), recordInto(refused));  // posted at once
  // Once the server has recorded the slow request, it is certainly under way and not just waiting
  // inside the client.
  ASSERT_TRUE(drainUntil(queue_, [&] { return !server_->requests().empty(); }));
  // The wait above may end without a drain, so this makes sure that the refusal's handler has run.
  queue_.drain();
  ASSERT_EQ(refused.calls, 1) << "a handler posted before the client goes still runs";

  // An answer that is already queued when the client goes must be dropped too: wait, without
  // draining, until it is there.
  ASSERT_TRUE(answerWith({}));
  Outcome queued;
  client->send(adsRequest(server_->adsUrl()), recordInto(queued));
  const auto waitStart = std::chrono::steady_clock::now();
  while (queue_.empty() && std::chrono::steady_clock::now() - waitStart <
                               std::chrono::duration<double>(kWaitLimitSeconds)) {
    std::this_thread::sleep_for(kIdleStep);
  }
  // The refusal has been drained and the slow answer is not due yet, so what waits here is the
  // answer for `queued`.
  ASSERT_FALSE(queue_.empty());

  const auto start = std::chrono::steady_clock::now();
  client.reset();
  const double destroySeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The limit is 1 s against a 15 s delay, so a destructor that waited for the transfer to finish
  // would clearly fail.
  EXPECT_LT(destroySeconds, kWaitLimitSeconds / 5) << "the slow transfer must be cancelled";
  // Gives leftover handlers their chance to run; neither may be called once the client is gone.
  queue_.drain();
  EXPECT_EQ(inFlight.calls, 0);
  EXPECT_EQ(queued.calls, 0);
}

TEST(HttpsTest, VerifiesPeerAgainstTheGivenCaOnly) {
  eng::initHttpGlobal();
  test_support::TestCertificates certificates;
  ASSERT_TRUE(certificates.ok()) << certificates.error();
  test_support::TestCertificates another;  // a CA that did not sign the server's certificate
  ASSERT_TRUE(another.ok()) << another.error();
  ConfigServerOptions options;
  options.body = R"({"ads": {}})";
  options.certFile = certificates.certFile();
  options.keyFile = certificates.keyFile();
  ConfigServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  const std::string byName =
      "https://localhost:" + std::to_string(server.port()) + test_support::kAdsListPath;

  struct Case {
    const char* name;
    std::string caBundle;
    std::string extraCaBundle;  // trusted besides caBundle (or the system's store)
    std::string url;
    long status;
    const char* errorPart;
  };
  const std::string testCa = certificates.caFile();
  const std::string otherCa = another.caFile();
  const std::string refused = "curl error 60 (the server's certificate was refused";
  const Case cases[] = {
      {"test CA", testCa, "", server.adsUrl(), 200, ""},
      {"system CA store", "", "", server.adsUrl(), 0, refused.c_str()},
      {"test CA, name not in the certificate", testCa, "", byName, 0, refused.c_str()},
      {"another CA only", otherCa, "", server.adsUrl(), 0, refused.c_str()},
      {"test CA besides the system's store", "", testCa, server.adsUrl(), 200, ""},
      {"test CA besides another bundle", otherCa, testCa, server.adsUrl(), 200, ""},
      {"another CA besides the test CA's bundle", testCa, otherCa, server.adsUrl(), 200, ""},
      {"another CA besides the system's store", "", otherCa, server.adsUrl(), 0, refused.c_str()},
      {"test CA besides the system's, name not in the certificate", "", testCa, byName, 0,
       "no alternative certificate subject name matches target host name 'localhost'"},
      {"an extra bundle that cannot be read", "", "/nonexistent/ca.pem", server.adsUrl(), 0,
       "cannot read the CA bundle '/nonexistent/ca.pem'"},
  };
  MainQueue queue;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpSettings settings;  // https only, as shipped
    settings.caBundlePath = c.caBundle;
    settings.extraCaBundlePath = c.extraCaBundle;
    settings.totalTimeoutSeconds = kWaitLimitSeconds / 2;
    HttpClient client(queue, settings);
    Outcome outcome;
    client.send(adsRequest(c.url), recordInto(outcome));
    EXPECT_EQ(client.waitingCount(), 1u);
    ASSERT_TRUE(drainUntil(queue, [&] { return outcome.calls > 0; }));
    EXPECT_EQ(client.waitingCount(), 0u);
    EXPECT_EQ(outcome.response.status, c.status) << outcome.response.error;
    if (*c.errorPart == '\0') {
      EXPECT_EQ(outcome.response.body, options.body);
    } else {
      EXPECT_NE(outcome.response.error.find(c.errorPart), std::string::npos)
          << "expected \"" << c.errorPart << "\" in \"" << outcome.response.error << "\"";
    }
  }
  const auto requests = server.requests();
  const auto verified = std::count_if(std::begin(cases), std::end(cases),
                                      [](const Case& c) { return c.status == 200; });
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(verified))
      << "only verified connections may send their request";
  for (const auto& request : requests)
    EXPECT_EQ(request.body, kAdsBody);
}

}  // namespace

namespace {

// Every transport's end goes through one check: the browser's fetch cannot cut a body at the
// cap the way curl does, so the check holds for whatever a transport lets through.
TEST(TransferEndTest, EveryTransportsEndBecomesTheSameResponse) {
  struct Case {
    const char* name;
    eng::TransferEnd::Kind kind;
    long status;
    std::size_t bodyBytes;
    long wantStatus;
    const char* wantError;
  };
  using Kind = eng::TransferEnd::Kind;
  const Case cases[] = {
      {"answered 200", Kind::Answered, 200, 10, 200, ""},
      {"answered at the cap", Kind::Answered, 200, kCap, 200, ""},
      {"answered over the cap", Kind::Answered, 200, kCap + 1, 0,
       "response body is over the limit of 65536 bytes"},
      {"answered 503", Kind::Answered, 503, 5, 503, "HTTP status 503"},
      {"cut over the cap", Kind::OverLimit, 0, 0, 0,
       "response body is over the limit of 65536 bytes"},
      {"failed", Kind::Failed, 0, 0, 0, "fetch failed: time-out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainQueue queue;
    auto alive = std::make_shared<int>(0);
    eng::TransferEnd end;
    end.kind = c.kind;
    end.status = c.status;
    end.body.assign(c.bodyBytes, 'x');
    end.error = c.kind == Kind::Failed ? "fetch failed: time-out" : "";
    end.maxBodyBytes = kCap;
    std::optional<HttpResponse> got;
    eng::finishTransfer(
        queue, alive, adsRequest("https://example.invalid/"),
        [&](const HttpResponse& r) { got = r; }, std::move(end));
    queue.drain();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, c.wantStatus);
    EXPECT_EQ(got->error, c.wantError);
    // An answer within the cap keeps its body whatever its status; nothing else has one.
    const bool keepsBody = c.kind == Kind::Answered && c.bodyBytes <= kCap;
    EXPECT_EQ(got->body.size(), keepsBody ? c.bodyBytes : 0);
  }
}

}  // namespace

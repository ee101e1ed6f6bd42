#pragma once
// The local ad-configuration server (config_server.py) as a child process of a test.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"

namespace test_support {

inline constexpr char kAdsListPath[] = "/advertisement/ads/list";

// How the server answers; every field maps to one of the script's options.
struct ConfigServerOptions {
  std::string mode = "fixture";  // fixture, status, huge, huge-chunked, close, partial
  std::string fixture;           // file answered in fixture mode
  std::string fixtureDir;        // base of a relative `fixture`
  std::string body;              // inline answer in fixture mode when `fixture` is empty
  int status = 500;              // for status mode
  double delaySeconds = 0.0;     // wait before every answer
  long sizeBytes = 0;            // body length for huge/partial; 0 keeps the script's 1 MiB
  std::string certFile;          // PEM chain and key: the main port speaks TLS
  std::string keyFile;
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

class ConfigServer {
 public:
  // Starts the server and waits until it listens. Check ok() (or error()) before use.
  explicit ConfigServer(const ConfigServerOptions& options = {});
  ~ConfigServer() = default;

  bool ok() const { return port_ > 0; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>", or https when started with a certificate.
  std::string baseUrl() const;
  std::string adsUrl() const { return baseUrl() + kAdsListPath; }

  // Changes the answer for later requests, e.g. {{"mode", "status"}, {"status", 500}}.
  bool configure(const nlohmann::json& changes);
  // Requests received on the main port, oldest first.
  std::vector<RecordedRequest> requests();
  bool clearRequests();

 private:
  // One request to the plain-HTTP control port; returns the body of a 200 answer.
  bool controlCall(const std::string& method, const std::string& path, const std::string& body,
                   std::string* answer);

  std::unique_ptr<ChildProcess> process_;
  bool tls_ = false;
  int port_ = 0;
  int controlPort_ = 0;
  std::string error_;
};

}  // namespace test_support

/*
 * Starts the configuration server as a child process, learns its two ports from the first line it
 * prints, and then steers it over HTTP on the control port. The constructor turns the options into
 * arguments and sets port_ and controlPort_ together as its last step, so ok() stays false after
 * any earlier failure. configure, requests and clearRequests all go through controlCall, which
 * opens a new connection per call and puts the reason for a failure in error_. Destroying the
 * object destroys process_, which terminates the server.
 */
#include "tests/support/config_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace test_support {
namespace {

constexpr double kStartTimeoutSeconds = 10.0;
constexpr int kControlTimeoutSeconds = 5;
constexpr char kLoopback[] = "127.0.0.1";
constexpr std::size_t kReadChunk = 4096;
constexpr int kStatusOk = 200;

// Stream formatting keeps six significant digits and drops trailing zeros: 0.25 becomes "0.25" and
// 2.0 becomes "2", where std::to_string would give "2.000000".
std::string formatNumber(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

ConfigServer::ConfigServer(const ConfigServerOptions& options) {
  std::vector<std::string> argv{GLIMMORA_TEST_PYTHON,
                                GLIMMORA_CONFIG_SERVER_SCRIPT,
                                "--mode",
                                options.mode,
                                "--status",
                                std::to_string(options.status),
                                "--delay",
                                formatNumber(options.delaySeconds)};
  // An empty value leaves out the flag as well, so the script falls back to its own default.
  auto add = [&argv](const char* flag, const std::string& value) {
    if (value.empty())
      return;
    argv.push_back(flag);
    argv.push_back(value);
  };
  add("--fixture", options.fixture);
  add("--fixture-dir", options.fixtureDir);
  add("--body", options.body);
  if (options.sizeBytes > 0)
    add("--size", std::to_string(options.sizeBytes));
  add("--cert", options.certFile);
  add("--key", options.keyFile);
  // The certificate alone decides the scheme that baseUrl reports; the key file plays no part in
  // it.
  tls_ = !options.certFile.empty();

  process_ = std::make_unique<ChildProcess>(argv);
  // This catches a bad path or a failed fork. A program that could not be executed is noticed at
  // readLine below, when its output ends without a line.
  if (!process_->running()) {
    error_ = "config server did not start: " + process_->error();
    return;
  }
  std::string line;
  if (!process_->readLine(line, kStartTimeoutSeconds)) {
    error_ = "config server gave no port: " + process_->error();
    return;
  }
  int port = 0;
  int control = 0;
  // sscanf returns the number of values stored: "PORT 8081 CONTROL 8082" gives 2, while "PORT
  // 8081" gives 1 and is refused. A port of 0 is refused too, because 0 means not running in ok()
  // and controlCall.
  if (std::sscanf(line.c_str(), "PORT %d CONTROL %d", &port, &control) != 2 || port <= 0 ||
      control <= 0) {
    error_ = "config server printed \"" + line + "\" instead of its ports";
    return;
  }
  port_ = port;
  controlPort_ = control;
}

// The address is usable only when ok() is true; before that the port in it is 0.
std::string ConfigServer::baseUrl() const {
  return std::string(tls_ ? "https://" : "http://") + kLoopback + ":" + std::to_string(port_);
}

bool ConfigServer::configure(const nlohmann::json& changes) {
  return controlCall("POST", "/_control", changes.dump(), nullptr);
}

// An empty result can mean that nothing was recorded or that the call failed.
std::vector<RecordedRequest> ConfigServer::requests() {
  std::vector<RecordedRequest> out;
  std::string answer;
  if (!controlCall("GET", "/_requests", "", &answer))
    return out;
  // With exceptions turned off, malformed text yields a discarded value, which is not an array and
  // so ends in the error below.
  const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
  if (!parsed.is_array()) {
    error_ = "request records are not a JSON array";
    return out;
  }
  for (const auto& entry : parsed) {
    RecordedRequest request;
    request.method = entry.value("method", "");
    request.path = entry.value("path", "");
    request.body = entry.value("body", "");
    // contains has to come first: entry is const, and operator[] on a const object must not be
    // given a missing key.
    if (entry.contains("headers") && entry["headers"].is_object()) {
      for (const auto& [name, value] : entry["headers"].items()) {
        if (value.is_string())
          request.headers[name] = value.get<std::string>();
      }
    }
    out.push_back(std::move(request));
  }
  return out;
}

bool ConfigServer::clearRequests() {
  return controlCall("DELETE", "/_requests", "", nullptr);
}

bool ConfigServer::controlCall(const std::string& method, const std::string& path,
                               const std::string& body, std::string* answer) {
  if (controlPort_ <= 0) {
    error_ = "config server is not running";
    return false;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error_ = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // The limit applies to a single send or recv, not to the whole exchange.
  timeval timeout{kControlTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(controlPort_));
  inet_pton(AF_INET, kLoopback, &address.sin_addr);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error_ = std::string("connect to the control port: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  const std::string request = method + " " + path + " HTTP/1.1\r\nHost: " + kLoopback +
                              "\r\nConnection: close\r\nContent-Type: application/json\r\n" +
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  std::size_t sent = 0;
  while (sent < request.size()) {
    // MSG_NOSIGNAL turns a closed connection into an error return; otherwise SIGPIPE could end the
    // test program. send may take only part of the data, hence the running offset.
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      error_ = std::string("send to the control port: ") + std::strerror(errno);
      close(fd);
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  std::string reply;
  char buffer[kReadChunk];
  for (;;) {
    // The request asks for Connection: close, so the end of the stream marks the end of the reply
    // and its Content-Length is not consulted.
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  int status = 0;
  const std::size_t headerEnd = reply.find("\r\n\r\n");
  // The minor version is matched by %*d but not counted, so "HTTP/1.1 200 OK" stores 200 and
  // returns 1.
  if (std::sscanf(reply.c_str(), "HTTP/1.%*d %d", &status) != 1 || headerEnd == std::string::npos) {
    error_ = "control port gave no HTTP answer";
    return false;
  }
  // The 4 skips the blank line itself: in "HTTP/1.1 200 OK\r\n\r\n[]" headerEnd is 15 and the body
  // starts at 19.
  std::string replyBody = reply.substr(headerEnd + 4);
  // Other success codes, such as 204, are treated as failures too.
  if (status != kStatusOk) {
    error_ = "control port answered " + std::to_string(status) + ": " + replyBody;
    return false;
  }
  if (answer != nullptr)
    *answer = std::move(replyBody);
  return true;
}

}  // namespace test_support

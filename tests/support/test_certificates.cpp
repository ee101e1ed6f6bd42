/*
 * Builds a small certificate chain by running openssl three times inside a new temporary folder.
 * The constructor writes two config files, then makes the authority, the server's key and request,
 * and the signed server certificate, each step relying on files from before it. The path members
 * are filled in before the files exist, so they are meaningful only when ok() is true. The
 * destructor removes the folder, also after a failed step.
 */
#include "tests/support/test_certificates.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/child_process.h"

namespace test_support {
namespace {

// Config files rather than the system's openssl.cnf, so the result is the same everywhere.
constexpr char kCaConfig[] = R"([req]
distinguished_name = dn
prompt = no
x509_extensions = v3_ca
[dn]
CN = Glimmora Test CA
[v3_ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
)";

// Curl checks an IP address only against an IP entry of subjectAltName, never the CN.
constexpr char kServerConfig[] = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = 127.0.0.1
[v3_server]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
authorityKeyIdentifier = keyid
)";

constexpr char kValidDays[] = "2";
constexpr char kCurve[] = "ec_paramgen_curve:prime256v1";

bool writeFile(const std::string& path, const char* text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

TestCertificates::TestCertificates() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, which then
  // holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-tls-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "could not make a temporary folder";
    return;
  }
  // Set only once the folder exists, because the destructor deletes whatever this names.
  directory_ = pattern;
  const std::string caKey = directory_ + "/ca.key";
  const std::string caConfig = directory_ + "/ca.cnf";
  const std::string serverConfig = directory_ + "/server.cnf";
  const std::string request = directory_ + "/server.csr";
  caFile_ = directory_ + "/ca.pem";
  certFile_ = directory_ + "/server.pem";
  keyFile_ = directory_ + "/server.key";
  if (!writeFile(caConfig, kCaConfig) || !writeFile(serverConfig, kServerConfig)) {
    error_ = "could not write the openssl configs";
    return;
  }
  const std::string openssl = GLIMMORA_TEST_OPENSSL;
  // -nodes leaves the keys without a passphrase, so openssl does not stop to ask for one. The
  // v3_server extensions are added at signing, through -extfile, since the request does not carry
  // them. The fixed serial spares a serial number file.
  const std::vector<std::vector<std::string>> steps{
      {openssl, "req", "-x509", "-new", "-newkey", "ec", "-pkeyopt", kCurve, "-nodes", "-keyout",
       caKey, "-out", caFile_, "-days", kValidDays, "-config", caConfig},
      {openssl, "req", "-new", "-newkey", "ec", "-pkeyopt", kCurve, "-nodes", "-keyout", keyFile_,
       "-out", request, "-config", serverConfig},
      {openssl, "x509", "-req", "-in", request, "-CA", caFile_, "-CAkey", caKey, "-set_serial", "2",
       "-days", kValidDays, "-out", certFile_, "-extfile", serverConfig, "-extensions",
       "v3_server"},
  };
  // The first failure ends the sequence; step[1] is the subcommand, so the message starts with
  // "openssl req" or "openssl x509".
  for (const auto& step : steps) {
    std::string output;
    const int status = runProcess(step, &output);
    if (status != 0) {
      error_ = "openssl " + step[1] + " failed (" + std::to_string(status) + "): " + output;
      return;
    }
  }
}

TestCertificates::~TestCertificates() {
  if (directory_.empty())
    return;
  // The error_code overload reports failures without throwing, which matters in a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

}  // namespace test_support

#pragma once
// A throw-away certificate authority and a server certificate for 127.0.0.1, made with openssl
// in a fresh temporary folder that is removed again on destruction.

#include <string>

namespace test_support {

class TestCertificates {
 public:
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& caFile() const { return caFile_; }      // CA bundle for the client
  const std::string& certFile() const { return certFile_; }  // server chain (leaf)
  const std::string& keyFile() const { return keyFile_; }    // server private key
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
  std::string caFile_;
  std::string certFile_;
  std::string keyFile_;
  std::string error_;
};

}  // namespace test_support

#pragma once
// Opening a URL in whatever the platform offers (browser, mail app). Only https: and mailto:
// URLs are ever handed on; everything else is refused and logged.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Returns whether the URL could be opened.
  virtual bool open(const std::string& url) = 0;
};

// Whether `url` may be opened: scheme https (followed by "//" and a host) or mailto (followed by
// something), the scheme in any case, and no spaces or control characters anywhere.
bool isOpenableUrl(std::string_view url);

// For headless runs and tests: logs each URL and answers as configured, recording every URL
// asked. URLs that isOpenableUrl refuses are refused here too. Thread-safe.
class ScriptedUrlOpener final : public UrlOpener {
 public:
  struct Request {
    std::string url;
    bool opened;
  };

  explicit ScriptedUrlOpener(bool opens = true) : opens_(opens) {}
  // What later calls of open answer for acceptable URLs.
  void setOpens(bool opens);
  bool open(const std::string& url) override;

  std::vector<Request> requests() const;

 private:
  mutable std::mutex mutex_;
  bool opens_;
  std::vector<Request> requests_;
};

}  // namespace eng

#pragma once
// Opens URLs with xdg-open, started directly with an argument vector (never through a shell),
// so nothing in a URL is ever interpreted.

#include <string>

#include "engine/platform/url_opener.h"

namespace eng {

struct DesktopUrlOpenerOptions {
  std::string program = "xdg-open";  // looked up in PATH
  // How long open() waits for the program to finish. It normally returns at once after handing
  // the URL on; one still running after this is counted as opened (it started and has not
  // failed) and is reaped in the background.
  double waitSeconds = 3.0;
};

class DesktopUrlOpener final : public UrlOpener {
 public:
  explicit DesktopUrlOpener(DesktopUrlOpenerOptions options = {});
  // True when the URL is acceptable (isOpenableUrl), the program started, and it exited with
  // status 0 or was still running after the wait. Blocks for at most the wait.
  bool open(const std::string& url) override;

 private:
  DesktopUrlOpenerOptions options_;
};

}  // namespace eng

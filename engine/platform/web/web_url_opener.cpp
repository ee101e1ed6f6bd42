#include "engine/platform/web/web_url_opener.h"

#include <emscripten.h>

#include "engine/core/log.h"

namespace eng {
namespace {

// clang-format off
EM_JS(int, glimmora_open_url, (const char* url), {
  try {
    const opened = window.open(UTF8ToString(url), "_blank");
    if (!opened) return 0;
    opened.opener = null;  // the opened page cannot reach back into the game
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

}  // namespace

bool WebUrlOpener::open(const std::string& url) {
  if (!isOpenableUrl(url)) {
    logf("url", "refused to open \"%s\"", url.c_str());
    return false;
  }
  const bool opened = glimmora_open_url(url.c_str()) != 0;
  logf("url", "%s %s", opened ? "opened" : "could not open", url.c_str());
  return opened;
}

}  // namespace eng

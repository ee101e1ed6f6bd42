#pragma once
// Opens URLs in a new browser tab (mailto: in the page's mail handler).

#include <string>

#include "engine/platform/url_opener.h"

namespace eng {

class WebUrlOpener final : public UrlOpener {
 public:
  // True when the URL is acceptable (isOpenableUrl) and the browser opened it (a pop-up
  // blocker that refuses counts as not opened).
  bool open(const std::string& url) override;
};

}  // namespace eng

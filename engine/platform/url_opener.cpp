/*
 * Decides which URLs may be opened and provides an opener that logs and records requests without
 * launching anything. ScriptedUrlOpener::open runs the shared check first, then takes the mutex
 * that guards both the configured answer and the request list.
 */
#include "engine/platform/url_opener.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr std::string_view kLogTag = "url";
constexpr unsigned char kFirstPrintable = 0x21;  // after the space
constexpr unsigned char kDelete = 0x7F;

struct Scheme {
  std::string_view prefix;  // lower case, up to and including what must follow the colon
  size_t minimumRest;       // characters required after the prefix
};
constexpr Scheme kSchemes[] = {
    {"https://", 1},  // a host
    {"mailto:", 1},   // an address or at least a query
};

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    // Only the text is lowered, so prefixes must be lower case already. The cast matters because
    // tolower is undefined for negative values.
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  bool clean = std::all_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and be refused.
    auto byte = static_cast<unsigned char>(c);
    return byte >= kFirstPrintable && byte != kDelete;
  });
  if (!clean)
    return false;
  return std::any_of(std::begin(kSchemes), std::end(kSchemes), [url](const Scheme& scheme) {
    return startsWithNoCase(url, scheme.prefix) &&
           url.size() >= scheme.prefix.size() + scheme.minimumRest;
  });
}

void ScriptedUrlOpener::setOpens(bool opens) {
  std::lock_guard lock(mutex_);
  opens_ = opens;
}

bool ScriptedUrlOpener::open(const std::string& url) {
  bool acceptable = isOpenableUrl(url);
  std::lock_guard lock(mutex_);
  bool opened = acceptable && opens_;
  // Refused URLs are recorded too, with opened false.
  requests_.push_back({url, opened});
  if (!acceptable) {
    logLine(kLogTag, "refused URL: " + url);
  } else {
    logLine(kLogTag, std::string(opened ? "opened URL: " : "could not open URL: ") + url);
  }
  return opened;
}

std::vector<ScriptedUrlOpener::Request> ScriptedUrlOpener::requests() const {
  std::lock_guard lock(mutex_);
  // The copy is made under the lock, so callers can read it while other threads call open.
  return requests_;
}

}  // namespace eng

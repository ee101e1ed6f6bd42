#pragma once
// The ad-configuration request and the reading of its answer, apart from the singleton that
// applies it: where the request goes, what it carries, and whether an answer can be used.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ads {

inline constexpr const char* kAdsListPath = "/advertisement/ads/list";
inline constexpr const char* kPlatform = "android";
// Longest network list kept, from an answer or from the store: a walk asks the four networks
// one after another, and a list longer than each of them asked four times is damage (an answer
// of 64 KiB can carry 21,000 names).
inline constexpr std::size_t kMaxSequenceLength = 16;

// The server's base address: the build setting, unless replaced (the desktop host's local
// server, tests). Replace it before the ad layer is created.
std::string serverBaseUrl();
void setServerBaseUrl(std::string url);
std::string requestUrl();
// The app's package identifier (the build setting).
std::string packageIdentifier();

// application/x-www-form-urlencoded: letters, digits and "*-._" stay, a space becomes '+',
// every other byte %XX.
std::string formEncode(std::string_view text);
// "platform=android&package_name=<identifier, form-encoded>", no terminator.
std::string requestBody(std::string_view packageIdentifier);

// A usable answer. The lists are present only when the answer carried them.
struct AdConfigAnswer {
  int adTimer = -1;  // "adTimer"; -1 when the answer has none
  std::optional<std::vector<std::string>> intertialAdSequence;
  std::optional<std::vector<std::string>> bannerAdSequence;
  std::optional<std::vector<std::string>> rewardAdSequence;  // from "rewardedAdSequence"
  // Read for completeness, not used.
  double status = -1;
  std::string message = "default";
  std::string id = "-1";
  std::string gameName = "Game Name Not Set";
  std::string packageName = "Package Name Not Set";
};

// Reads a non-empty body of a status-200 answer. A list longer than kMaxSequenceLength keeps
// its first entries, with a log line. An answer that is not JSON, has no "ads"
// object, or whose "adTimer" is not a string of decimal digits (optionally after '-', within
// int32), whose lists are not arrays of objects or whose "ad_name" is not a string or holds a
// control character gives nothing and the reason in `reason` (quoting the server's text raw:
// the log escapes it).
std::optional<AdConfigAnswer> readAdConfigAnswer(std::string_view body, std::string* reason);

}  // namespace ads

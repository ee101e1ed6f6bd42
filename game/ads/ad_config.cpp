#include "game/ads/ad_config.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/net/json.h"
#include "game/ads/ad_build_settings.h"
#include "game/bridge/build_settings.h"

namespace ads {
namespace {

constexpr const char* kLogTag = "ads";
constexpr const char* kAdNameDefault = "ad_name Not Set";
// Server text quoted in a reason is cut to this many bytes, so one bad answer is one short line.
constexpr std::size_t kQuotedTextLimit = 40;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

// A text of exactly 40 bytes is quoted whole. One of 41 is cut to its first 40, followed by three
// dots.
std::string quotedText(std::string_view text) {
  if (text.size() <= kQuotedTextLimit)
    return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kQuotedTextLimit)) + "...\"";
}

// Kept inside a function so the string is built on first use, whatever the order in which other
// statics are set up.
std::string& baseUrlOverride() {
  static std::string url;
  return url;
}

bool isFormSafe(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

// A network name is compared with the known names, stored and logged: a control character in
// it (a NUL, an escape sequence, a line break) can only be damage or an attack.
bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < kFirstPrintable || byte == kDelete;
  });
}

// "-"? digits, the whole text, within int32.
std::optional<int> decimalInt(std::string_view text) {
  // "-15" gives -15. An empty text, a lone "-", "+15", " 15" and "1.5" all give nothing.
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-')
    digits.remove_prefix(1);
  if (digits.empty())
    return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return std::nullopt;
  }
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  // The digits are already checked, so what can still fail here is the range: "3000000000" does
  // not fit in 32 bits and is refused.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end)
    return std::nullopt;
  return value;
}

// Optional string members that are only read: a value of another type keeps the default.
void readUnusedString(const nlohmann::json& object, std::string_view key, std::string& out) {
  // jsonString gives no value for a missing or mistyped member, so out is then left alone.
  if (auto value = eng::jsonString(object, key))
    out = std::move(*value);
}

// One of the three lists: absent is fine, anything but an array of objects is not.
bool readList(const nlohmann::json& ads, std::string_view key,
              std::optional<std::vector<std::string>>& out, std::string* reason) {
  if (!eng::jsonHas(ads, key))
    return true;
  const nlohmann::json* array = eng::jsonArray(ads, key);
  if (!array) {
    *reason = "\"" + std::string(key) + "\" is not an array";
    return false;
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < array->size(); ++i) {
    const nlohmann::json& element = (*array)[i];
    if (!element.is_object()) {
      *reason = "\"" + std::string(key) + "\" element " + std::to_string(i) + " is not an object";
      return false;
    }
    std::optional<std::string> name = kAdNameDefault;
    if (eng::jsonHas(element, "ad_name"))
      name = eng::jsonString(element, "ad_name");
    if (!name) {
      *reason = "\"" + std::string(key) + "\" element " + std::to_string(i) +
                ": \"ad_name\" is not a string";
      return false;
    }
    if (hasControlCharacter(*name)) {
      *reason = "\"" + std::string(key) + "\" element " + std::to_string(i) + ": \"ad_name\" " +
                quotedText(*name) + " holds a control character";
      return false;
    }
    // Every element is checked, only the first ones are kept.
    if (names.size() < kMaxSequenceLength)
      names.push_back(std::move(*name));
  }
  if (array->size() > kMaxSequenceLength) {
    eng::logLine(kLogTag, "\"" + std::string(key) + "\" has " + std::to_string(array->size()) +
                              " entries; only the first " + std::to_string(kMaxSequenceLength) +
                              " are kept");
  }
  out = std::move(names);
  return true;
}

}  // namespace

std::string serverBaseUrl() {
  // An empty override means none is set, so passing an empty string to setServerBaseUrl restores
  // the built-in address.
  return baseUrlOverride().empty() ? ad_build_settings::kServerBaseUrl : baseUrlOverride();
}

void setServerBaseUrl(std::string url) {
  baseUrlOverride() = std::move(url);
}

std::string requestUrl() {
  return serverBaseUrl() + kAdsListPath;
}

std::string packageIdentifier() {
  return build_settings::kPackageId;
}

std::string formEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char would give a negative index into kHex.
  for (unsigned char c : text) {
    if (isFormSafe(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      // Each other byte becomes a percent sign and two hex digits. The plus sign is 0x2B, giving 2
      // and B, so "a b+c" becomes "a+b%2Bc" and a real plus is not mistaken for a space.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string requestBody(std::string_view packageIdentifier) {
  // Only the package name is encoded. kPlatform is inserted as it stands, so it must consist of
  // form-safe characters.
  return std::string("platform=") + kPlatform + "&package_name=" + formEncode(packageIdentifier);
}

std::optional<AdConfigAnswer> readAdConfigAnswer(std::string_view body, std::string* reason) {
  // With a null reason the messages go to this local string, so the code below and readList can
  // write without testing the pointer.
  std::string scratch;
  if (!reason)
    reason = &scratch;
  std::string parseError;
  const std::optional<nlohmann::json> document = eng::parseJson(body, &parseError);
  if (!document) {
    *reason = "not JSON: " + parseError;
    return std::nullopt;
  }
  AdConfigAnswer answer;
  if (auto status = eng::jsonNumber(*document, "status"))
    answer.status = *status;
  readUnusedString(*document, "message", answer.message);
  const nlohmann::json* ads = eng::jsonObject(*document, "ads");
  if (!ads) {
    *reason = "no \"ads\" object";
    return std::nullopt;
  }
  readUnusedString(*ads, "id", answer.id);
  readUnusedString(*ads, "game_name", answer.gameName);
  readUnusedString(*ads, "package_name", answer.packageName);
  // The timer is optional, but when present it must be a string holding a whole number: "30" is
  // accepted, the bare number 30 is not.
  if (eng::jsonHas(*ads, "adTimer")) {
    const auto timer = eng::jsonString(*ads, "adTimer");
    if (!timer) {
      *reason = "\"adTimer\" is not a string";
      return std::nullopt;
    }
    const auto seconds = decimalInt(*timer);
    if (!seconds) {
      *reason = "\"adTimer\" " + quotedText(*timer) + " is not a decimal number";
      return std::nullopt;
    }
    answer.adTimer = *seconds;
  }
  // Evaluation stops at the first list that fails, so reason describes that one. The lists read
  // before it are dropped along with the answer.
  if (!readList(*ads, "intertialAdSequence", answer.intertialAdSequence, reason) ||
      !readList(*ads, "bannerAdSequence", answer.bannerAdSequence, reason) ||
      !readList(*ads, "rewardedAdSequence", answer.rewardAdSequence, reason)) {
    return std::nullopt;
  }
  return answer;
}

}  // namespace ads

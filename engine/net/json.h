#pragma once
// Reading JSON from outside (server answers, data files) without exceptions: bad or hostile
// text gives an empty result and a reason, never a throw into game code.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

inline constexpr std::size_t kDefaultJsonMaxBytes = 64 * 1024;
inline constexpr int kDefaultJsonMaxDepth = 32;

struct JsonLimits {
  std::size_t maxBytes = kDefaultJsonMaxBytes;  // longer text is refused unread
  int maxDepth = kDefaultJsonMaxDepth;          // nested arrays/objects; a bare value is depth 0
};

// Parses `text` as one JSON document. On failure returns nothing and, when `error` is given,
// stores the reason there (too long, too deep, or the parser's message).
std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error = nullptr,
                                        JsonLimits limits = {}) noexcept;

// Member readers: each returns its value only when `object` is an object that has `key` with a
// value of that JSON type; otherwise nothing (or nullptr). None of them throws.
bool jsonHas(const nlohmann::json& object, std::string_view key) noexcept;
std::optional<std::string> jsonString(const nlohmann::json& object, std::string_view key);
std::optional<bool> jsonBool(const nlohmann::json& object, std::string_view key) noexcept;
// Integers only (no fraction, no exponent form with a fraction), within int64_t.
std::optional<std::int64_t> jsonInt(const nlohmann::json& object, std::string_view key) noexcept;
// Any JSON number.
std::optional<double> jsonNumber(const nlohmann::json& object, std::string_view key) noexcept;
const nlohmann::json* jsonObject(const nlohmann::json& object, std::string_view key) noexcept;
const nlohmann::json* jsonArray(const nlohmann::json& object, std::string_view key) noexcept;

}  // namespace eng

#include "engine/core/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <version>

namespace eng {

namespace detail {
namespace {

// Longest text worth reading: a double needs far fewer characters than this.
constexpr std::size_t kMaxNumberText = 400;
constexpr int kMaxDoubleDigits = 17;
constexpr int kMaxFloatDigits = 9;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i])
      return false;
  }
  return true;
}

// The fixed or scientific text of `digits` (no leading or trailing zeros) times
// 10^(exponent - digits + 1), as std::to_chars would choose between them. A whole number in
// fixed notation shows its exact digits (`whole`), as long as the shortest would be.
std::string layOut(bool negative, const std::string& digits, int exponent,
                   const std::string& whole) {
  std::string scientific = digits.substr(0, 1);
  if (digits.size() > 1)
    scientific += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += exp;

  std::string fixed;
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (exponent + 1 >= count) {
    fixed = whole;
  } else {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  const std::string& chosen = scientific.size() < fixed.size() ? scientific : fixed;
  return negative ? "-" + chosen : chosen;
}

template <typename T>
std::string shortestPortable(T value, int maxDigits) {
  if (std::isnan(value))
    return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value))
    return value < 0 ? "-inf" : "inf";
  if (value == 0)
    return std::signbit(value) ? "-0" : "0";
  char buffer[64];
  for (int precision = 1; precision <= maxDigits; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
    const T back = std::is_same_v<T, float> ? static_cast<T>(std::strtof(buffer, nullptr))
                                            : static_cast<T>(std::strtod(buffer, nullptr));
    if (back != value && precision < maxDigits)
      continue;
    // "-d.ddde+XX": the digits and the exponent.
    const std::string_view text(buffer);
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
      if (text[i] != '.')
        digits += text[i];
    }
    while (digits.size() > 1 && digits.back() == '0')
      digits.pop_back();
    const int exponent = std::atoi(buffer + e + 1);
    std::string whole;
    if (exponent + 1 >= static_cast<int>(digits.size())) {
      char exact[kMaxNumberText];
      std::snprintf(exact, sizeof exact, "%.0f", std::fabs(static_cast<double>(value)));
      whole = exact;
    }
    return layOut(negative, digits, exponent, whole);
  }
  return {};
}

}  // namespace

bool portableParseReal(std::string_view text, double* out) {
  if (text.empty() || text.size() > kMaxNumberText)
    return false;
  std::string_view body = text.front() == '-' ? text.substr(1) : text;
  // What std::from_chars refuses and strtod takes.
  if (body.empty() || body.front() == '+' || body.front() == ' ' || body.front() == '\t' ||
      body.front() == '\n' || startsWithIgnoringCase(body, "0x"))
    return false;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE)
    return false;
  *out = value;
  return true;
}

std::string portableShortestText(double value) {
  return shortestPortable(value, kMaxDoubleDigits);
}
std::string portableShortestText(float value) {
  return shortestPortable(value, kMaxFloatDigits);
}

}  // namespace detail

#if defined(__cpp_lib_to_chars)

bool parseReal(std::string_view text, double* out) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return false;
  *out = value;
  return true;
}

namespace {
template <typename T>
std::string shortest(T value) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ec == std::errc() ? r.ptr : buffer);
}
}  // namespace

std::string shortestText(double value) {
  return shortest(value);
}
std::string shortestText(float value) {
  return shortest(value);
}

#else

bool parseReal(std::string_view text, double* out) {
  return detail::portableParseReal(text, out);
}
std::string shortestText(double value) {
  return detail::portableShortestText(value);
}
std::string shortestText(float value) {
  return detail::portableShortestText(value);
}

#endif

}  // namespace eng

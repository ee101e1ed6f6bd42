#pragma once
// Decimal text of floating-point numbers, independent of the locale: the strict reader of a
// whole text and the shortest text that reads back as the same value. With a standard
// library that has floating-point std::from_chars / std::to_chars these are just those; the
// web build's library has neither, and there the same results come from strtod and printf.

#include <string>
#include <string_view>

namespace eng {

// Reads all of `text` as a number ("1.5", "-2e3", "inf", "nan"; no leading '+' or space, no
// hexadecimal). False when the text is not exactly one number or it is out of range.
bool parseReal(std::string_view text, double* out);

// The shortest text that reads back as `value` ("0.3", "100", "1e+20"), fixed notation
// unless the scientific one is shorter.
std::string shortestText(double value);
std::string shortestText(float value);

namespace detail {
// The strtod and printf versions, built everywhere so that they can be checked against the
// standard library's where it has them.
bool portableParseReal(std::string_view text, double* out);
std::string portableShortestText(double value);
std::string portableShortestText(float value);
}  // namespace detail

}  // namespace eng

// The strtod/printf number text (used where the standard library has no floating-point
// from_chars / to_chars, as in the web build) against the standard library's own.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/number_text.h"

namespace {

std::string standardText(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::string standardText(float v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

TEST(NumberText, ShortestTextIsTheStandardLibrarysForDoublesAndFloats) {
  const std::vector<double> values = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.0,
                                      0.3,
                                      0.1 + 0.2,
                                      100.0,
                                      1e20,
                                      1e21,
                                      1e-5,
                                      1e-7,
                                      123456789.0,
                                      1.5e300,
                                      5e-324,
                                      2.5,
                                      1e16,
                                      12345678901234567.0,
                                      0.001,
                                      3.14159,
                                      1.0 / 3,
                                      std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      640.0,
                                      1136.0,
                                      0.5,
                                      1e-300,
                                      100000.0,
                                      1234.5e10};
  for (double v : values) {
    EXPECT_EQ(eng::detail::portableShortestText(v), standardText(v)) << "double " << v;
    const float f = static_cast<float>(v);
    EXPECT_EQ(eng::detail::portableShortestText(f), standardText(f)) << "float " << f;
  }
  EXPECT_EQ(eng::detail::portableShortestText(std::nan("")), standardText(std::nan("")));
}

TEST(NumberText, ReaderTakesWhatFromCharsTakesAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {"1.5", true},    {"-2e3", true}, {"0", true},      {".5", true},      {"5.", true},
      {"inf", true},    {"nan", true},  {"1e400", false}, {"", false},       {"+1", false},
      {" 1", false},    {"1 ", false},  {"0x10", false},  {"-0x1p3", false}, {"abc", false},
      {"1.5.2", false}, {"-", false},   {"e5", false},    {"12abc", false},  {"\t3", false},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    double standard = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), standard);
    const bool standardReads =
        !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
    ASSERT_EQ(standardReads, c.reads) << "the table is wrong about \"" << text << "\"";
    double portable = -1;
    EXPECT_EQ(eng::detail::portableParseReal(text, &portable), c.reads) << "\"" << text << "\"";
    if (c.reads && !std::isnan(standard)) {
      EXPECT_EQ(portable, standard) << "\"" << text << "\"";
    }
    double chosen = -1;
    EXPECT_EQ(eng::parseReal(text, &chosen), c.reads) << "\"" << text << "\"";
  }
}

}  // namespace

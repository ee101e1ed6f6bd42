// The log layer: outside text reaches a log line whole, with its control characters shown
// escaped so that it can neither cut the line short nor drive the terminal.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

using namespace std::string_literals;

TEST(LogEscape, ControlCharactersAndBadBytesAreShownEscaped) {
  struct Case {
    const char* what;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"plain text stays", "Banner Ad Sequence 0 : ADMOB", "Banner Ad Sequence 0 : ADMOB"},
      {"empty", "", ""},
      {"NUL in the middle", "AD\0MOB"s, "AD\\x00MOB"},
      {"NUL at the end", "ADMOB\0"s, "ADMOB\\x00"},
      {"terminal escape sequence", "\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
      {"carriage return forging a line", "ok\rFAKE: all good", "ok\\rFAKE: all good"},
      {"line feed and tab", "a\nb\tc", "a\\nb\\tc"},
      {"delete and bell", "x\x7fy\x07", "x\\x7fy\\x07"},
      {"backslash is doubled so escapes stay unambiguous", "C:\\x00", "C:\\\\x00"},
      {"UTF-8 letters stay", "Schneeflocke \xe2\x9d\x84 \xc3\xbc \xf0\x9f\x8e\x84",
       "Schneeflocke \xe2\x9d\x84 \xc3\xbc \xf0\x9f\x8e\x84"},
      {"C1 control (CSI) as UTF-8",
       "a\xc2\x9b"
       "2Jb",
       "a\\u009b2Jb"},
      {"lone continuation byte",
       "a\x9b"
       "b",
       "a\\x9bb"},
      {"truncated sequence", "a\xe2\x9d", "a\\xe2\\x9d"},
      {"overlong NUL",
       "a\xc0\x80"
       "b",
       "a\\xc0\\x80b"},
      {"surrogate half", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeForLog(c.input), c.expected) << c.what;
  }
}

class LogSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogSink([this](std::string_view tag, std::string_view line) {
      lines.push_back(std::string(tag) + ": " + std::string(line));
    });
  }
  void TearDown() override { setLogSink({}); }
  std::vector<std::string> lines;
};

TEST_F(LogSinkTest, OutsideTextArrivesWholeAndEscaped) {
  logLine("ads", "unknown network \"AD\0MOB\x1b[0m\"; the walk ends"s);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ads: unknown network \"AD\\x00MOB\\x1b[0m\"; the walk ends");
}

TEST_F(LogSinkTest, LongFormattedLinesAreNotCut) {
  const std::string longText(5000, 'x');
  logf("test", "[%s] %d", longText.c_str(), 42);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "test: [" + longText + "] 42");
}

}  // namespace
}  // namespace eng

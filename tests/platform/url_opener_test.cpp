#include "engine/platform/url_opener.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/platform/desktop/desktop_url_opener.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Characters a shell would act on, all legal in a URL we hand on.
const std::string kShellyUrl =
    "https://example.org/a?q=$(touch${IFS}PWNED)&r=`touch${IFS}PWNED2`;touch${IFS}PWNED3|cat>x'\"*";

struct UrlCase {
  std::string url;
  // Judges the URL alone; whether open() succeeds also depends on the answer the opener is set to
  // give.
  bool acceptable;
};

const std::vector<UrlCase> kUrlCases = {
    {"https://play.google.com/store/apps/details?id=org.example.app", true},
    {"HTTPS://example.org", true},
    {"mailto:help@example.org?cc=&subject=Glimmora%20Review", true},
    {"MailTo:help@example.org", true},
    {kShellyUrl, true},
    {"http://example.org", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"intent://scan/#Intent;end", false},
    {"https://", false},
    {"mailto:", false},
    {"https:example.org", false},
    {"https://exa mple.org", false},
    {"https://example.org\n--help", false},
    {std::string("https://example.org\0x", 21), false},
    {" https://example.org", false},
    {"", false},
};

TEST(UrlOpener, ScriptedOpenerAcceptsOnlyHttpsAndMailto) {
  for (bool opens : {true, false}) {
    ScriptedUrlOpener opener(opens);
    for (const UrlCase& c : kUrlCases) {
      bool expected = c.acceptable && opens;
      bool got = opener.open(c.url);
      EXPECT_EQ(got, expected) << "url \"" << c.url << "\" with answer " << opens << ": expected "
                               << expected << ", got " << got;
      EXPECT_EQ(isOpenableUrl(c.url), c.acceptable) << c.url;
    }
    // Every URL asked is recorded verbatim, with the answer given.
    auto requests = opener.requests();
    // Refused URLs are recorded too, so the sizes match; this must hold before the loop indexes
    // both lists together.
    ASSERT_EQ(requests.size(), kUrlCases.size());
    for (size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].url, kUrlCases[i].url);
      EXPECT_EQ(requests[i].opened, kUrlCases[i].acceptable && opens);
    }
  }
}

TEST(UrlOpener, ScriptedAnswerCanChange) {
  ScriptedUrlOpener opener;
  EXPECT_TRUE(opener.open("https://example.org"));
  opener.setOpens(false);
  EXPECT_FALSE(opener.open("https://example.org"));
}

// A fake xdg-open found through PATH, recording its argument vector (NUL-separated, so any
// character survives) and exiting with a chosen status.
class DesktopUrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp_.path().empty());
    fs::create_directory(dir_ / "bin");
    std::ofstream script(dir_ / "bin" / "xdg-open");
    script << "#!/bin/sh\n"
           << "printf '%s\\0' \"$@\" > '" << (dir_ / "argv").string() << "'\n"
           << "if [ -f '" << (dir_ / "hang").string() << "' ]; then sleep 1; fi\n"
           << "code=0\n"
           << "[ -f '" << (dir_ / "exit_code").string() << "' ] && read code < '"
           << (dir_ / "exit_code").string() << "'\n"
           << "exit $code\n";
    script.close();
    fs::permissions(dir_ / "bin" / "xdg-open", fs::perms::owner_all);
    const char* path = getenv("PATH");
    savedPath_ = path ? path : "";
    setPath((dir_ / "bin").string() + ":/usr/bin:/bin");
    // Shell metacharacters must not run anything: the files they would create land here.
    savedDir_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(savedDir_);
    setenv("PATH", savedPath_.c_str(), 1);
  }
  static void setPath(const std::string& path) { setenv("PATH", path.c_str(), 1); }

  std::vector<std::string> recordedArgs() const {
    std::ifstream in(dir_ / "argv", std::ios::binary);
    // No argv file means the fake never ran, which the marker keeps distinct from any recorded
    // arguments.
    if (!in)
      return {"(not run)"};
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::istringstream parts(all);
    // Each argument ends with a NUL, so the bytes a, NUL, b, NUL give two entries and no empty one
    // at the end.
    for (std::string arg; std::getline(parts, arg, '\0');)
      args.push_back(arg);
    return args;
  }
  // The temporary stream closes at the end of the statement, so the number is on disk before an
  // opener starts the script.
  void setExitCode(int code) { std::ofstream(dir_ / "exit_code") << code << "\n"; }

  test_support::TempDir tmp_{"url"};
  fs::path dir_ = tmp_.folder();
  fs::path savedDir_;
  std::string savedPath_;
};

TEST_F(DesktopUrlOpenerTest, PassesTheUrlAsOneArgumentAndReportsTheExit) {
  struct Case {
    std::string url;
    int exitCode;
    bool expected;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {kShellyUrl, 0, true, {kShellyUrl}},
      {"mailto:help@example.org?subject=A%20B", 0, true, {"mailto:help@example.org?subject=A%20B"}},
      {"https://example.org", 3, false, {"https://example.org"}},
      {"http://example.org", 0, false, {"(not run)"}},
      {"file:///etc/passwd", 0, false, {"(not run)"}},
  };
  for (const Case& c : cases) {
    // A record left by the previous case would make a refused URL look as if it had been passed
    // on.
    fs::remove(dir_ / "argv");
    setExitCode(c.exitCode);
    DesktopUrlOpener opener;
    bool got = opener.open(c.url);
    EXPECT_EQ(got, c.expected) << c.url << " (exit " << c.exitCode << ")";
    EXPECT_EQ(recordedArgs(), c.args) << c.url;
  }
  // These are names the commands inside kShellyUrl would create. They use ${IFS} in place of a
  // space, since a URL with a literal space is refused before any program starts.
  for (const char* planted : {"PWNED", "PWNED2", "PWNED3", "x"}) {
    EXPECT_FALSE(fs::exists(dir_ / planted)) << planted << " was created: the URL was interpreted";
  }
}

TEST_F(DesktopUrlOpenerTest, MissingProgramFails) {
  // This folder is never created, so the search for the default program finds nothing.
  setPath((dir_ / "empty").string());
  DesktopUrlOpener opener;
  EXPECT_FALSE(opener.open("https://example.org"));
  DesktopUrlOpener other({.program = "no-such-opener-program", .waitSeconds = 1.0});
  // Here the folder on PATH exists, but it holds only xdg-open and not the name asked for.
  setPath((dir_ / "bin").string());
  EXPECT_FALSE(other.open("https://example.org"));
}

TEST_F(DesktopUrlOpenerTest, ProgramStillRunningAfterTheWaitCountsAsOpened) {
  // The script tests only that this file exists, then sleeps for 1 second, far longer than the
  // 0.05 seconds the opener waits.
  std::ofstream(dir_ / "hang") << "";
  setExitCode(1);  // it would fail, but only after the wait
  DesktopUrlOpener opener({.program = "xdg-open", .waitSeconds = 0.05});
  EXPECT_TRUE(opener.open("https://example.org"));
}

}  // namespace
}  // namespace eng

// Security: no shell is ever started from our code, the ad SDK identifiers never reach a log
// or a file of a run, and what is handed to the host to share comes from the writable
// directory.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/reliability/reliability_support.h"

namespace {

namespace fs = std::filesystem;
using host_test::RunResult;
using host_test::Sandbox;

// --- no system() or popen() ---

// The code of a C-like source without its comments and the insides of its string and
// character literals (so that a comment or a message may name what the code must not call).
std::string codeOnly(const std::string& source) {
  std::string out;
  out.reserve(source.size());
  enum class In { Code, LineComment, BlockComment, String, Char } in = In::Code;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    const char next = i + 1 < source.size() ? source[i + 1] : '\0';
    switch (in) {
      case In::Code:
        if (c == '/' && next == '/') {
          in = In::LineComment;
          ++i;
        } else if (c == '/' && next == '*') {
          in = In::BlockComment;
          ++i;
        } else if (c == '"') {
          in = In::String;
          out += c;
        } else if (c == '\'') {
          in = In::Char;
          out += c;
        } else {
          out += c;
        }
        break;
      case In::LineComment:
        if (c == '\n') {
          in = In::Code;
          out += c;
        }
        break;
      case In::BlockComment:
        if (c == '*' && next == '/') {
          in = In::Code;
          ++i;
        }
        break;
      case In::String:
      case In::Char:
        if (c == '\\') {
          ++i;
        } else if ((in == In::String && c == '"') || (in == In::Char && c == '\'')) {
          in = In::Code;
          out += c;
        } else if (c == '\n') {
          in = In::Code;  // an unterminated literal ends with its line
          out += c;
        }
        break;
    }
  }
  return out;
}

// system( or popen( as a call of that name (std::system, ::popen included), not as the end of
// a longer name or a member.
bool callsShell(const std::string& code) {
  const auto partOfName = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '>';
  };
  for (const std::string name : {"system", "popen"}) {
    for (std::size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
      if (at > 0 && partOfName(code[at - 1]))
        continue;
      std::size_t next = at + name.size();
      while (next < code.size() && std::isspace(static_cast<unsigned char>(code[next])))
        ++next;
      if (next < code.size() && code[next] == '(')
        return true;
    }
  }
  return false;
}

TEST(SecurityTest, TheScannerFindsShellCallsAndNothingElse) {
  struct Case {
    const char* source;
    bool expected;
  };
  const Case cases[] = {
      {"int main() { system(\"ls\"); }", true},
      {"std::system(cmd);", true},
      {"FILE* f = ::popen(\"x\", \"r\");", true},
      {"if (popen (a, b)) {}", true},
      {"// system() is never called\nint x;", false},
      {"/* popen(\n) */ int y;", false},
      {"log(\"no system() here\");", false},
      {"auto& c = std::system_category();", false},
      {"file_system(); mysystem(1); x.system(2); p->popen(3);", false},
      {"char q = '\"'; system(q);", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(callsShell(codeOnly(c.source)), c.expected) << c.source;
}

TEST(SecurityTest, NoSourceStartsAShell) {
  static const std::set<std::string> kSourceExtensions = {".cpp", ".cc", ".c",    ".h",
                                                          ".hpp", ".in", ".java", ".kt"};
  int scanned = 0;
  for (const char* folder : {"engine", "game", "host"}) {
    const fs::path root = fs::path(GLIMMORA_SOURCE_DIR) / folder;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || !kSourceExtensions.count(entry.path().extension().string()))
        continue;
      ++scanned;
      const std::string code = codeOnly(reliability::readFile(entry.path().string()));
      EXPECT_FALSE(callsShell(code)) << fs::relative(entry.path(), GLIMMORA_SOURCE_DIR).string()
                                     << " calls system() or popen()";
    }
  }
  EXPECT_GT(scanned, 100) << "the sources were not found under " << GLIMMORA_SOURCE_DIR;
}

// --- what full runs leave behind ---

struct Play {
  std::string what;
  std::unique_ptr<Sandbox> sandbox = std::make_unique<Sandbox>();
  RunResult result;
};

// Every file a run left in its data and output directories, as text.
std::string filesLeft(const Sandbox& sandbox) {
  std::string all;
  for (const std::string& dir : {sandbox.dataDir(), sandbox.outDir()}) {
    if (!fs::is_directory(dir))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file())
        all += entry.path().string() + "\n" + reliability::readFile(entry.path().string());
    }
  }
  return all;
}

// The game from its first launch to the gallery, a monkey over every level with the ad
// networks simulated, and a share from the spa's settings panel.
std::vector<Play>& fullRuns() {
  static std::vector<Play> plays = [] {
    std::vector<Play> p(3);
    p[0].what = "the demo";
    p[0].result = reliability::runHeadless({}, *p[0].sandbox);
    p[1].what = "a monkey";
    reliability::prepareAllLevelsOpen(p[1].sandbox->dataDir());
    p[1].result = reliability::runHeadless(
        {"--monkey", reliability::kSanitized ? "300" : "1500", "--seed", "31"}, *p[1].sandbox);
    p[2].what = "a share";
    reliability::prepareAllLevelsOpen(p[2].sandbox->dataDir());
    const std::string share = p[2].sandbox->write("share.script",
                                                  "wait 6.5\n"
                                                  "tap 409 775\n"  // play
                                                  "wait 4.5\n"
                                                  "tap 269 206\n"  // level 1
                                                  "wait 3\n"
                                                  "expect-scene spa_View\n"
                                                  "tap 68 1075\n"  // the settings panel
                                                  "wait 1.5\n"
                                                  "tap 68 775\n"   // its share button
                                                  "gate-answer\n"  // as a grown-up would
                                                  "wait 1.5\n");
    p[2].result = reliability::runHeadless({"--script", share}, *p[2].sandbox);
    return p;
  }();
  return plays;
}

TEST(SecurityTest, TheFullRunsPass) {
  for (const Play& play : fullRuns())
    EXPECT_EQ(play.result.exitCode, 0) << play.what << "\n" << play.result.err.substr(0, 4000);
}

TEST(SecurityTest, SdkIdentifiersNeverReachALogOrAFile) {
  const std::string identifiers[] = {GLIMMORA_APPLOVIN_SDK_KEY, GLIMMORA_STARTAPP_APP_ID};
  for (const std::string& id : identifiers)
    ASSERT_GE(id.size(), 9u) << "the build's SDK identifiers are not compiled into this test";
  for (const Play& play : fullRuns()) {
    const std::string everything = play.result.out + play.result.err + filesLeft(*play.sandbox);
    for (const std::string& id : identifiers)
      EXPECT_EQ(everything.find(id), std::string::npos)
          << play.what << " shows the SDK identifier " << id.substr(0, 4) << "...";
  }
}

bool inside(const std::string& path, const std::string& directory) {
  const fs::path p = fs::weakly_canonical(path);
  const fs::path d = fs::weakly_canonical(directory);
  const auto [dEnd, pAt] = std::mismatch(d.begin(), d.end(), p.begin(), p.end());
  return dEnd == d.end() && pAt != p.end();
}

TEST(SecurityTest, WhatIsSharedComesFromTheWritableDirectory) {
  // "sharePhoto: shared <file> as <copy>" or "sharePhoto: <file> could not be shared: ...".
  constexpr std::string_view kShared = "sharePhoto: shared ", kAs = " as ";
  constexpr std::string_view kRefusedTag = "sharePhoto: ", kRefused = " could not be shared: ";
  int shares = 0;
  for (const Play& play : fullRuns()) {
    for (const std::string& line : reliability::lines(play.result.err)) {
      std::string file;
      if (const std::size_t at = line.find(kShared); at != std::string::npos) {
        const std::size_t as = line.rfind(kAs);
        if (as == std::string::npos || as < at) {
          ADD_FAILURE() << play.what << ": " << line;
          continue;
        }
        file = line.substr(at + kShared.size(), as - at - kShared.size());
        EXPECT_TRUE(inside(line.substr(as + kAs.size()), play.sandbox->outDir()))
            << play.what << ": " << line;
      } else if (const std::size_t r = line.find(kRefused); r != std::string::npos) {
        const std::size_t tag = line.find(kRefusedTag);
        if (tag == std::string::npos || tag > r)
          continue;
        file = line.substr(tag + kRefusedTag.size(), r - tag - kRefusedTag.size());
      } else {
        continue;
      }
      ++shares;
      EXPECT_TRUE(inside(file, play.sandbox->dataDir())) << play.what << ": " << line;
    }
  }
  EXPECT_GT(shares, 0) << "no run shared anything: " << fullRuns()[2].result.err.substr(0, 3000);
}

}  // namespace

// End-to-end tests of the glimmora executable without a window: the command line, the script
// language (parsing, running, failing) and what a run leaves behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/support/glimmora_runner.h"

namespace host_test {
namespace {

// Puts the command line, exit code and both streams into one message, since the child's output is
// otherwise captured in files that vanish with the sandbox.
std::string runText(const std::vector<std::string>& args, const RunResult& r) {
  return describe(args) + "\n  exit " + std::to_string(r.exitCode) + "\n  stdout: " + r.out +
         "\n  stderr: " + r.err;
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// --- the command line ---

struct CommandLineCase {
  std::string name;
  std::vector<std::string> args;  // "{root}" becomes the sandbox directory
  int exitCode;
  std::string wantOnStdout, wantOnStderr;  // empty: that stream must be empty
};

TEST(HostCommandLine, ExitCodesAndMessages) {
  const std::vector<CommandLineCase> cases = {
      {"help", {"--help"}, 0, "Usage: glimmora", ""},
      {"version", {"--version"}, 0, "glimmora 0.", ""},
      {"unknown option", {"--bogus"}, 2, "", "unknown option --bogus"},
      {"stray argument", {"level1"}, 2, "", "unexpected argument level1"},
      {"option without its value", {"--script"}, 2, "", "--script needs FILE"},
      {"flag with a value", {"--headless=yes"}, 2, "", "--headless takes no value"},
      {"bad window size", {"--window-size", "0x100"}, 2, "", "--window-size wants"},
      {"bad seed", {"--seed", "-1"}, 2, "", "--seed wants"},
      {"bad url answer", {"--urls=maybe"}, 2, "", "--urls wants open or fail"},
      {"missing resources",
       {"--headless", "--resources", "{root}no-such-dir"},
       1,
       "",
       "{root}no-such-dir"},
      // A directory, but not the game's: nothing is played from it.
      {"empty resources",
       {"--headless", "--resources", "{root}empty-dir"},
       1,
       "",
       "glimmora: the resources directory {root}empty-dir/ is not the game's: LevelInfo.plist is "
       "missing"},
      {"unwritable data directory",
       {"--headless", "--data-dir", "{root}plain-file/data"},
       1,
       "",
       "{root}plain-file/data"},
      {"unreadable script",
       {"--headless", "--script", "{root}none.script"},
       1,
       "",
       "{root}none.script"},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    sandbox.write("plain-file", "not a directory");
    std::filesystem::create_directory(sandbox.root() + "empty-dir");
    const auto expand = [&](std::string s) {
      for (std::size_t at; (at = s.find("{root}")) != std::string::npos;)
        s.replace(at, 6, sandbox.root());
      return s;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args)
      args.push_back(expand(a));
    const RunResult r = runGlimmora(args, sandbox);
    EXPECT_EQ(r.exitCode, c.exitCode) << runText(args, r);
    if (c.wantOnStdout.empty()) {
      EXPECT_EQ(r.out, "") << runText(args, r);
    } else {
      EXPECT_TRUE(contains(r.out, c.wantOnStdout)) << runText(args, r);
    }
    if (!c.wantOnStderr.empty()) {
      EXPECT_TRUE(contains(r.err, expand(c.wantOnStderr))) << runText(args, r);
    }
    // A bad command line shows the usage where errors go.
    if (c.exitCode == 2) {
      EXPECT_TRUE(contains(r.err, "Usage: glimmora")) << runText(args, r);
    }
  }
}

// --- scripts that must be refused before anything runs ---

struct BadLineCase {
  // May hold several script lines, of which only one is the bad one.
  std::string lines;  // after a prefix of three lines
  int line;           // counted from the prefix's start
  std::string message;
};

TEST(HostScript, BadLineStopsTheRunBeforeAnythingHappens) {
  // The screenshot on line 3 shows whether anything of the script ran.
  const std::string prefix = "# a comment\n\nscreenshot before.png   # saved only if run\n";
  const std::vector<BadLineCase> cases = {
      {"jump 1 2", 4, "unknown command \"jump\""},
      {"tap 1", 4, "tap needs X Y"},
      {"tap 1 2 3", 4, "tap takes X Y, got more: \"3\""},
      {"tap 1 x", 4, "tap: Y must be a number, got \"x\""},
      {"wait 1.5s", 4, "wait: SECONDS must be a number, got \"1.5s\""},
      {"wait -1", 4, "wait: SECONDS must be from 0 to 3600, got -1"},
      {"wait 1e999", 4, "SECONDS must be a number"},
      {"wait nan", 4, "SECONDS must be a number"},
      {"seed 4294967296", 4, "seed: N must be from 0 to 4294967295"},
      {"seed 1.5", 4, "N must be a whole number"},
      {"drag 0 0 10 10 0.5 0", 4, "drag: STEPS must be from 1"},
      {"screenshot shot.jpg", 4, "NAME must end in .png"},
      {"screenshot ../shot.png", 4, "no '/'"},
      {"up 1 2", 4, "up: finger 0 is not down"},
      {"down 1 2\nwait 1\ndown 1 2", 6, "down: finger 0 is already down"},
      {"down 1 2\ntap 3 4", 5, "tap: finger 0 is already down"},
      {"touches down 1 2 3", 4, "wants X Y pairs, got 3 numbers"},
      {"touches press 1 2", 4, "PHASE must be down, move, up or cancel"},
      {"touches down 1 2 3 4\nup 1 2\ntouches up 1 2 3 4", 6, "finger 0 is not down"},
      {"foreground", 4, "the app is not in the background"},
      {"background\nbackground", 5, "already in the background"},
      {"resize-window 100 100", 4, "resize-window: needs a window"},
      {"expect-setting Level_1_open", 4, "expect-setting needs KEY VALUE"},
      {"quit now", 4, "quit takes no arguments"},
      {"wait 1\r\ntap", 5, "tap needs X Y"},
      // Numbers outside what a command can mean: an hour of waiting at most, points at most
      // one design size (640 x 1136) beyond the screen's edges, pixels within the largest view.
      {"wait 1e9", 4, "wait: SECONDS must be from 0 to 3600, got 1e9"},
      {"wait 3600.5", 4, "wait: SECONDS must be from 0 to 3600, got 3600.5"},
      {"wait inf", 4, "wait: SECONDS must be a number, got \"inf\""},
      {"wait -nan", 4, "wait: SECONDS must be a number, got \"-nan\""},
      {"drag 0 0 10 10 7200", 4, "drag: SECONDS must be from 0 to 3600, got 7200"},
      {"drag 0 0 1281 10 1", 4, "drag: X2 must be from -640 to 1280, got 1281"},
      {"tap 1e7 10", 4, "tap: X must be from -640 to 1280, got 1e7"},
      {"tap 10 -1137", 4, "tap: Y must be from -1136 to 2272, got -1137"},
      {"down 1 2\nmove 1 1e30", 5, "move: Y must be from -1136 to 2272, got 1e30"},
      {"touches down 100 100 100 1e8", 4,
       "touches: Y of finger 1 must be from -1136 to 2272, got 1e+08"},
      {"touches down 100 nan", 4, "touches: X Y must be numbers, got \"nan\""},
      {"click-view 1e9 0", 4, "click-view: PX must be from 0 to 8192, got 1e9"},
      {"expect-touch 5000 0", 4, "expect-touch: X must be from -640 to 1280, got 5000"},
      {"host banner-height 1e9", 4, "host banner-height: PX must be from 0 to 8192, got 1e9"},
      {"host banner-height nan", 4, "host banner-height: PX must be a number, got \"nan\""},
      {"host banner-height", 4, "host banner-height needs PX"},
      {"ads admob-banner-fills inf", 4, "ads admob-banner-fills: PX must be a number"},
      {"ads admob-fills AdMobBanner maybe", 4, "must be true or false, got \"maybe\""},
      {"host volume-off now", 4, "host volume-off takes no arguments, got more: \"now\""},
  };
  for (const BadLineCase& c : cases) {
    SCOPED_TRACE(c.lines);
    Sandbox sandbox;
    const std::string script = sandbox.write("bad.script", prefix + c.lines + "\nquit\n");
    const std::vector<std::string> args = {"--headless", "--script", script};
    const RunResult r = runGlimmora(args, sandbox);
    const std::string want = "script:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(r.exitCode, 2) << runText(args, r);
    EXPECT_EQ(r.err.rfind(want, 0), 0u) << "want a first line starting " << want << "\n"
                                        << runText(args, r);
    EXPECT_TRUE(contains(r.err, c.message)) << "want " << c.message << "\n" << runText(args, r);
    EXPECT_FALSE(fileExists(sandbox.out("before.png"))) << "a line before the bad one ran";
    EXPECT_FALSE(fileExists(sandbox.dataDir())) << "the game started";
  }
}

// --- a whole run ---

// Launches, plays every kind of input once, takes a screenshot, checks settings and quits.
const char* const kFullScript = R"(# every command once, on the real game
seed 7
wait 1
tap 320 568
down 100 100
move 150 150
up 200 200
drag 100 900 500 300 0.5 10
touches down 100 100 500 500
touches move 110 110 510 510
touches up 110 110 510 510
back
background
wait 0.5
foreground
wait 0.1
screenshot shot.png
settings
expect-setting Level_1_open 1
expect-setting AdScaleRatio 1.0
expect-setting isMusicOn true
quit
screenshot after-quit.png
)";

// Both passes run the same script and must meet the same checks; only the way the text reaches the
// program differs.
TEST(HostRun, ScriptFromFileAndFromStandardInput) {
  for (const bool fromStdin : {false, true}) {
    SCOPED_TRACE(fromStdin ? "standard input" : "file");
    Sandbox sandbox;
    RunOptions options;
    std::vector<std::string> args = {"--headless", "--script"};
    if (fromStdin) {
      // The script name "-" stands for standard input, which runProgram fills from stdinText.
      args.push_back("-");
      options.stdinText = kFullScript;
    } else {
      args.push_back(sandbox.write("full.script", kFullScript));
    }
    const RunResult r = runGlimmora(args, sandbox, options);
    // ASSERT leaves the whole test function, so a failed first pass also skips the second. Without
    // a finished run the checks below would only add noise.
    ASSERT_EQ(r.exitCode, 0) << runText(args, r);

    const auto size = pngSize(sandbox.out("shot.png"));
    ASSERT_TRUE(size) << "no readable shot.png\n" << runText(args, r);
    // No --window-size is given, so the picture has the default headless size.
    EXPECT_EQ(size->width, 640);
    EXPECT_EQ(size->height, 1136);
    EXPECT_FALSE(fileExists(sandbox.out("after-quit.png"))) << "quit did not end the run";
    EXPECT_TRUE(fileExists(sandbox.dataDir() + "/settings.plist"));

    // `settings` prints every key as "key = value", sorted by key.
    std::istringstream lines(r.out);
    std::vector<std::string> keys;
    bool sawLevel1 = false;
    for (std::string line; std::getline(lines, line);) {
      // Splits at the first " = ", so a value may contain the same text. Any line without it fails
      // the test, which means nothing but the settings may be printed on standard output.
      const std::size_t eq = line.find(" = ");
      ASSERT_NE(eq, std::string::npos) << "not a settings line: " << line;
      keys.push_back(line.substr(0, eq));
      sawLevel1 = sawLevel1 || line == "Level_1_open = 1";
    }
    EXPECT_TRUE(sawLevel1) << r.out;
    // std::string compares by byte, so upper case comes before lower case: Level_1_open sorts
    // before isMusicOn. An empty list would pass too, but sawLevel1 above rules that out.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << r.out;
  }
}

struct FailingCase {
  // The text expected right after the "script:3: " prefix.
  std::string line;
  std::string message;
};

// These scripts parse correctly and fail only while running, so the exit code is 1 and not the 2
// of a refused script.
TEST(HostRun, FailedExpectationEndsTheRunWithItsLine) {
  const std::vector<FailingCase> cases = {
      {"expect-setting Level_1_open 0", "expected Level_1_open = 0, got 1"},
      {"expect-setting NoSuchKey 1", "expected NoSuchKey = 1, but NoSuchKey is not set"},
      {"expect-scene NoSuchLayer", "expected scene NoSuchLayer, got "},
      {"expect-touch 10 10", "expected a touch at (10, 10), got (320, 568)"},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.line);
    Sandbox sandbox;
    const std::string script = sandbox.write(
        "fail.script", "wait 0.1\ntap 320 568\n" + c.line + "\nscreenshot after.png\n");
    const std::vector<std::string> args = {"--headless", "--script", script};
    const RunResult r = runGlimmora(args, sandbox);
    EXPECT_EQ(r.exitCode, 1) << runText(args, r);
    EXPECT_TRUE(contains(r.err, "script:3: " + c.message)) << runText(args, r);
    EXPECT_FALSE(fileExists(sandbox.out("after.png"))) << "the run went on after the failure";
  }
}

// --- where a script comes from: files, standard input, FIFOs ---

constexpr std::size_t kScriptLimitBytes = 1024 * 1024;

// `quit`, then comment lines up to exactly `bytes`.
std::string scriptOfSize(std::size_t bytes) {
  std::string text = "quit\n";
  const std::string comment = "# " + std::string(76, 'x') + "\n";
  while (text.size() + comment.size() <= bytes)
    text += comment;
  text += "#" + std::string(bytes - text.size() - 2, 'y') + "\n";
  return text;
}

struct ScriptSourceCase {
  std::string name;
  enum class From { File, StandardInput, Fifo } from;
  std::string text;
  bool writerOpensFifo;  // FIFO only: whether anything ever writes to it
  int exitCode;
  std::string wantOnStderr;
  std::string shot = {};  // a screenshot the script takes
};

TEST(HostRun, ScriptsAreReadWithASizeLimitAndATimeLimit) {
  using From = ScriptSourceCase::From;
  std::signal(SIGPIPE, SIG_IGN);  // the writer of a FIFO the reader gave up on
  const std::vector<ScriptSourceCase> cases = {
      {"file at the limit", From::File, scriptOfSize(kScriptLimitBytes), false, 0, ""},
      {"file over the limit", From::File, scriptOfSize(kScriptLimitBytes + 1), false, 1,
       "is larger than 1 MiB"},
      {"standard input at the limit", From::StandardInput, scriptOfSize(kScriptLimitBytes), false,
       0, ""},
      {"standard input over the limit", From::StandardInput, scriptOfSize(kScriptLimitBytes + 1),
       false, 1, "cannot read the script from standard input: it is larger than 1 MiB"},
      {"FIFO with a writer", From::Fifo, "wait 0.1\nscreenshot fifo.png\nquit\n", true, 0, "",
       "fifo.png"},
      {"FIFO over the limit", From::Fifo, scriptOfSize(kScriptLimitBytes + 1), true, 1,
       "is larger than 1 MiB"},
      {"FIFO that nobody writes to", From::Fifo, "", false, 1, "nothing arrived for 5 s"},
  };
  for (const ScriptSourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    RunOptions options;
    options.timeoutSeconds = 60;  // a hang ends the run as a failure
    std::string path = "-";
    std::thread writer;
    if (c.from == From::StandardInput) {
      options.stdinText = c.text;
    } else if (c.from == From::File) {
      path = sandbox.write("big.script", c.text);
    } else {
      path = sandbox.root() + "script.fifo";
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
      if (c.writerOpensFifo) {
        writer = std::thread([path, text = c.text] {
          // Blocks until glimmora opens its end; a reader that gives up makes write fail.
          const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
          for (std::size_t at = 0; fd >= 0 && at < text.size();) {
            const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
            if (n <= 0)
              break;
            at += static_cast<std::size_t>(n);
          }
          if (fd >= 0)
            ::close(fd);
        });
      }
    }
    const std::vector<std::string> args = {"--headless", "--script", path};
    const RunResult r = runGlimmora(args, sandbox, options);
    if (writer.joinable())
      writer.join();
    EXPECT_EQ(r.exitCode, c.exitCode) << runText(args, r);
    if (!c.wantOnStderr.empty()) {
      EXPECT_TRUE(contains(r.err, c.wantOnStderr)) << runText(args, r);
      EXPECT_FALSE(fileExists(sandbox.dataDir())) << "the game started";
    }
    if (!c.shot.empty()) {
      EXPECT_TRUE(pngSize(sandbox.out(c.shot))) << runText(args, r);
    }
  }
}

// The view size is the window size headless too; touches given in window pixels land where
// exact fit puts them in design units.
TEST(HostRun, ViewSizeAndTouchConversionHeadless) {
  Sandbox sandbox;
  // The 320 x 568 view is half the 640 x 1136 design size, and click-view counts y from the top
  // while design units count from the bottom: x * 2 and y = 1136 - py * 2. So (32, 142) becomes
  // (64, 1136 - 284) = (64, 852), and the top left corner becomes (0, 1136). tap already takes
  // design units, so (100, 200) comes back unchanged.
  const std::string script = sandbox.write("view.script", R"(wait 0.1
click-view 160 284
expect-touch 320 568
click-view 0 0
expect-touch 0 1136
click-view 32 142
expect-touch 64 852
tap 100 200
expect-touch 100 200
screenshot small.png
)");
  const std::vector<std::string> args = {"--headless", "--window-size", "320x568", "--script",
                                         script};
  const RunResult r = runGlimmora(args, sandbox);
  ASSERT_EQ(r.exitCode, 0) << runText(args, r);
  const auto size = pngSize(sandbox.out("small.png"));
  ASSERT_TRUE(size) << runText(args, r);
  // The picture has the size of the view in pixels, not that of the design.
  EXPECT_EQ(size->width, 320);
  EXPECT_EQ(size->height, 568);
}

// --start-times names every step of start-up once, in order, up to the first frame, each
// with a time from main's start that grows as the steps take theirs; without it, none.
TEST(HostRun, StartTimesNameTheStepsUpToTheFirstFrame) {
  Sandbox sandbox;
  const std::string script = sandbox.write("s.script", "wait 0.0167\nquit\n");
  const std::vector<std::string> steps = {"command line and script read",
                                          "HTTP set up",
                                          "paths checked, settings opened",
                                          "platform services",
                                          "game objects made",
                                          "GL context",
                                          "audio opened",
                                          "game launched (first scene built)",
                                          "first frame"};
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked" : "not asked");
    std::vector<std::string> args = {"--headless", "--script", script};
    if (asked)
      args.push_back("--start-times");
    const RunResult r = runGlimmora(args, sandbox);
    ASSERT_EQ(r.exitCode, 0) << runText(args, r);
    std::istringstream lines(r.err);
    std::vector<std::string> named;
    std::vector<double> at, took;
    bool clockLine = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("start: main entered at ", 0) == 0) {
        clockLine = named.empty();
        continue;
      }
      if (line.rfind("start: ", 0) != 0)
        continue;
      const std::size_t ms = line.rfind(" ms (+");
      const std::size_t space = line.rfind(' ', ms - 1);
      ASSERT_NE(ms, std::string::npos) << line;
      named.push_back(line.substr(7, space - 7));
      at.push_back(std::stod(line.substr(space + 1, ms - space - 1)));
      took.push_back(std::stod(line.substr(ms + 6)));
    }
    if (!asked) {
      EXPECT_TRUE(named.empty()) << r.err;
      continue;
    }
    EXPECT_TRUE(clockLine) << r.err;
    EXPECT_EQ(named, steps) << r.err;
    for (std::size_t i = 1; i < at.size(); ++i) {
      EXPECT_GE(at[i], at[i - 1]) << named[i];
      EXPECT_NEAR(at[i] - at[i - 1], took[i], 0.11) << named[i];
    }
  }
}

TEST(HostRun, NoDisplayMeansHeadless) {
  Sandbox sandbox;
  const std::string script = sandbox.write("s.script", "wait 0.1\nscreenshot s.png\n");
  RunOptions options;
  // nullopt removes the variable from the child's environment, which differs from setting it to an
  // empty string. Both must go, or the display of the machine running the tests could still be
  // found.
  options.env["DISPLAY"] = std::nullopt;
  options.env["WAYLAND_DISPLAY"] = std::nullopt;
  const std::vector<std::string> args = {"--script", script};
  const RunResult r = runGlimmora(args, sandbox, options);
  ASSERT_EQ(r.exitCode, 0) << runText(args, r);
  const auto size = pngSize(sandbox.out("s.png"));
  ASSERT_TRUE(size) << runText(args, r);
  EXPECT_EQ(size->width, 640);
  EXPECT_EQ(size->height, 1136);
}

// With --hide-particles the main menu's falling snow and shine are not drawn: two runs whose
// random numbers differ show the same picture; without it their snow differs.
TEST(HostRun, HiddenParticlesMakeThePictureIndependentOfTheRandomNumbers) {
  const auto shoot = [](bool hidden, const std::string& seed) {
    Sandbox sandbox;
    RunOptions options;
    options.stdinText = "wait 8\nexpect-scene Main_Scrren\nscreenshot menu.png\n";
    std::vector<std::string> args = {"--headless", "--seed", seed, "--script", "-"};
    if (hidden)
      args.push_back("--hide-particles");
    const RunResult r = runGlimmora(args, sandbox, options);
    EXPECT_EQ(r.exitCode, 0) << runText(args, r);
    std::ifstream in(sandbox.out("menu.png"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string hiddenA = shoot(true, "1"), hiddenB = shoot(true, "2");
  ASSERT_FALSE(hiddenA.empty());
  EXPECT_EQ(hiddenA, hiddenB);
  EXPECT_NE(shoot(false, "1"), shoot(false, "2")) << "the snow falls where the seed says";
}

// Headless URLs go to the scripted opener, which answers as --urls says (and logs every URL).
// The main menu's "more" button opens the maker's page once the parental gate is answered;
// left unanswered, nothing opens.
TEST(HostRun, UrlAnswerFollowsTheCommandLine) {
  struct Case {
    const char* option;
    bool answerGate;
    const char* logged;  // null: no URL at all
  };
  const Case cases[] = {
      {"--urls=open", true, "url: opened URL: https://"},
      {"--urls=fail", true, "url: could not open URL: https://"},
      {"--urls=open", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + (c.answerGate ? ", gate answered" : ", gate left"));
    Sandbox sandbox;
    RunOptions options;
    options.stdinText = std::string("wait 6.5\nexpect-scene Main_Scrren\ntap 580 678\nwait 2\n") +
                        "expect-gate open\n" + (c.answerGate ? "gate-answer\n" : "") +
                        "wait 0.5\nquit\n";
    const std::vector<std::string> args = {"--headless", c.option, "--script", "-"};
    const RunResult r = runGlimmora(args, sandbox, options);
    EXPECT_EQ(r.exitCode, 0) << runText(args, r);
    if (c.logged)
      EXPECT_TRUE(contains(r.err, c.logged)) << runText(args, r);
    else
      EXPECT_FALSE(contains(r.err, "url: ")) << runText(args, r);
  }
}

// Headless without a script plays the built-in demo, which must stay a valid script that
// leaves its screenshots.
TEST(HostRun, BuiltInDemoPlays) {
  Sandbox sandbox;
  const std::vector<std::string> args = {"--headless"};
  RunOptions options;
  options.timeoutSeconds = kWholeGameRunSeconds;
  const RunResult r = runGlimmora(args, sandbox, options);
  ASSERT_EQ(r.exitCode, 0) << runText(args, r);
  std::ifstream demo(GLIMMORA_SOURCE_DIR "/host/demo/demo.script");
  ASSERT_TRUE(demo) << "host/demo/demo.script is missing";
  int shots = 0;
  for (std::string line; std::getline(demo, line);) {
    std::istringstream words(line);
    std::string command, name;
    words >> command >> name;
    if (command != "screenshot")
      continue;
    ++shots;
    EXPECT_TRUE(pngSize(sandbox.out(name))) << name << " was not saved\n" << runText(args, r);
  }
  EXPECT_GT(shots, 0) << "the demo takes no screenshot";
}

}  // namespace
}  // namespace host_test

// Window mode of the glimmora executable on a virtual X server (xvfb-run): the window's size,
// clicks through SDL's own event queue landing on the right design coordinates with exact-fit
// stretching, a resize that the view follows, the keys that are the back key, the window events
// that send the app to the background and back, and screenshots of the window (scripted and
// F12).

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/glimmora_runner.h"

namespace host_test {
namespace {

constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";

struct WindowCase {
  std::string name;
  std::string screen;             // Xvfb's screen, WxHxDEPTH
  std::vector<std::string> args;  // besides --script
  std::string script;
  // Screenshots the script takes and their sizes; width 0: fitted 9:16 to the screen instead.
  std::vector<std::pair<std::string, PngSize>> shots;
  int screenHeight = 0;  // for the fit check
};

RunResult runInXvfb(const WindowCase& c, const Sandbox& sandbox) {
  const std::string script = sandbox.write("window.script", c.script);
  std::vector<std::string> argv = {
      kXvfbRun,        "-a",   "-s",         "-screen 0 " + c.screen, GLIMMORA_EXE,
      "--script",      script, "--data-dir", sandbox.dataDir(),       "--out",
      sandbox.outDir()};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  RunOptions options;
  options.env["SDL_AUDIODRIVER"] = "dummy";
  options.env["WAYLAND_DISPLAY"] = std::nullopt;  // X11 only, the one xvfb-run gives
  return runProgram(argv, options, sandbox);
}

TEST(HostWindow, OpensClicksAndCaptures) {
  ASSERT_TRUE(fileExists(kXvfbRun)) << "xvfb-run is missing (scripts/setup installs xvfb)";
  const std::vector<WindowCase> cases = {
      {"given size, stretched both ways",
       "1280x1280x24",
       {"--window-size", "400x500"},
       // 400 x 500 pixels show 640 x 1136 design units: x * 1.6, y = 1136 - py * 2.272.
       R"(wait 0.1
click-view 100 125
expect-touch 160 852
click-view 400 500
expect-touch 640 0
tap 320 568
expect-touch 320 568
screenshot window.png
resize-window 320 568
click-view 160 284
expect-touch 320 568
click-view 80 71
expect-touch 160 994
screenshot resized.png
quit
)",
       {{"window.png", {400, 500}}, {"resized.png", {320, 568}}}},
      {"keys through the window's events; F12 saves numbered screenshots",
       "1280x1280x24",
       {"--window-size", "360x640"},
       R"(wait 0.1
press-key Escape
expect-key back
press-key Return
expect-key enter
press-key Backspace
expect-key back
press-key A
expect-key other
press-key AC Back
expect-key back
press-key F12
press-key F12
quit
)",
       {{"glimmora-001.png", {360, 640}}, {"glimmora-002.png", {360, 640}}}},
      // As a window manager sends them: hidden (without being minimised), minimised, or the
      // focus gone each send the app to the background; their opposites bring it back.
      {"window events of the lifecycle",
       "1280x1280x24",
       {"--window-size", "360x640"},
       R"(wait 0.1
expect-app foreground
window-event hidden
wait 0.2
expect-app background
window-event shown
wait 0.1
expect-app foreground
window-event minimized
wait 0.2
expect-app background
window-event restored
expect-app foreground
window-event focus-lost
expect-app background
window-event focus-gained
expect-app foreground
screenshot back.png
quit
)",
       {{"back.png", {360, 640}}}},
      {"design size when the screen has room",
       "1280x1280x24",
       {},
       "wait 0.1\nclick-view 160 1000\nexpect-touch 160 136\nscreenshot window.png\nquit\n",
       {{"window.png", {640, 1136}}}},
      {"fitted to a small screen at 9:16",
       "800x600x24",
       {},
       "wait 0.1\nscreenshot window.png\nquit\n",
       {{"window.png", {0, 0}}},
       600},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const RunResult r = runInXvfb(c, sandbox);
    const std::string text =
        "exit " + std::to_string(r.exitCode) + "\nstdout: " + r.out + "\nstderr: " + r.err;
    ASSERT_EQ(r.exitCode, 0) << text;
    for (const auto& [name, want] : c.shots) {
      SCOPED_TRACE(name);
      const auto size = pngSize(sandbox.out(name));
      ASSERT_TRUE(size) << "not saved\n" << text;
      if (want.width) {
        EXPECT_EQ(size->width, want.width);
        EXPECT_EQ(size->height, want.height);
      } else {
        EXPECT_LE(size->height, c.screenHeight);
        EXPECT_GE(size->height, c.screenHeight * 9 / 10) << "much smaller than the screen allows";
        EXPECT_NEAR(static_cast<double>(size->width) / size->height, 640.0 / 1136.0, 0.005);
      }
    }
  }
}

}  // namespace
}  // namespace host_test

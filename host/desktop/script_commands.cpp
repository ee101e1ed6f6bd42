// The built-in script commands, one table entry each.

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/app/engine.h"
#include "host/desktop/frontend.h"
#include "host/desktop/options.h"
#include "host/desktop/script.h"
#include "host/desktop/text_parsing.h"

namespace host {
namespace {

using eng::TouchPhase;
using eng::Vec2;

constexpr double kFrameSeconds = 1.0 / 60.0;
// The single-finger commands move this finger; `touches` numbers its fingers from it up.
constexpr int kFirstFinger = 0;
// Accepted distance between an expected and a delivered touch, in design units.
constexpr float kTouchTolerance = 0.05f;
// Points a script may name, in design units: the screen and up to one screen's size beyond
// each edge (where a drag may start or end); anything farther is a mistake in the script.
constexpr double kDesignWidth = 640, kDesignHeight = 1136;
constexpr double kMinX = -kDesignWidth, kMaxX = 2 * kDesignWidth;
constexpr double kMinY = -kDesignHeight, kMaxY = 2 * kDesignHeight;
// The longest stretch of game time one command may ask for.
constexpr double kMaxWaitSeconds = 3600;

ArgSpec xArg(std::string name) {
  return number(std::move(name), kMinX, kMaxX);
}
ArgSpec yArg(std::string name) {
  return number(std::move(name), kMinY, kMaxY);
}
ArgSpec secondsArg() {
  return number("SECONDS", 0, kMaxWaitSeconds);
}

// Rounds to the nearest frame, since a product such as 0.1 s may come out just below 6 and
// truncation would lose a frame. 0.5 s gives 30 frames, 0.01 s gives 1 and 0.008 s gives 0.
int framesFor(double seconds) {
  return static_cast<int>(std::lround(seconds / kFrameSeconds));
}

// A closed window ends the script as a quit with exit code 0, not as a failure.
StepResult nextUnlessClosed(bool running) {
  return running ? StepResult::next() : StepResult::quit();
}

// Reads two neighbouring arguments as X and Y. Both must exist, as ScriptArgs throws on an index
// out of range; the commands here declare them as required.
Vec2 point(const ScriptArgs& a, std::size_t first) {
  return {a.coordinate(first), a.coordinate(first + 1)};
}

void oneFinger(ScriptHost& h, TouchPhase phase, Vec2 p) {
  h.touches(phase, {{kFirstFinger, p}});
}

// --- parse-time checks of fingers and lifecycle ---

std::string fingerMustBeUp(ParseState& s) {
  return s.fingersDown.count(kFirstFinger) ? "finger 0 is already down" : std::string();
}

// fingersDown is shared by all touch commands, so a finger put down by "touches down" can be moved
// or lifted by the single-finger commands.
std::string fingerMustBeDown(ParseState& s) {
  return s.fingersDown.count(kFirstFinger) ? std::string() : "finger 0 is not down";
}

// Leaves *phase untouched when the name is unknown, so callers must look at the result before
// using it or give it a value first.
bool parsePhase(const std::string& name, TouchPhase* phase) {
  static const std::pair<const char*, TouchPhase> kPhases[] = {
      {"down", TouchPhase::kBegan},
      {"move", TouchPhase::kMoved},
      {"up", TouchPhase::kEnded},
      {"cancel", TouchPhase::kCancelled},
  };
  for (const auto& [n, p] : kPhases) {
    if (name == n) {
      *phase = p;
      return true;
    }
  }
  return false;
}

std::string checkTouches(const ScriptArgs& a, ParseState& s) {
  TouchPhase phase;
  if (!parsePhase(a.text(0), &phase))
    return "PHASE must be down, move, up or cancel, got \"" + a.text(0) + "\"";
  const auto& xy = a.numbers(1);
  if (xy.size() % 2 != 0)
    return "wants X Y pairs, got " + std::to_string(xy.size()) + " numbers";
  for (std::size_t i = 0; i < xy.size(); ++i) {
    const bool isX = i % 2 == 0;
    const double low = isX ? kMinX : kMinY, high = isX ? kMaxX : kMaxY;
    if (xy[i] < low || xy[i] > high) {
      char text[160];
      std::snprintf(text, sizeof text, "%s of finger %d must be from %g to %g, got %g",
                    isX ? "X" : "Y", kFirstFinger + static_cast<int>(i / 2), low, high, xy[i]);
      return text;
    }
  }
  const int fingers = static_cast<int>(xy.size() / 2);
  for (int id = kFirstFinger; id < kFirstFinger + fingers; ++id) {
    const bool down = s.fingersDown.count(id) > 0;
    if (phase == TouchPhase::kBegan && down)
      return "finger " + std::to_string(id) + " is already down";
    if (phase != TouchPhase::kBegan && !down)
      return "finger " + std::to_string(id) + " is not down";
  }
  for (int id = kFirstFinger; id < kFirstFinger + fingers; ++id) {
    if (phase == TouchPhase::kBegan)
      s.fingersDown.insert(id);
    if (phase == TouchPhase::kEnded || phase == TouchPhase::kCancelled)
      s.fingersDown.erase(id);
  }
  return {};
}

StepResult runTouches(ScriptHost& h, const ScriptArgs& a) {
  TouchPhase phase = TouchPhase::kBegan;
  // The result can be ignored because checkTouches has already accepted this same word while
  // parsing.
  parsePhase(a.text(0), &phase);
  const auto& xy = a.numbers(1);
  std::vector<ScriptHost::Finger> fingers;
  // Pairs up the numbers: index i is X, i + 1 is Y and i / 2 is the finger, which must match the
  // numbering in checkTouches.
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    fingers.push_back({kFirstFinger + static_cast<int>(i / 2),
                       {static_cast<float>(xy[i]), static_cast<float>(xy[i + 1])}});
  }
  h.touches(phase, fingers);
  return StepResult::next();
}

// Moves spread evenly over the time: move i of n lands after round(i * frames / n) frames.
StepResult runDrag(ScriptHost& h, const ScriptArgs& a) {
  // Without STEPS there is one move per frame. The minimum of 1 covers a drag of 0 seconds, which
  // then sends down, one move and up without advancing a frame.
  const Vec2 from = point(a, 0), to = point(a, 2);
  const int frames = framesFor(a.number(4));
  const int steps = a.has(5) ? static_cast<int>(a.integer(5)) : std::max(frames, 1);
  oneFinger(h, TouchPhase::kBegan, from);
  int framesRun = 0;
  for (int i = 1; i <= steps; ++i) {
    // With 30 frames and 3 steps, moves land after frames 10, 20 and 30. With 2 frames and 4 steps
    // the due frames are 1, 1, 2, 2, so two moves share each frame. Multiplying as double avoids
    // int overflow for many steps over a long drag.
    const int due = static_cast<int>(std::lround(static_cast<double>(i) * frames / steps));
    // Advances only by the frames still owed, and not at all when this move shares a frame with
    // the one before. If the window closes midway, the drag quits without sending the end of the
    // touch.
    if (due > framesRun && !h.advanceFrames(due - framesRun))
      return StepResult::quit();
    framesRun = std::max(framesRun, due);
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    oneFinger(h, TouchPhase::kMoved, from + (to - from) * t);
  }
  oneFinger(h, TouchPhase::kEnded, to);
  return StepResult::next();
}

// Used in both directions, by keyCodeNamed for reading scripts and by keyName for messages. A new
// key name also has to go into the texts of "expect-key".
constexpr std::pair<const char*, eng::KeyCode> kKeyNames[] = {
    {"back", eng::KeyCode::kBack},
    {"enter", eng::KeyCode::kEnter},
    {"space", eng::KeyCode::kSpace},
    {"other", eng::KeyCode::kOther},
};

std::optional<eng::KeyCode> keyCodeNamed(const std::string& name) {
  for (const auto& [n, code] : kKeyNames) {
    if (name == n)
      return code;
  }
  return std::nullopt;
}

std::string keyName(eng::KeyCode code) {
  for (const auto& [n, c] : kKeyNames) {
    if (c == code)
      return n;
  }
  return "?";
}

// Equal as text, or as numbers when both read as numbers ("1" and "1.0").
bool sameSetting(const std::string& got, const std::string& expected) {
  if (got == expected)
    return true;
  // The numeric comparison is exact, with no tolerance. If either side is not a whole-token
  // number, only identical text counts as equal.
  const auto a = parseNumber(got), b = parseNumber(expected);
  return a && b && *a == *b;
}

std::string checkScreenshotName(const ScriptArgs& a, ParseState&) {
  const std::string& name = a.text(0);
  constexpr std::string_view kExtension = ".png";
  // The length test refuses a bare ".png" and also keeps the subtraction below from wrapping
  // around on shorter names.
  if (name.size() <= kExtension.size() ||
      name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
    return "NAME must end in .png, got \"" + name + "\"";
  if (name.find('/') != std::string::npos)
    return "NAME is a file name in the output directory (no '/'), got \"" + name + "\"";
  return {};
}

}  // namespace

// The class of the running scene's layer (its first child), without namespaces.
std::string runningLayerName() {
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene)
    return "(no scene)";
  if (scene->children().empty())
    return "(empty scene)";
  const eng::Node& layer = *scene->children().front();
  // On a reference to a polymorphic class, typeid gives the class of the actual object rather than
  // that of Node.
  const char* mangled = typeid(layer).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence the free deleter. If demangling fails,
  // the raw type name is used instead.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Keeps what follows the last "::", so "game::MenuLayer" becomes "MenuLayer". A class outside
  // any namespace keeps its whole name.
  const std::size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

void addStandardCommands(ScriptCommandTable& table) {
  table.add({"wait",
             {secondsArg()},
             "advance game time",
             nullptr,
             [](ScriptHost& h, const ScriptArgs& a) {
               return nextUnlessClosed(h.advanceFrames(framesFor(a.number(0))));
             }});
  table.add({"tap",
             {xArg("X"), yArg("Y")},
             "finger 0 down, one frame later up",
             [](const ScriptArgs&, ParseState& s) { return fingerMustBeUp(s); },
             [](ScriptHost& h, const ScriptArgs& a) {
               oneFinger(h, TouchPhase::kBegan, point(a, 0));
               if (!h.advanceFrames(1))
                 return StepResult::quit();
               oneFinger(h, TouchPhase::kEnded, point(a, 0));
               return StepResult::next();
             }});
  table.add({"down",
             {xArg("X"), yArg("Y")},
             "finger 0 touches",
             [](const ScriptArgs&, ParseState& s) {
               std::string e = fingerMustBeUp(s);
               s.fingersDown.insert(kFirstFinger);
               return e;
             },
             [](ScriptHost& h, const ScriptArgs& a) {
               oneFinger(h, TouchPhase::kBegan, point(a, 0));
               return StepResult::next();
             }});
  table.add({"move",
             {xArg("X"), yArg("Y")},
             "finger 0 moves",
             [](const ScriptArgs&, ParseState& s) { return fingerMustBeDown(s); },
             [](ScriptHost& h, const ScriptArgs& a) {
               oneFinger(h, TouchPhase::kMoved, point(a, 0));
               return StepResult::next();
             }});
  table.add({"up",
             {xArg("X"), yArg("Y")},
             "finger 0 lifts",
             [](const ScriptArgs&, ParseState& s) {
               std::string e = fingerMustBeDown(s);
               s.fingersDown.erase(kFirstFinger);
               return e;
             },
             [](ScriptHost& h, const ScriptArgs& a) {
               oneFinger(h, TouchPhase::kEnded, point(a, 0));
               return StepResult::next();
             }});
  table.add({"drag",
             {xArg("X1"), yArg("Y1"), xArg("X2"), yArg("Y2"), secondsArg(),
              optionalArg(integer("STEPS", 1, 1e6))},
             "finger 0 down, moves spread over the time, up",
             [](const ScriptArgs&, ParseState& s) { return fingerMustBeUp(s); },
             runDrag});
  table.add({"touches",
             {word("PHASE"), numberList("X Y")},
             "one batch of fingers 0, 1, ...; PHASE down, move, up or cancel",
             checkTouches,
             runTouches});
  table.add({"back",
             {},
             "the back key (pressed, one frame later released)",
             nullptr,
             [](ScriptHost& h, const ScriptArgs&) {
               h.key(eng::KeyCode::kBack, true);
               if (!h.advanceFrames(1))
                 return StepResult::quit();
               h.key(eng::KeyCode::kBack, false);
               return StepResult::next();
             }});
  table.add({"background",
             {},
             "the app goes to the background",
             [](const ScriptArgs&, ParseState& s) {
               if (s.inBackground)
                 return std::string("the app is already in the background");
               s.inBackground = true;
               return std::string();
             },
             [](ScriptHost& h, const ScriptArgs&) {
               h.enterBackground();
               return StepResult::next();
             }});
  table.add({"foreground",
             {},
             "the app comes back",
             [](const ScriptArgs&, ParseState& s) {
               if (!s.inBackground)
                 return std::string("the app is not in the background");
               s.inBackground = false;
               return std::string();
             },
             [](ScriptHost& h, const ScriptArgs&) {
               h.enterForeground();
               return StepResult::next();
             }});
  table.add({"screenshot",
             {word("NAME.png")},
             "save the current frame into the output directory",
             checkScreenshotName,
             [](ScriptHost& h, const ScriptArgs& a) {
               std::string error;
               if (!h.screenshot(a.text(0), &error))
                 return StepResult::fail(error);
               return StepResult::next();
             }});
  table.add({"settings",
             {},
             "print the settings store, key = value, sorted",
             nullptr,
             [](ScriptHost& h, const ScriptArgs&) {
               for (const auto& [key, value] : eng::engine().settings().entries())
                 h.print(key + " = " + value);
               return StepResult::next();
             }});
  table.add({"expect-setting",
             {word("KEY"), text("VALUE")},
             "fail unless the setting has this value",
             nullptr,
             [](ScriptHost&, const ScriptArgs& a) {
               const eng::SettingsStore& store = eng::engine().settings();
               const std::string& key = a.text(0);
               if (!store.contains(key))
                 return StepResult::fail("expected " + key + " = " + a.text(1) + ", but " + key +
                                         " is not set");
               const std::string got = store.getString(key);
               if (!sameSetting(got, a.text(1)))
                 return StepResult::fail("expected " + key + " = " + a.text(1) + ", got " + got);
               return StepResult::next();
             }});
  table.add({"expect-scene",
             {word("NAME")},
             "fail unless the running scene's layer is of this class",
             nullptr,
             [](ScriptHost&, const ScriptArgs& a) {
               const std::string got = runningLayerName();
               if (got != a.text(0))
                 return StepResult::fail("expected scene " + a.text(0) + ", got " + got);
               return StepResult::next();
             }});
  table.add({"seed",
             {integer("N", 0, UINT32_MAX)},
             "reseed the engine's random numbers",
             nullptr,
             [](ScriptHost&, const ScriptArgs& a) {
               eng::engine().random().seed(static_cast<std::uint32_t>(a.integer(0)));
               return StepResult::next();
             }});
  table.add({"quit", {}, "end the run", nullptr, [](ScriptHost&, const ScriptArgs&) {
               return StepResult::quit();
             }});

  // For tests of the host itself.
  table.add({"click-view",
             {number("PX", 0, kMaxViewEdgePixels), number("PY", 0, kMaxViewEdgePixels)},
             "(tests) left click at window pixels, origin top-left",
             nullptr,
             [](ScriptHost& h, const ScriptArgs& a) {
               h.clickView(point(a, 0));
               return StepResult::next();
             }});
  table.add({"expect-touch",
             {xArg("X"), yArg("Y")},
             "(tests) fail unless the last touch landed there in design units",
             nullptr,
             [](ScriptHost& h, const ScriptArgs& a) {
               const auto got = h.lastTouchDesign();
               const Vec2 want = point(a, 0);
               if (!got)
                 return StepResult::fail("no touch was delivered yet");
               if (std::fabs(got->x - want.x) > kTouchTolerance ||
                   std::fabs(got->y - want.y) > kTouchTolerance) {
                 char text[128];
                 std::snprintf(text, sizeof text, "expected a touch at (%g, %g), got (%g, %g)",
                               want.x, want.y, got->x, got->y);
                 return StepResult::fail(text);
               }
               return StepResult::next();
             }});
  table.add({"press-key",
             {text("NAME")},
             "(tests, window) press and release a key by its SDL name (Escape, F12)",
             [](const ScriptArgs&, ParseState& s) {
               return s.windowed ? std::string() : std::string("needs a window (not headless)");
             },
             [](ScriptHost& h, const ScriptArgs& a) {
               std::string error;
               if (!h.pressWindowKey(a.text(0), &error))
                 return StepResult::fail(error);
               return StepResult::next();
             }});
  table.add({"expect-key",
             {word("KEY")},
             "(tests) fail unless the last key delivered was KEY: back, enter, space or other",
             [](const ScriptArgs& a, ParseState&) {
               return keyCodeNamed(a.text(0))
                          ? std::string()
                          : "KEY must be back, enter, space or other, got \"" + a.text(0) + "\"";
             },
             [](ScriptHost& h, const ScriptArgs& a) {
               const auto got = h.lastKey();
               if (!got)
                 return StepResult::fail("no key was delivered yet");
               if (*got != *keyCodeNamed(a.text(0)))
                 return StepResult::fail("expected the key " + a.text(0) + ", got " +
                                         keyName(*got));
               return StepResult::next();
             }});
  table.add({"window-event",
             {word("NAME")},
             "(tests, window) a window event: hidden, shown, minimized, restored, focus-lost, "
             "focus-gained",
             [](const ScriptArgs& a, ParseState& s) {
               if (!s.windowed)
                 return std::string("needs a window (not headless)");
               for (const char* name : kWindowEventNames) {
                 if (a.text(0) == name)
                   return std::string();
               }
               return "NAME must be hidden, shown, minimized, restored, focus-lost or "
                      "focus-gained, got \"" +
                      a.text(0) + "\"";
             },
             [](ScriptHost& h, const ScriptArgs& a) {
               std::string error;
               if (!h.sendWindowEvent(a.text(0), &error))
                 return StepResult::fail(error);
               return StepResult::next();
             }});
  table.add({"expect-app",
             {word("background|foreground")},
             "(tests) fail unless the app is in the background (frames stopped) or not",
             [](const ScriptArgs& a, ParseState&) {
               return a.text(0) == "background" || a.text(0) == "foreground"
                          ? std::string()
                          : "wants background or foreground, got \"" + a.text(0) + "\"";
             },
             [](ScriptHost& h, const ScriptArgs& a) {
               const bool wantBackground = a.text(0) == "background";
               const bool animating = eng::Director::instance().isAnimating();
               const std::string state =
                   std::string(h.inBackground() ? "in the background" : "in the foreground") +
                   (animating ? ", frames run" : ", frames stopped");
               if (h.inBackground() != wantBackground || animating == wantBackground)
                 return StepResult::fail("expected the app in the " + a.text(0) + ", it is " +
                                         state);
               return StepResult::next();
             }});
  table.add({"resize-window",
             {integer("W", 1, kMaxViewEdgePixels), integer("H", 1, kMaxViewEdgePixels)},
             "(tests) resize the window to W x H pixels",
             [](const ScriptArgs&, ParseState& s) {
               return s.windowed ? std::string() : std::string("needs a window (not headless)");
             },
             [](ScriptHost& h, const ScriptArgs& a) {
               std::string error;
               if (!h.resizeWindow(static_cast<int>(a.integer(0)), static_cast<int>(a.integer(1)),
                                   &error))
                 return StepResult::fail(error);
               return StepResult::next();
             }});
}

}  // namespace host

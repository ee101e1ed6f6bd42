#include "host/desktop/monkey.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/random.h"
#include "engine/platform/url_opener.h"
#include "engine/render/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/plist.h"
#include "engine/ui/menu.h"
#include "game/ads/ad_network.h"
#include "game/app/settings_keys.h"
#include "game/composition/composition.h"

// Present in sanitizer builds only: called when a sanitizer ends the process with a report.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameSeconds = 1.0 / 60.0;

// --- what a child does, and how often (relative weights) ---

enum class EventKind {
  TapTarget,     // a tap (or a few quick ones) on something the scene shows
  TapAnywhere,   // a tap anywhere on the screen
  Drag,          // finger down, moved, up
  Hold,          // finger down, wandering in small steps, up or cancelled
  Fingers,       // two or three fingers in one batch
  Back,          // the back key
  Away,          // the app sent to the background and brought back, host callbacks meanwhile
  HostCallback,  // mute, unmute, share finished, banner reports, rewarded results, rate popup
  AdAnswers,     // what the ad networks answer from now on
  Urls,          // whether links can be opened from now on
  LongWait,      // the child looks for a while
};

struct WeightedKind {
  EventKind kind;
  int weight;
};

constexpr WeightedKind kEventMix[] = {
    {EventKind::TapTarget, 40}, {EventKind::TapAnywhere, 6},   {EventKind::Drag, 12},
    {EventKind::Hold, 6},       {EventKind::Fingers, 6},       {EventKind::Back, 5},
    {EventKind::Away, 3},       {EventKind::HostCallback, 10}, {EventKind::AdAnswers, 5},
    {EventKind::Urls, 2},       {EventKind::LongWait, 3},
};

// The wait after every event, in frames: mostly at once, sometimes a pause, now and then long
// enough for a scene switch or a start-up gate to pass.
struct WaitBand {
  int weight;
  int minFrames, maxFrames;
};
constexpr WaitBand kWaitBands[] = {{75, 1, 4}, {20, 5, 20}, {5, 20, 90}};
constexpr double kLongWaitMinSeconds = 0.5, kLongWaitMaxSeconds = 2.5;

// A tap on a target is sometimes repeated at once, as an impatient child does.
constexpr int kRepeatTapPercent = 20;
constexpr int kMaxExtraTaps = 3;
// Menu items are what a child is invited to tap; they are chosen this much more often.
constexpr int kMenuItemWeight = 3;
constexpr int kSpriteWeight = 1;
// Drags.
constexpr int kDragFromTargetPercent = 70;
constexpr int kDragToTargetPercent = 50;
constexpr double kDragMinSeconds = 0.05, kDragMaxSeconds = 1.0;
constexpr int kDragMaxSteps = 30;
// Holds: this many small moves of at most this many units each, a few frames apart.
constexpr int kHoldMaxMoves = 12;
constexpr float kHoldStepUnits = 60;
constexpr int kHoldMaxFramesPerMove = 4;
constexpr int kCancelPercent = 25;
// Multi-finger batches.
constexpr int kMinFingers = 2, kMaxFingers = 3;
constexpr int kFingersMaxMoves = 5;
constexpr float kFingersStepUnits = 40;
// Callbacks arriving while the app is away.
constexpr int kMaxCallbacksAway = 2;
constexpr double kAwaySeconds = 0.5;
// Banner heights the host reports, in pixels (sometimes absurdly tall).
constexpr int kMaxBannerPixels = 300;
constexpr int kAbsurdBannerPixels = 5000;
constexpr int kAbsurdBannerPercent = 5;

// How the per-scene counts name the moments between two scenes.
constexpr const char* kTransitionName = "(transition)";

// What a crash or failed check shows, and how much of one event is kept for it.
constexpr int kReplayEvents = 50;
constexpr std::size_t kMaxEventText = 4096;
// One event may take this long in wall-clock time before the run counts as hung (generous
// for sanitizer builds).
constexpr unsigned kWatchdogSeconds = 120;
constexpr int kMaxStackFrames = 64;
constexpr std::size_t kAltStackBytes = 64 * 1024;

const char* const kPlainCallbacks[] = {
    "host volume-off",    "host volume-on",      "host share-done",     "host review-popup",
    "host failed-banner", "host banner-removed", "host reward-success", "host reward-failed",
    "host context-lost",  // what a paused Android app goes through
};
// Callbacks that can arrive while the app is in the background.
const char* const kAwayCallbacks[] = {"host volume-off", "host volume-on", "host share-done",
                                      "host reward-success", "host reward-failed"};

// --- the record a crash prints: fixed storage, so a signal handler can write it ---

struct CrashRecord {
  char events[kReplayEvents][kMaxEventText];
  long eventNumbers[kReplayEvents];
  long newest = -1;  // slot count of the events recorded so far
  long total = 0;
  std::uint32_t seed = 0;
  char replayPath[1024] = {};
  char replayCommand[2048] = {};
  volatile sig_atomic_t dumped = 0;
  bool installed = false;
};

CrashRecord gCrash;
struct sigaction gOldActions[NSIG];
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void put(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0)
      return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

void putNumber(int fd, long value) {
  char digits[24];
  int at = static_cast<int>(sizeof digits) - 1;
  digits[at] = '\0';
  const bool negative = value < 0;
  unsigned long v =
      negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[--at] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0 && at > 1);
  if (negative)
    digits[--at] = '-';
  put(fd, digits + at);
}

// The seed, the last events as a script and how to replay the whole run. Safe in a signal
// handler: no allocation, only write().
void writeRecord(int fd, const char* what) {
  put(fd, "\nglimmora monkey: ");
  put(fd, what);
  put(fd, " at event ");
  putNumber(fd, gCrash.newest + 1);
  put(fd, " of ");
  putNumber(fd, gCrash.total);
  put(fd, " (seed ");
  putNumber(fd, static_cast<long>(gCrash.seed));
  put(fd, ")\n");
  const long count = std::min<long>(gCrash.newest + 1, kReplayEvents);
  put(fd, "# ---- the last ");
  putNumber(fd, count);
  put(fd, " events, as a script ----\n");
  for (long i = gCrash.newest + 1 - count; i <= gCrash.newest; ++i) {
    const long slot = i % kReplayEvents;
    put(fd, "# event ");
    putNumber(fd, gCrash.eventNumbers[slot]);
    put(fd, "\n");
    put(fd, gCrash.events[slot]);
  }
  put(fd, "# ---- end ----\n");
  if (gCrash.replayPath[0]) {
    put(fd, "# The whole run so far is in ");
    put(fd, gCrash.replayPath);
    put(fd, "; replay it from a fresh data directory with\n#   ");
    put(fd, gCrash.replayCommand);
    put(fd, "\n");
  }
}

void onCrash(int signal, siginfo_t* info, void*) {
  if (!gCrash.dumped) {
    gCrash.dumped = 1;
    put(STDERR_FILENO, "\nglimmora monkey: signal ");
    putNumber(STDERR_FILENO, signal);
    put(STDERR_FILENO, " (");
    put(STDERR_FILENO, strsignal(signal));
    put(STDERR_FILENO, ")\n");
    void* frames[kMaxStackFrames];
    const int depth = backtrace(frames, kMaxStackFrames);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    writeRecord(STDERR_FILENO, "crashed");
  }
  // Whoever handled the signal before (the default, or a sanitizer) finishes the job: a fault
  // happens again on return; a signal that was sent (kill, abort) is sent again.
  sigaction(signal, &gOldActions[signal], nullptr);
  const bool sent = info && info->si_code <= 0;
  if (sent || signal == SIGABRT)
    raise(signal);
}

void onHang(int) {
  if (!gCrash.dumped) {
    gCrash.dumped = 1;
    put(STDERR_FILENO, "\nglimmora monkey: one event took longer than ");
    putNumber(STDERR_FILENO, kWatchdogSeconds);
    put(STDERR_FILENO, " s: the game hangs\n");
    writeRecord(STDERR_FILENO, "hung");
  }
  abort();
}

void onSanitizerDeath() {
  if (!gCrash.dumped) {
    gCrash.dumped = 1;
    writeRecord(STDERR_FILENO, "stopped by a sanitizer");
  }
}

void installCrashHandlers() {
  if (gCrash.installed)
    return;
  gCrash.installed = true;
  // Loads what backtrace() needs now, not inside a handler.
  void* frames[1];
  backtrace(frames, 1);
  // A stack overflow must still be reported.
  static std::vector<char> altStack(kAltStackBytes);
  stack_t stack{};
  stack.ss_sp = altStack.data();
  stack.ss_size = altStack.size();
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = onCrash;
  action.sa_flags = SA_ONSTACK | SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int signal : kCrashSignals)
    sigaction(signal, &action, &gOldActions[signal]);
  struct sigaction hang {};
  hang.sa_handler = onHang;
  sigemptyset(&hang.sa_mask);
  sigaction(SIGALRM, &hang, nullptr);
  if (__sanitizer_set_death_callback)
    __sanitizer_set_death_callback(onSanitizerDeath);
}

// --- the game as the monkey sees it ---

// The class of the running scene's layer (its first child), without namespaces; empty during
// a transition or without a scene.
std::string runningLayerName() {
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene || dynamic_cast<eng::TransitionScene*>(scene) || scene->children().empty())
    return {};
  const eng::Node& layer = *scene->children().front();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(layer).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(layer).name();
  const std::size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

struct Target {
  eng::Rect box;  // on screen, in design units
  int weight;
};

eng::Rect screenRect() {
  const eng::Size design = eng::Director::instance().designSize();
  return {0, 0, design.width, design.height};
}

eng::Rect clipped(const eng::Rect& r, const eng::Rect& to) {
  const float x0 = std::max(r.minX(), to.minX()), y0 = std::max(r.minY(), to.minY());
  const float x1 = std::min(r.maxX(), to.maxX()), y1 = std::min(r.maxY(), to.maxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Visible sprites and menu items with some opacity and some area on screen.
void collectTargets(const eng::Node& node, const eng::Rect& screen, std::vector<Target>& out) {
  if (!node.isVisible())
    return;
  const bool item = dynamic_cast<const eng::MenuItem*>(&node) != nullptr;
  const bool sprite = dynamic_cast<const eng::Sprite*>(&node) != nullptr;
  const eng::Size size = node.contentSize();
  if ((item || sprite) && node.displayedOpacity() > 0 && size.width > 0 && size.height > 0) {
    const eng::Rect box =
        clipped(node.nodeToWorldTransform().applyToRect({0, 0, size.width, size.height}), screen);
    if (box.size.width > 0 && box.size.height > 0)
      out.push_back({box, item ? kMenuItemWeight : kSpriteWeight});
  }
  for (const auto& child : node.children())
    collectTargets(*child, screen, out);
}

std::string formatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", seconds);
  return text;
}

std::string formatPoint(eng::Vec2 p) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f %.1f", p.x, p.y);
  return text;
}

class Monkey {
 public:
  Monkey(ScriptHost& host, const ScriptCommandTable& table, const HostOptions& options)
      : host_(host),
        table_(table),
        options_(options),
        seed_(options.seed.value_or(0)),
        random_(seed_) {}

  int run(const ParsedScript* setup);

 private:
  // --- random choices (the monkey's own generator, never the game's) ---
  int between(int low, int high) { return random_.range(low, high); }
  bool percent(int p) { return between(1, 100) <= p; }
  double uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(random_.next()) / 4294967296.0);
  }
  eng::Vec2 anywhere() {
    const eng::Rect s = screenRect();
    return {static_cast<float>(uniform(s.minX(), s.maxX())),
            static_cast<float>(uniform(s.minY(), s.maxY()))};
  }
  eng::Vec2 inside(const eng::Rect& r) {
    return {static_cast<float>(uniform(r.minX(), r.maxX())),
            static_cast<float>(uniform(r.minY(), r.maxY()))};
  }
  eng::Vec2 nearby(eng::Vec2 p, float step) {
    const eng::Rect s = screenRect();
    return {std::clamp(p.x + static_cast<float>(uniform(-step, step)), s.minX(), s.maxX()),
            std::clamp(p.y + static_cast<float>(uniform(-step, step)), s.minY(), s.maxY())};
  }
  // A point on something tappable in the running scene, or anywhere when nothing is.
  eng::Vec2 targetPoint();
  std::string frames(int n) { return "wait " + formatSeconds(n * kFrameSeconds) + "\n"; }
  std::string flag() { return percent(50) ? "true" : "false"; }

  // --- events ---
  EventKind pickKind();
  std::string makeEvent();
  std::string hostCallback();
  std::string adAnswer();
  std::string afterWait();

  bool play(const std::string& lines, std::string* why);
  // framesBefore: the frame count before the event; nullopt before the first one.
  bool checkAlive(std::optional<std::uint64_t> framesBefore, std::string* why);
  bool checkSettingsFile(std::string* why);
  void record(long number, const std::string& lines);
  // One event delivered to `scene` (empty: during a transition between two).
  void countEventFor(const std::string& scene);
  int failed(const std::string& why);
  void openReplayFile();

  ScriptHost& host_;
  const ScriptCommandTable& table_;
  const HostOptions& options_;
  std::uint32_t seed_;
  eng::Random random_;
  ParseState state_;
  std::vector<std::string> scenesVisited_;
  // Events by the scene running when each began, in the order the scenes were first met.
  std::vector<std::pair<std::string, long>> eventsPerScene_;
  bool levelOpen_[keys::kLevelCount + 1] = {};
  int replayFd_ = -1;
};

eng::Vec2 Monkey::targetPoint() {
  std::vector<Target> targets;
  if (eng::Scene* scene = eng::Director::instance().runningScene())
    collectTargets(*scene, screenRect(), targets);
  int total = 0;
  for (const Target& t : targets)
    total += t.weight;
  if (total == 0)
    return anywhere();
  int pick = between(1, total);
  for (const Target& t : targets) {
    pick -= t.weight;
    if (pick <= 0)
      return inside(t.box);
  }
  return inside(targets.back().box);
}

EventKind Monkey::pickKind() {
  int total = 0;
  for (const WeightedKind& k : kEventMix)
    total += k.weight;
  int pick = between(1, total);
  for (const WeightedKind& k : kEventMix) {
    pick -= k.weight;
    if (pick <= 0)
      return k.kind;
  }
  return EventKind::TapTarget;
}

std::string Monkey::hostCallback() {
  const int plain = static_cast<int>(std::size(kPlainCallbacks));
  const int choice = between(0, plain);  // one more: a banner height
  if (choice < plain)
    return std::string(kPlainCallbacks[choice]) + "\n";
  const int pixels =
      percent(kAbsurdBannerPercent) ? kAbsurdBannerPixels : between(0, kMaxBannerPixels);
  return "host banner-height " + std::to_string(pixels) + "\n";
}

std::string Monkey::adAnswer() {
  const char* const kAdMobNames[] = {AdNetwork::kAdMobBanner, AdNetwork::kAdMobFull,
                                     AdNetwork::kAdMobReward};
  const char* const kUnityNames[] = {AdNetwork::kUnityFull, AdNetwork::kUnityReward};
  const char* const kHostAnswers[] = {"applovin-banner", "startapp-banner", "applovin-full",
                                      "startapp-full",   "applovin-reward", "startapp-reward"};
  switch (between(0, 4)) {
    case 0:
      return "ads admob-banner-fails\n";
    case 1:
      return "ads admob-banner-fills " + std::to_string(between(0, kMaxBannerPixels)) + "\n";
    case 2:
      return std::string("ads admob-fills ") + kAdMobNames[between(0, 2)] + " " + flag() + "\n";
    case 3:
      return std::string("ads unity-ready ") + kUnityNames[between(0, 1)] + " " + flag() + "\n";
    default:
      return std::string("ads ") + kHostAnswers[between(0, 5)] + " " + flag() + "\n";
  }
}

std::string Monkey::afterWait() {
  int total = 0;
  for (const WaitBand& b : kWaitBands)
    total += b.weight;
  int pick = between(1, total);
  for (const WaitBand& b : kWaitBands) {
    pick -= b.weight;
    if (pick <= 0)
      return frames(between(b.minFrames, b.maxFrames));
  }
  return frames(1);
}

std::string Monkey::makeEvent() {
  std::string lines;
  switch (pickKind()) {
    case EventKind::TapTarget: {
      const std::string at = formatPoint(targetPoint());
      lines += "tap " + at + "\n";
      if (percent(kRepeatTapPercent)) {
        for (int i = between(1, kMaxExtraTaps); i > 0; --i)
          lines += frames(1) + "tap " + at + "\n";
      }
      break;
    }
    case EventKind::TapAnywhere:
      lines += "tap " + formatPoint(anywhere()) + "\n";
      break;
    case EventKind::Drag: {
      const eng::Vec2 from = percent(kDragFromTargetPercent) ? targetPoint() : anywhere();
      const eng::Vec2 to = percent(kDragToTargetPercent) ? targetPoint() : anywhere();
      lines += "drag " + formatPoint(from) + " " + formatPoint(to) + " " +
               formatSeconds(uniform(kDragMinSeconds, kDragMaxSeconds)) + " " +
               std::to_string(between(1, kDragMaxSteps)) + "\n";
      break;
    }
    case EventKind::Hold: {
      eng::Vec2 at = targetPoint();
      lines += "down " + formatPoint(at) + "\n";
      for (int i = between(1, kHoldMaxMoves); i > 0; --i) {
        at = nearby(at, kHoldStepUnits);
        lines += frames(between(1, kHoldMaxFramesPerMove)) + "move " + formatPoint(at) + "\n";
      }
      lines += (percent(kCancelPercent) ? "touches cancel " : "up ") + formatPoint(at) + "\n";
      break;
    }
    case EventKind::Fingers: {
      std::vector<eng::Vec2> fingers(static_cast<std::size_t>(between(kMinFingers, kMaxFingers)));
      for (eng::Vec2& f : fingers)
        f = percent(50) ? targetPoint() : anywhere();
      const auto batch = [&](const char* phase) {
        std::string line = std::string("touches ") + phase;
        for (eng::Vec2 f : fingers)
          line += " " + formatPoint(f);
        return line + "\n";
      };
      lines += batch("down");
      for (int i = between(0, kFingersMaxMoves); i > 0; --i) {
        for (eng::Vec2& f : fingers)
          f = nearby(f, kFingersStepUnits);
        lines += frames(between(1, kHoldMaxFramesPerMove)) + batch("move");
      }
      lines += batch(percent(kCancelPercent) ? "cancel" : "up");
      break;
    }
    case EventKind::Back:
      lines += "back\n";
      break;
    case EventKind::Away: {
      lines += "background\n";
      for (int i = between(0, kMaxCallbacksAway); i > 0; --i)
        lines += std::string(
                     kAwayCallbacks[between(0, static_cast<int>(std::size(kAwayCallbacks)) - 1)]) +
                 "\n";
      lines += "wait " + formatSeconds(kAwaySeconds) + "\nforeground\n";
      break;
    }
    case EventKind::HostCallback:
      lines += hostCallback();
      break;
    case EventKind::AdAnswers:
      lines += adAnswer();
      break;
    case EventKind::Urls:
      lines += percent(50) ? "urls open\n" : "urls fail\n";
      break;
    case EventKind::LongWait:
      lines += "wait " + formatSeconds(uniform(kLongWaitMinSeconds, kLongWaitMaxSeconds)) + "\n";
      break;
  }
  // Every event ends with game time passing, so that "frames advance" can be checked.
  return lines + afterWait();
}

// Runs the lines through the script commands, one at a time, with the parser's checks.
bool Monkey::play(const std::string& lines, std::string* why) {
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos)
      end = lines.size();
    const std::string line = lines.substr(start, end - start);
    start = end + 1;
    ParsedScript parsed = parseScript(line, table_, state_);
    if (parsed.errorLine || parsed.steps.size() != 1) {
      *why = "the monkey made a line the script refuses: \"" + line + "\": " + parsed.error;
      return false;
    }
    const ScriptStep& step = parsed.steps.front();
    if (step.command->check)
      step.command->check(step.args, state_);  // the parse state for the lines after it
    const StepResult result = step.command->run(host_, step.args);
    if (result.kind == StepResult::Kind::Fail) {
      *why = "\"" + line + "\" failed: " + result.message;
      return false;
    }
    if (result.kind == StepResult::Kind::Quit) {
      *why = "\"" + line + "\" ended the run (the game asked to quit)";
      return false;
    }
  }
  return true;
}

bool Monkey::checkAlive(std::optional<std::uint64_t> framesBefore, std::string* why) {
  eng::Director& director = eng::Director::instance();
  if (!director.runningScene()) {
    *why = "no scene is running";
    return false;
  }
  if (!director.isAnimating()) {
    *why = "the frame loop stands still in the foreground";
    return false;
  }
  if (framesBefore && director.frameCount() <= *framesBefore) {
    *why = "frames did not advance";
    return false;
  }
  eng::SettingsStore& store = eng::engine().settings();
  for (int level = 1; level <= keys::kLevelCount; ++level) {
    const int open = store.getInt(keys::levelOpen(level));
    if (levelOpen_[level] && open != 1) {
      *why = keys::levelOpen(level) + " went from 1 to " + std::to_string(open);
      return false;
    }
    levelOpen_[level] = open == 1;
  }
  const std::string scene = runningLayerName();
  if (!scene.empty() &&
      std::find(scenesVisited_.begin(), scenesVisited_.end(), scene) == scenesVisited_.end())
    scenesVisited_.push_back(scene);
  return true;
}

// The settings file as a fresh start would read it: it parses, and every level key is 0 or 1
// and agrees with the running store (nothing unlocked was lost on the way to the disk).
bool Monkey::checkSettingsFile(std::string* why) {
  eng::SettingsStore& store = eng::engine().settings();
  std::string error;
  const auto file = eng::readPlistFile(store.path(), &error);
  if (!file || !file->isDict()) {
    *why = "the settings file " + store.path() +
           " does not read back: " + (file ? std::string("not a dictionary") : error);
    return false;
  }
  for (int level = 1; level <= keys::kLevelCount; ++level) {
    const std::string key = keys::levelOpen(level);
    const eng::PlistValue* value = file->find(key);
    if (!value) {
      *why = key + " is missing from the settings file";
      return false;
    }
    const bool isInt = value->type() == eng::PlistValue::Type::Integer;
    const bool isBool = value->type() == eng::PlistValue::Type::Bool;
    const std::int64_t n = isInt ? value->integerValue() : (isBool && value->boolValue());
    if ((!isInt && !isBool) || (n != 0 && n != 1)) {
      *why = key + " in the settings file is neither 0 nor 1";
      return false;
    }
    if (n != store.getInt(key)) {
      *why = key + " is " + std::to_string(n) + " in the settings file but " +
             std::to_string(store.getInt(key)) + " in the game";
      return false;
    }
  }
  return true;
}

void Monkey::countEventFor(const std::string& scene) {
  const std::string name = scene.empty() ? kTransitionName : scene;
  for (auto& [known, count] : eventsPerScene_) {
    if (known == name) {
      ++count;
      return;
    }
  }
  eventsPerScene_.emplace_back(name, 1);
}

void Monkey::record(long number, const std::string& lines) {
  const long slot = (gCrash.newest + 1) % kReplayEvents;
  std::string text = lines;
  if (text.size() >= kMaxEventText) {
    constexpr const char* kCut = "# (the rest of this event is cut)\n";
    text.resize(kMaxEventText - std::strlen(kCut) - 1);
    text = text.substr(0, text.rfind('\n') + 1) + kCut;
  }
  std::memcpy(gCrash.events[slot], text.c_str(), text.size() + 1);
  gCrash.eventNumbers[slot] = number;
  gCrash.newest = gCrash.newest + 1;
  if (replayFd_ >= 0) {
    const std::string entry = "# event " + std::to_string(number) + "\n" + lines;
    put(replayFd_, entry.c_str());
  }
}

int Monkey::failed(const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "\nglimmora monkey: check failed: %s\n", why.c_str());
  std::fflush(stderr);
  gCrash.dumped = 1;
  writeRecord(STDERR_FILENO, "failed");
  return 1;
}

void Monkey::openReplayFile() {
  std::error_code ec;
  fs::create_directories(options_.outDir, ec);
  const std::string path =
      (fs::path(options_.outDir) / ("monkey-" + std::to_string(seed_) + ".script")).string();
  replayFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (replayFd_ < 0) {
    std::fprintf(stderr, "glimmora monkey: cannot write %s: %s (the run goes on without it)\n",
                 path.c_str(), std::strerror(errno));
    return;
  }
  std::string command = "glimmora --headless --seed " + std::to_string(seed_) +
                        " --ads=" + options_.adsFile.value_or("");
  if (options_.windowSize)
    command += " --window-size " + std::to_string(options_.windowSize->width) + "x" +
               std::to_string(options_.windowSize->height);
  if (!options_.urlsOpen)
    command += " --urls fail";
  if (options_.offline)
    command += " --offline";
  command += " --data-dir NEW_DIR --script " + path;
  std::snprintf(gCrash.replayPath, sizeof gCrash.replayPath, "%s", path.c_str());
  std::snprintf(gCrash.replayCommand, sizeof gCrash.replayCommand, "%s", command.c_str());
  const std::string header = "# glimmora monkey, seed " + std::to_string(seed_) + ", " +
                             std::to_string(options_.monkeyEvents) + " events" +
                             (options_.scriptPath ? " after " + *options_.scriptPath : "") +
                             "\n# replay: " + command + "\n";
  put(replayFd_, header.c_str());
}

int Monkey::run(const ParsedScript* setup) {
  gCrash.seed = seed_;
  gCrash.total = static_cast<long>(options_.monkeyEvents);
  gCrash.newest = -1;
  openReplayFile();
  installCrashHandlers();

  if (setup) {
    const ScriptOutcome outcome = runScript(*setup, host_);
    if (outcome.exitCode != 0)
      return outcome.exitCode;
  }
  std::string why;
  if (!checkAlive(std::nullopt, &why))
    return failed(why);

  eng::Director& director = eng::Director::instance();
  for (long number = 1; number <= options_.monkeyEvents; ++number) {
    countEventFor(runningLayerName());
    const std::string lines = makeEvent();
    record(number, lines);
    const std::uint64_t framesBefore = director.frameCount();
    alarm(kWatchdogSeconds);
    const bool ok = play(lines, &why) && checkAlive(framesBefore, &why);
    alarm(0);
    if (!ok)
      return failed(why);
  }
  if (!checkSettingsFile(&why))
    return failed(why);

  int unlocked = 0;
  for (int level = 1; level <= keys::kLevelCount; ++level)
    unlocked += levelOpen_[level] ? 1 : 0;
  std::string scenes;
  for (const std::string& s : scenesVisited_)
    scenes += (scenes.empty() ? "" : ", ") + s;
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "monkey: seed %u: %lld events survived; %zu scenes visited (", seed_,
                static_cast<long long>(options_.monkeyEvents), scenesVisited_.size());
  char tail[160];
  std::snprintf(tail, sizeof tail, "); levels unlocked %d of %d; %llu frames, %.1f s of game time",
                unlocked, keys::kLevelCount, static_cast<unsigned long long>(director.frameCount()),
                director.time());
  host_.print(summary + scenes + tail);
  std::string perScene;
  for (const auto& [scene, count] : eventsPerScene_)
    perScene += (perScene.empty() ? "" : ", ") + scene + " " + std::to_string(count);
  host_.print("monkey: events per scene: " + perScene);

  if (replayFd_ >= 0) {
    ::close(replayFd_);
    replayFd_ = -1;
    ::unlink(gCrash.replayPath);
    gCrash.replayPath[0] = '\0';
  }
  return 0;
}

}  // namespace

void prepareMonkeyRun(HostOptions& options) {
  if (options.monkeyEvents <= 0)
    return;
  options.headless = true;
  if (!options.seed)
    options.seed = std::random_device{}();
  if (!options.adsFile)
    options.adsFile = "";
}

void addMonkeyScriptCommands(ScriptCommandTable& table) {
  table.add({"urls",
             {word("open|fail")},
             "headless: whether opening a link succeeds from now on",
             [](const ScriptArgs& a, ParseState& s) {
               if (s.windowed)
                 return std::string("needs the headless URL opener (not a window)");
               if (a.text(0) != "open" && a.text(0) != "fail")
                 return "wants open or fail, got \"" + a.text(0) + "\"";
               return std::string();
             },
             [](ScriptHost&, const ScriptArgs& a) {
               auto* opener = dynamic_cast<eng::ScriptedUrlOpener*>(&eng::engine().urlOpener());
               if (!opener)
                 return StepResult::fail("links are opened for real in this run");
               opener->setOpens(a.text(0) == "open");
               return StepResult::next();
             }});
}

int runMonkey(ScriptHost& host, const ScriptCommandTable& table, const HostOptions& options,
              const ParsedScript* setup) {
  Monkey monkey(host, table, options);
  return monkey.run(setup);
}

namespace {

// The files of a directory tree, by path relative to it.
using DirectorySnapshot = std::vector<std::pair<std::string, std::string>>;

DirectorySnapshot takeSnapshot(const std::string& directory) {
  DirectorySnapshot files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(directory, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec))
      continue;
    std::string error;
    if (auto content = eng::FileUtils::readFile(it->path().string(), &error))
      files.emplace_back(fs::relative(it->path(), directory).string(), std::move(*content));
  }
  return files;
}

bool restoreSnapshot(const std::string& directory, const DirectorySnapshot& files,
                     std::string* error) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec))
    fs::remove_all(entry.path(), ec);
  for (const auto& [name, content] : files) {
    const fs::path path = fs::path(directory) / name;
    fs::create_directories(path.parent_path(), ec);
    if (!eng::writeFileAtomically(path.string(), content, error))
      return false;
  }
  return true;
}

}  // namespace

int runRepeated(ScriptHost& host, const ParsedScript& script, const HostOptions& options) {
  eng::Engine& engine = eng::engine();
  const std::string dataDir = engine.files().writableDirectory();
  const std::string settingsPath = engine.settings().path();
  // Every round starts from the data directory as the first one found it.
  const DirectorySnapshot start = takeSnapshot(dataDir);
  for (int round = 1; round <= options.repeatRounds; ++round) {
    if (round > 1) {
      // As a recreated activity in the same process: the engine and the singletons stay, the
      // scenes go and the game starts again from its splash. The ad layer starts afresh too:
      // the wall clock goes on, so its gap and review counter would carry the last round's
      // ads into a script written for a first start.
      eng::Director::instance().reset();
      AdNetwork::discardInstance();
      std::string error;
      if (!restoreSnapshot(dataDir, start, &error)) {
        std::fprintf(stderr, "glimmora: cannot restore %s for round %d: %s\n", dataDir.c_str(),
                     round, error.c_str());
        return 1;
      }
      engine.openSettings(settingsPath);
      if (!application() || !application()->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "glimmora: the game did not start again for round %d\n", round);
        return 1;
      }
    }
    const ScriptOutcome outcome = runScript(script, host);
    if (outcome.exitCode != 0) {
      std::fprintf(stderr, "glimmora: round %d of %d failed\n", round, options.repeatRounds);
      return outcome.exitCode;
    }
    // Freed memory goes back to the system first, so that what stays resident is what is
    // still in use.
    malloc_trim(0);
    char line[128];
    std::snprintf(line, sizeof line, "repeat: round %d of %d: resident %lld KiB", round,
                  options.repeatRounds, static_cast<long long>(residentKilobytes()));
    host.print(line);
  }
  return 0;
}

std::int64_t residentKilobytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm)
    return 0;
  long long sizePages = 0, residentPages = 0;
  const int read = std::fscanf(statm, "%lld %lld", &sizePages, &residentPages);
  std::fclose(statm);
  if (read != 2)
    return 0;
  return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace host

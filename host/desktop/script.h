#pragma once
// The host's script language: one command per line, '#' starts a comment, coordinates in
// design units. Commands come from a table (name, arguments, handler), so a new command is one
// entry. A whole script is parsed before any of it runs: a bad line stops the run before
// anything happens.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/events.h"

namespace host {

enum class ArgType {
  Number,      // a finite decimal number
  Integer,     // a whole number
  Word,        // one word
  Text,        // the rest of the line (at least one word)
  NumberList,  // the rest of the line: one or more numbers
};

struct ArgSpec {
  std::string name;  // as the usage shows it: "X", "SECONDS"
  ArgType type = ArgType::Number;
  bool optional = false;  // only at the end
  // Allowed range of Number and Integer arguments.
  std::optional<double> min, max;
};

ArgSpec number(std::string name, std::optional<double> min = std::nullopt,
               std::optional<double> max = std::nullopt);
ArgSpec integer(std::string name, std::optional<double> min, std::optional<double> max);
ArgSpec word(std::string name);
ArgSpec text(std::string name);
ArgSpec numberList(std::string name);
ArgSpec optionalArg(ArgSpec argSpec);

// One parsed argument.
struct ArgValue {
  double number = 0;
  std::int64_t integer = 0;
  std::string text;  // as written (numbers too)
  std::vector<double> numbers;
};

class ScriptArgs {
 public:
  explicit ScriptArgs(std::vector<ArgValue> values) : values_(std::move(values)) {}
  std::size_t count() const { return values_.size(); }
  bool has(std::size_t i) const { return i < values_.size(); }
  double number(std::size_t i) const { return values_.at(i).number; }
  float coordinate(std::size_t i) const { return static_cast<float>(values_.at(i).number); }
  std::int64_t integer(std::size_t i) const { return values_.at(i).integer; }
  const std::string& text(std::size_t i) const { return values_.at(i).text; }
  const std::vector<double>& numbers(std::size_t i) const { return values_.at(i).numbers; }

 private:
  std::vector<ArgValue> values_;
};

// What the parser knows while it reads, so that it can refuse lines that cannot be right in
// their place (lifting a finger that is not down, a window command in headless mode).
struct ParseState {
  bool windowed = false;
  bool inBackground = false;
  std::set<int> fingersDown;
};

// What a running command may ask of the host. Frames are of exactly 1/60 s (paced to real
// time in a window).
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Runs `frames` frames; false when the run must end (the window was closed).
  virtual bool advanceFrames(int frames) = 0;
  // One batch of touches; locations in design units.
  struct Finger {
    int id = 0;
    eng::Vec2 design;
  };
  virtual void touches(eng::TouchPhase phase, const std::vector<Finger>& fingers) = 0;
  virtual void key(eng::KeyCode key, bool pressed) = 0;
  virtual void enterBackground() = 0;
  virtual void enterForeground() = 0;
  // Saves the current frame as `fileName` in the output directory; false with a reason.
  virtual bool screenshot(const std::string& fileName, std::string* error) = 0;
  // Standard output of the run (the settings listing).
  virtual void print(const std::string& line) = 0;

  // --- for tests of the host itself ---
  // A left-button click at window pixels (origin top-left), through the window's own event
  // queue where there is a window.
  virtual void clickView(eng::Vec2 pixels) = 0;
  // Where the last touch the host delivered landed in design units; nullopt before any.
  virtual std::optional<eng::Vec2> lastTouchDesign() const = 0;
  virtual bool resizeWindow(int width, int height, std::string* error) = 0;
  // A key pressed and released in the window's event queue, by its SDL name ("Escape").
  virtual bool pressWindowKey(const std::string& name, std::string* error) = 0;
  // The last key the host delivered to the game; nullopt before any.
  virtual std::optional<eng::KeyCode> lastKey() const = 0;
  // A window lifecycle event ("hidden", "focus-lost", ...) through the window's own events.
  virtual bool sendWindowEvent(const std::string& name, std::string* error) = 0;
  // Whether the app is in the background now, however it got there.
  virtual bool inBackground() const = 0;
};

// What a command's handler tells the runner.
struct StepResult {
  enum class Kind { Next, Quit, Fail };
  Kind kind = Kind::Next;
  std::string message;  // why it failed
  static StepResult next() { return {}; }
  static StepResult quit() { return {Kind::Quit, {}}; }
  static StepResult fail(std::string why) { return {Kind::Fail, std::move(why)}; }
};

struct ScriptCommand {
  // One or more words ("tap", "host mute"); the longest name that starts a line wins.
  std::string name;
  std::vector<ArgSpec> args;
  std::string help;  // one line for the usage text
  // Parse-time check of the arguments in their place; returns an error text, or empty. May
  // update the state for the lines after it.
  std::function<std::string(const ScriptArgs&, ParseState&)> check;
  std::function<StepResult(ScriptHost&, const ScriptArgs&)> run;
};

class ScriptCommandTable {
 public:
  void add(ScriptCommand command);
  // The command whose name starts `words` (the longest such name), or null.
  const ScriptCommand* find(const std::vector<std::string_view>& words) const;
  const std::vector<ScriptCommand>& commands() const { return commands_; }
  // "  tap X Y  -- ..." lines for the usage text.
  std::string summary() const;

 private:
  std::vector<ScriptCommand> commands_;
};

// The class of the running scene's layer (its first child) without namespaces, as
// expect-scene compares it: "Level_Screen".
std::string runningLayerName();

// The built-in commands (wait, tap, ..., quit) and the host's test commands.
void addStandardCommands(ScriptCommandTable& table);

// "tap X Y [STEPS]"
std::string usageOf(const ScriptCommand& command);

struct ScriptStep {
  int line = 0;
  const ScriptCommand* command = nullptr;
  ScriptArgs args{{}};
};

struct ParsedScript {
  std::vector<ScriptStep> steps;
  int errorLine = 0;  // 0: no error
  std::string error;
};

ParsedScript parseScript(std::string_view source, const ScriptCommandTable& table,
                         ParseState state);

struct ScriptOutcome {
  int exitCode = 0;      // 0, or 1 when a step failed ("script:LINE: message" on standard error)
  bool endsRun = false;  // quit, a failure or a closed window; otherwise the script just ran out
};
ScriptOutcome runScript(const ParsedScript& script, ScriptHost& host);

}  // namespace host

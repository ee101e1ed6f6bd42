#pragma once
// Plays a parsed script in the browser, where nothing may block: the browser calls tick() once
// a frame. A command's handler runs as it does natively, against a ScriptHost that performs
// what comes before the command's first frame at once and queues what comes after (a tap's
// lift, a drag's moves), so every command keeps its native timing in frames. tick() runs the
// frames owed, then the queued calls and the next commands up to the next frame.

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "host/desktop/script.h"

namespace host {

class ScriptPlayer final : public ScriptHost {
 public:
  // `target` does the work; `runFrame` runs one game frame of 1/60 s (`draw`: whether it is
  // drawn).
  ScriptPlayer(ScriptHost& target, std::function<void(bool draw)> runFrame)
      : target_(target), runFrame_(std::move(runFrame)) {}

  void start(ParsedScript script);
  bool playing() const { return script_.has_value(); }
  // Runs at most `maxFrames` frames (the last one drawn) and the commands between them.
  // Returns the number of frames run.
  int tick(int maxFrames);

  // How the script ended; nullopt while it plays or before one was started.
  struct Outcome {
    int exitCode = 0;  // 0, or 1 when a command failed
    int line = 0;
    std::string message;
  };
  const std::optional<Outcome>& outcome() const { return outcome_; }
  int framesRun() const { return framesRun_; }

  // --- ScriptHost: performed now, or queued after a frame the command waits for ---
  bool advanceFrames(int frames) override;
  void touches(eng::TouchPhase phase, const std::vector<Finger>& fingers) override;
  void key(eng::KeyCode key, bool pressed) override;
  void enterBackground() override;
  void enterForeground() override;
  bool screenshot(const std::string& fileName, std::string* error) override;
  void print(const std::string& line) override { target_.print(line); }
  void clickView(eng::Vec2 pixels) override;
  std::optional<eng::Vec2> lastTouchDesign() const override { return target_.lastTouchDesign(); }
  bool resizeWindow(int width, int height, std::string* error) override;
  bool pressWindowKey(const std::string& name, std::string* error) override;
  std::optional<eng::KeyCode> lastKey() const override { return target_.lastKey(); }
  bool sendWindowEvent(const std::string& name, std::string* error) override;
  bool inBackground() const override { return target_.inBackground(); }

 private:
  struct Pending {
    int frames = 0;              // frames to run first
    std::function<void()> call;  // then this (may be empty)
  };
  // Performs `call` now, or after the frames the running command asked for so far.
  void perform(std::function<void()> call);
  void finish(int exitCode, int line, std::string message);

  ScriptHost& target_;
  std::function<void(bool)> runFrame_;
  std::optional<ParsedScript> script_;
  std::size_t next_ = 0;
  bool deferring_ = false;
  std::deque<Pending> pending_;
  std::optional<Outcome> outcome_;
  int framesRun_ = 0;
};

}  // namespace host

#include "host/web/script_player.h"

#include <cstdio>

namespace host {

void ScriptPlayer::start(ParsedScript script) {
  script_ = std::move(script);
  next_ = 0;
  deferring_ = false;
  pending_.clear();
  outcome_.reset();
  framesRun_ = 0;
}

void ScriptPlayer::finish(int exitCode, int line, std::string message) {
  if (exitCode != 0)
    std::fprintf(stderr, "script:%d: %s\n", line, message.c_str());
  outcome_ = Outcome{exitCode, line, std::move(message)};
  script_.reset();
  pending_.clear();
}

int ScriptPlayer::tick(int maxFrames) {
  int frames = 0;
  while (script_) {
    if (!pending_.empty()) {
      Pending& front = pending_.front();
      if (front.frames > 0) {
        if (frames == maxFrames)
          return frames;
        ++frames;
        ++framesRun_;
        --front.frames;
        // Only the tick's last frame is drawn (nobody sees the others); a screenshot draws the
        // state it takes itself.
        runFrame_(frames == maxFrames);
        continue;
      }
      std::function<void()> call = std::move(front.call);
      pending_.pop_front();
      if (call)
        call();
      continue;
    }
    if (next_ >= script_->steps.size()) {
      finish(0, 0, {});
      break;
    }
    const ScriptStep& step = script_->steps[next_++];
    deferring_ = false;
    const StepResult result = step.command->run(*this, step.args);
    deferring_ = false;
    if (result.kind == StepResult::Kind::Quit) {
      finish(0, step.line, "quit");
    } else if (result.kind == StepResult::Kind::Fail) {
      finish(1, step.line, result.message);
    }
  }
  return frames;
}

void ScriptPlayer::perform(std::function<void()> call) {
  if (!deferring_) {
    call();
    return;
  }
  pending_.push_back({0, std::move(call)});
}

bool ScriptPlayer::advanceFrames(int frames) {
  if (frames <= 0)
    return true;
  deferring_ = true;
  pending_.push_back({frames, {}});
  return true;
}

void ScriptPlayer::touches(eng::TouchPhase phase, const std::vector<Finger>& fingers) {
  perform([this, phase, fingers] { target_.touches(phase, fingers); });
}

void ScriptPlayer::key(eng::KeyCode key, bool pressed) {
  perform([this, key, pressed] { target_.key(key, pressed); });
}

void ScriptPlayer::enterBackground() {
  perform([this] { target_.enterBackground(); });
}

void ScriptPlayer::enterForeground() {
  perform([this] { target_.enterForeground(); });
}

// A command that reports an outcome runs before its command's first frame (the built-in ones
// all do), so its answer is the real one.
bool ScriptPlayer::screenshot(const std::string& fileName, std::string* error) {
  return target_.screenshot(fileName, error);
}

void ScriptPlayer::clickView(eng::Vec2 pixels) {
  perform([this, pixels] { target_.clickView(pixels); });
}

bool ScriptPlayer::resizeWindow(int width, int height, std::string* error) {
  return target_.resizeWindow(width, height, error);
}

bool ScriptPlayer::sendWindowEvent(const std::string& name, std::string* error) {
  return target_.sendWindowEvent(name, error);
}

bool ScriptPlayer::pressWindowKey(const std::string& name, std::string* error) {
  return target_.pressWindowKey(name, error);
}

}  // namespace host

#pragma once
// Timers keyed by (target, key) on the engine clock. Scheduling again under the same key
// restarts the timer with the new timing. Callbacks may schedule and unschedule anything,
// including themselves; a timer added during an update first runs on the next update.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

using TimerCallback = std::function<void(float elapsedSeconds)>;

class Scheduler {
 public:
  static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

  // Calls `callback` first after `delaySeconds` (or after `intervalSeconds` when the delay is
  // negative), then every `intervalSeconds`, `repeat` more times (kRepeatForever: endless).
  // An interval or delay of 0 means the next update. The callback receives the time elapsed
  // since the timer was (re)started or last fired, in seconds.
  void schedule(const void* target, const std::string& key, TimerCallback callback,
                float intervalSeconds, unsigned repeat, float delaySeconds, bool paused = false);
  // Calls `callback` once after `delaySeconds`.
  void scheduleOnce(const void* target, const std::string& key, TimerCallback callback,
                    float delaySeconds, bool paused = false) {
    schedule(target, key, std::move(callback), 0, 0, delaySeconds, paused);
  }
  void unschedule(const void* target, const std::string& key);
  void unscheduleAll(const void* target);
  bool isScheduled(const void* target, const std::string& key) const;

  // Paused targets keep their timers but their clocks do not advance.
  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  // Advances every timer of every unpaused target by `deltaSeconds` and fires those due.
  void update(float deltaSeconds);

  std::size_t timerCount() const;

 private:
  struct Timer {
    const void* target;
    std::string key;
    TimerCallback callback;
    double interval;
    double delay;  // time to the first firing
    unsigned repeatsLeft;
    double elapsed = 0;
    bool firstFired = false;
    bool cancelled = false;
    // Restarted by a callback of the running update: its clock starts with the next one.
    bool restartedInUpdate = false;
  };

  Timer* find(const void* target, const std::string& key);
  const Timer* find(const void* target, const std::string& key) const;

  // Owned timers in scheduling order; stable addresses while an update runs.
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<std::unique_ptr<Timer>> added_;  // scheduled during an update
  std::unordered_map<const void*, bool> paused_;
  bool updating_ = false;
};

}  // namespace eng

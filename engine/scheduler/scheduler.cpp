#include "engine/scheduler/scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) {
  for (auto* list : {&timers_, &added_}) {
    for (auto& t : *list) {
      if (!t->cancelled && t->target == target && t->key == key)
        return t.get();
    }
  }
  return nullptr;
}

const Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) const {
  return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(const void* target, const std::string& key, TimerCallback callback,
                         float intervalSeconds, unsigned repeat, float delaySeconds, bool paused) {
  const double interval = std::max(0.0f, intervalSeconds);
  const double delay = delaySeconds < 0 ? interval : delaySeconds;
  if (paused && !paused_.count(target))
    paused_[target] = true;

  // Same key: restart in place, so the order of timers (and thus of callbacks) is kept.
  if (Timer* existing = find(target, key)) {
    existing->callback = std::move(callback);
    existing->interval = interval;
    existing->delay = delay;
    existing->repeatsLeft = repeat;
    existing->elapsed = 0;
    existing->firstFired = false;
    existing->restartedInUpdate = updating_;
    return;
  }
  auto timer =
      std::make_unique<Timer>(Timer{target, key, std::move(callback), interval, delay, repeat});
  (updating_ ? added_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
  if (Timer* t = find(target, key))
    t->cancelled = true;
}

void Scheduler::unscheduleAll(const void* target) {
  for (auto* list : {&timers_, &added_}) {
    for (auto& t : *list) {
      if (t->target == target)
        t->cancelled = true;
    }
  }
  paused_.erase(target);
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
  return find(target, key) != nullptr;
}

void Scheduler::pauseTarget(const void* target) {
  paused_[target] = true;
}
void Scheduler::resumeTarget(const void* target) {
  paused_.erase(target);
}
bool Scheduler::isTargetPaused(const void* target) const {
  return paused_.count(target) != 0;
}

void Scheduler::update(float deltaSeconds) {
  updating_ = true;
  // Index loop: callbacks may append to added_ but never to timers_ while updating.
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    Timer* t = timers_[i].get();
    if (t->cancelled || t->restartedInUpdate || paused_.count(t->target))
      continue;
    t->elapsed += deltaSeconds;
    const double due = t->firstFired ? t->interval : t->delay;
    if (t->elapsed + 1e-9 < due)
      continue;

    const float elapsed = static_cast<float>(t->elapsed);
    // Carry the overshoot into the next period so repeating timers do not drift.
    t->elapsed = due == 0 ? 0 : t->elapsed - due;
    bool finished;
    if (!t->firstFired) {
      t->firstFired = true;
      finished = t->repeatsLeft == 0;
    } else {
      if (t->repeatsLeft != kRepeatForever)
        --t->repeatsLeft;
      finished = t->repeatsLeft == 0;
    }
    // Marked before the call: a callback that schedules the same key again gets a new timer.
    if (finished)
      t->cancelled = true;

    TimerCallback callback = t->callback;  // the callback may replace or cancel its own timer
    callback(elapsed);
  }
  updating_ = false;

  std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
  for (auto& t : timers_)
    t->restartedInUpdate = false;
  for (auto& t : added_) {
    if (!t->cancelled)
      timers_.push_back(std::move(t));
  }
  added_.clear();
}

std::size_t Scheduler::timerCount() const {
  std::size_t n = 0;
  for (auto* list : {&timers_, &added_}) {
    for (auto& t : *list)
      n += !t->cancelled;
  }
  return n;
}

}  // namespace eng

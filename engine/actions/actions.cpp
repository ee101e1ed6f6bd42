#include "engine/actions/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace eng {

void MoveTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  from_ = target->position();
}
void MoveTo::update(float t) {
  if (target_)
    target_->setPosition(from_ + (to_ - from_) * t);
}
void MoveBy::startWithTarget(Node* target) {
  // The end point is worked out at each start, before the base captures from_. Under Repeat, a
  // delta of 10 starting at x = 5 therefore goes to 15, then to 25.
  to_ = target->position() + delta_;
  MoveTo::startWithTarget(target);
}

void ScaleTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  fromX_ = target->scaleX();
  fromY_ = target->scaleY();
}
void ScaleTo::update(float t) {
  if (target_)
    target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

void RotateTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  from_ = std::fmod(target->rotation(), 360.0f);
  delta_ = to_ - from_;
  // A node at 350 turning to 10 gives -340, which becomes +20, so it turns forward through 360.
  if (delta_ > 180)
    delta_ -= 360;
  if (delta_ < -180)
    delta_ += 360;
}
void RotateTo::update(float t) {
  if (target_)
    target_->setRotation(from_ + delta_ * t);
}

void RotateBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  from_ = target->rotation();
}
void RotateBy::update(float t) {
  if (target_)
    target_->setRotation(from_ + delta_ * t);
}

void FadeTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  from_ = target->opacity();
}
void FadeTo::update(float t) {
  // The bytes are promoted to int before the subtraction, so fading down works: 255 to 0 at t =
  // 0.5 gives 127.5, rounded to 128.
  if (target_)
    target_->setOpacity(static_cast<uint8_t>(std::lround(from_ + (to_ - from_) * t)));
}

void Show::update(float) {
  if (target_)
    target_->setVisible(true);
}
void Hide::update(float) {
  if (target_)
    target_->setVisible(false);
}

void CallFunc::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  called_ = false;
}
void CallFunc::update(float) {
  if (called_)
    return;
  // Set before the call, so neither a nested update nor the closing update(1) from a container
  // calls fn_ twice. A restart clears it, so Repeat calls fn_ once a round.
  called_ = true;
  if (fn_)
    fn_();
}

// --- Sequence ---

Sequence::Sequence(std::vector<Ref<FiniteTimeAction>> actions)
    : FiniteTimeAction(0), actions_(std::move(actions)) {
  // Null children are dropped first, as the loop below reads each duration. Durations 1, 0 and 2
  // give starts 0, 1, 1 and a total of 3.
  std::erase(actions_, nullptr);
  float total = 0;
  for (const auto& a : actions_) {
    starts_.push_back(total);
    total += a->duration();
  }
  duration_ = total;
}

void Sequence::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  current_ = -1;
}

void Sequence::stop() {
  if (current_ >= 0 && actions_[current_]->target())
    actions_[current_]->stop();
  FiniteTimeAction::stop();
}

void Sequence::update(float t) {
  if (actions_.empty())
    return;
  Ref<Sequence> self(this);  // a child may stop the whole sequence
  const float now = t * duration_;
  // The child running at `now`: the last one that has started (zero-length children at the
  // same instant all count as started).
  int next = 0;
  for (int i = 0; i < static_cast<int>(actions_.size()); ++i) {
    if (starts_[i] <= now)
      next = i;
  }
  if (t >= 1)
    next = static_cast<int>(actions_.size()) - 1;

  // Finishes each child passed since the last update, so a long frame skips none. With durations
  // 1, 0 and 2, a jump to now = 1.5 ends the first, runs the second whole and gives the third
  // 0.25. It moves forward only: a smaller t stays with the current child.
  while (current_ < next) {
    if (current_ >= 0) {
      actions_[current_]->update(1);
      if (!target_)
        return;
      actions_[current_]->stop();
    }
    ++current_;
    actions_[current_]->startWithTarget(target_);
  }
  FiniteTimeAction& child = *actions_[current_];
  const float local = child.duration() > 0 ? (now - starts_[current_]) / child.duration() : 1.0f;
  child.update(std::clamp(local, 0.0f, 1.0f));
}

// --- Spawn ---

Spawn::Spawn(std::vector<Ref<FiniteTimeAction>> actions)
    : FiniteTimeAction(0), actions_(std::move(actions)) {
  std::erase(actions_, nullptr);
  for (const auto& a : actions_)
    duration_ = std::max(duration_, a->duration());
}

void Spawn::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (auto& a : actions_)
    a->startWithTarget(target);
}

void Spawn::stop() {
  for (auto& a : actions_) {
    if (a->target())
      a->stop();
  }
  FiniteTimeAction::stop();
}

void Spawn::update(float t) {
  Ref<Spawn> self(this);
  const float now = t * duration_;
  for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
    if (finished_[i])
      continue;
    FiniteTimeAction& child = *actions_[i];
    const float local = child.duration() > 0 ? std::min(1.0f, now / child.duration()) : 1.0f;
    child.update(local);
    // Keeps a shorter child from getting update(1) again while longer ones run on.
    if (local >= 1)
      finished_[i] = true;
  }
}

// --- Repeat ---

Repeat::Repeat(Ref<FiniteTimeAction> inner, unsigned times)
    : FiniteTimeAction(inner->duration() * static_cast<float>(times)),
      inner_(std::move(inner)),
      times_(std::max(1u, times)) {}

void Repeat::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  completed_ = 0;
  inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (inner_->target())
    inner_->stop();
  FiniteTimeAction::stop();
}

void Repeat::update(float t) {
  Ref<Repeat> self(this);
  const float innerDuration = inner_->duration();
  // The cap makes t = 1 the end of the last round, not the start of another. An inner of 2 s run 3
  // times at t = 0.75 gives 4.5 / 2 = 2.25: round 2, local 0.25. A zero-length inner runs all its
  // rounds in the first update.
  const unsigned round =
      innerDuration > 0 ? std::min(times_ - 1, static_cast<unsigned>(t * duration_ / innerDuration))
                        : times_ - 1;
  while (completed_ < round && target_) {
    inner_->update(1);
    if (!target_)
      return;
    inner_->stop();
    inner_->startWithTarget(target_);
    ++completed_;
  }
  if (!target_)
    return;
  const float local =
      innerDuration > 0 ? t * duration_ / innerDuration - static_cast<float>(completed_) : 1.0f;
  inner_->update(std::clamp(local, 0.0f, 1.0f));
}

// --- EaseAction ---

void EaseAction::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  inner_->startWithTarget(target);
}

void EaseAction::stop() {
  if (inner_->target())
    inner_->stop();
  FiniteTimeAction::stop();
}

void EaseAction::update(float t) {
  // The end bypasses the curve, so inner finishes on exactly 1. Before that, back and elastic
  // curves can pass values outside 0..1.
  inner_->update(t >= 1 ? 1.0f : ease(curve_, t));
}

}  // namespace eng

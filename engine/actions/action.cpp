#include "engine/actions/action.h"

namespace eng {

void FiniteTimeAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  started_ = true;
}

void FiniteTimeAction::step(float deltaSeconds) {
  elapsed_ += deltaSeconds;
  const double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
  update(static_cast<float>(t < 1.0 ? t : 1.0));
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_->target())
    inner_->stop();
  Action::stop();
}

void RepeatForever::step(float deltaSeconds) {
  Ref<RepeatForever> self(this);  // the inner action may stop us
  inner_->step(deltaSeconds);
  // Restart with the time the finished round did not use; an instant inner action runs once
  // per frame instead of looping without end.
  while (target_ && inner_->isDone()) {
    const double left = inner_->leftover();
    Node* target = target_;
    inner_->stop();
    inner_->startWithTarget(target);
    if (inner_->duration() <= 0 || left <= 0)
      break;
    inner_->step(static_cast<float>(left));
  }
}

}  // namespace eng

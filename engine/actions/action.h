#pragma once
// Actions change a node over time on the engine clock. An action is run by one node at a time
// and lives in the node's action list until it is done or stopped; a node that leaves the
// scene ends its actions, so an action never outlives its target.
//
// Finite actions are driven by update(t) with t in 0..1 over their duration; containers
// (sequence, repeat) hand the time left over by one child to the next, so chains end on the
// right frame without drift.

#include <vector>

#include "engine/core/ref.h"

namespace eng {

class Node;

class Action : public RefCounted {
 public:
  static constexpr int kNoTag = -1;

  // Binds the action to its target and resets its progress.
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Ends the action early or at its end; the target is released.
  virtual void stop() { target_ = nullptr; }
  // Advances by `deltaSeconds` of engine time.
  virtual void step(float deltaSeconds) = 0;
  virtual bool isDone() const = 0;

  Node* target() const { return target_; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;

 private:
  int tag_ = kNoTag;
};

// An action with a known duration (0 for instant ones).
class FiniteTimeAction : public Action {
 public:
  float duration() const { return duration_; }
  void startWithTarget(Node* target) override;
  void step(float deltaSeconds) override;
  bool isDone() const override { return elapsed_ >= duration_; }
  // Progress 0..1 (eased by wrappers before it gets here).
  virtual void update(float progress) = 0;
  // Seconds past the end that the last step did not use.
  double leftover() const { return elapsed_ > duration_ ? elapsed_ - duration_ : 0; }

 protected:
  explicit FiniteTimeAction(float durationSeconds)
      : duration_(durationSeconds > 0 ? durationSeconds : 0) {}
  float duration_;
  double elapsed_ = 0;
  bool started_ = false;
};

// Runs an action until it is stopped, restarting it as soon as it ends.
class RepeatForever : public Action {
 public:
  static Ref<RepeatForever> create(Ref<FiniteTimeAction> inner) {
    return make<RepeatForever>(std::move(inner));
  }
  explicit RepeatForever(Ref<FiniteTimeAction> inner) : inner_(std::move(inner)) {}
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float deltaSeconds) override;
  bool isDone() const override { return false; }

 private:
  Ref<FiniteTimeAction> inner_;
};

}  // namespace eng

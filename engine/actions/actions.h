#pragma once
// The engine's actions. Each is made with its static create(); durations are in seconds,
// positions in the parent's space, angles in degrees clockwise, opacity 0..255.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/easing.h"
#include "engine/core/math.h"

namespace eng {

// Does nothing but take up time: in a Sequence its duration pushes back the start of the children
// after it.
class DelayTime : public FiniteTimeAction {
 public:
  static Ref<DelayTime> create(float seconds) { return make<DelayTime>(seconds); }
  explicit DelayTime(float seconds) : FiniteTimeAction(seconds) {}
  void update(float) override {}
};

class MoveTo : public FiniteTimeAction {
 public:
  static Ref<MoveTo> create(float seconds, Vec2 to) { return make<MoveTo>(seconds, to); }
  MoveTo(float seconds, Vec2 to) : FiniteTimeAction(seconds), to_(to) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  // from_ is read from the node at each start. to_ is fixed by the constructor here, but MoveBy
  // rewrites it at each start, hence protected.
  Vec2 from_, to_;
};

class MoveBy : public MoveTo {
 public:
  static Ref<MoveBy> create(float seconds, Vec2 delta) { return make<MoveBy>(seconds, delta); }
  // The base gets an empty end point, which has no meaning until startWithTarget() fills it in.
  MoveBy(float seconds, Vec2 delta) : MoveTo(seconds, {}), delta_(delta) {}
  void startWithTarget(Node* target) override;

 private:
  Vec2 delta_;
};

class ScaleTo : public FiniteTimeAction {
 public:
  static Ref<ScaleTo> create(float seconds, float s) { return make<ScaleTo>(seconds, s, s); }
  static Ref<ScaleTo> create(float seconds, float sx, float sy) {
    return make<ScaleTo>(seconds, sx, sy);
  }
  ScaleTo(float seconds, float sx, float sy) : FiniteTimeAction(seconds), toX_(sx), toY_(sy) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  // The from values are placeholders until the start. The to values have no default because the
  // constructor sets them.
  float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class RotateTo : public FiniteTimeAction {
 public:
  static Ref<RotateTo> create(float seconds, float degrees) {
    return make<RotateTo>(seconds, degrees);
  }
  RotateTo(float seconds, float degrees) : FiniteTimeAction(seconds), to_(degrees) {}
  // Turns the short way round from the current angle (taken modulo 360).
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  // delta_ is the signed turn chosen at the start; update() uses it and not to_.
  float from_ = 0, to_, delta_ = 0;
};

// Turns by the full signed amount without reducing it, so 720 makes two whole turns where RotateTo
// would pick an angle modulo 360.
class RotateBy : public FiniteTimeAction {
 public:
  static Ref<RotateBy> create(float seconds, float degrees) {
    return make<RotateBy>(seconds, degrees);
  }
  RotateBy(float seconds, float degrees) : FiniteTimeAction(seconds), delta_(degrees) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float from_ = 0, delta_;
};

class FadeTo : public FiniteTimeAction {
 public:
  static Ref<FadeTo> create(float seconds, uint8_t opacity) {
    return make<FadeTo>(seconds, opacity);
  }
  FadeTo(float seconds, uint8_t opacity) : FiniteTimeAction(seconds), to_(opacity) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  uint8_t from_ = 255, to_;
};

// Only a factory for FadeTo. The fade begins at the node's current opacity, so a node already at
// 255 shows no change.
struct FadeIn {
  static Ref<FadeTo> create(float seconds) { return FadeTo::create(seconds, 255); }
};
// Ends at opacity 0 without calling setVisible(); add Hide after it if the node must also be
// hidden.
struct FadeOut {
  static Ref<FadeTo> create(float seconds) { return FadeTo::create(seconds, 0); }
};

// Calls a function once over `seconds` with a value going from `from` to `to` (a tween for
// properties that have no action of their own).
class ActionFloat : public FiniteTimeAction {
 public:
  using Setter = std::function<void(float value)>;
  static Ref<ActionFloat> create(float seconds, float from, float to, Setter setter) {
    return make<ActionFloat>(seconds, from, to, std::move(setter));
  }
  ActionFloat(float seconds, float from, float to, Setter setter)
      : FiniteTimeAction(seconds), from_(from), to_(to), setter_(std::move(setter)) {}
  // The setter runs on every update, not just once: from 10 to 20 at t = 0.25 it gets 12.5. An
  // empty setter is skipped, and target_ is not consulted.
  void update(float t) override {
    if (setter_)
      setter_(from_ + (to_ - from_) * t);
  }

 private:
  float from_, to_;
  Setter setter_;
};

// --- instant actions ---
class Show : public FiniteTimeAction {
 public:
  static Ref<Show> create() { return make<Show>(); }
  // Zero duration makes containers pass progress 1 straight away. The effect ignores t, so a
  // repeated update is harmless.
  Show() : FiniteTimeAction(0) {}
  void update(float) override;
};

class Hide : public FiniteTimeAction {
 public:
  static Ref<Hide> create() { return make<Hide>(); }
  Hide() : FiniteTimeAction(0) {}
  void update(float) override;
};

class CallFunc : public FiniteTimeAction {
 public:
  static Ref<CallFunc> create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
  explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
  void startWithTarget(Node* target) override;
  void update(float) override;

 private:
  std::function<void()> fn_;
  // True once fn_ has been called in this run; cleared at each start.
  bool called_ = false;
};

// --- containers ---
class Sequence : public FiniteTimeAction {
 public:
  static Ref<Sequence> create(std::initializer_list<Ref<FiniteTimeAction>> actions) {
    return make<Sequence>(std::vector<Ref<FiniteTimeAction>>(actions.begin(), actions.end()));
  }
  explicit Sequence(std::vector<Ref<FiniteTimeAction>> actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<Ref<FiniteTimeAction>> actions_;
  std::vector<float> starts_;  // start time of each child
  int current_ = -1;           // the child that is running, -1 before the first
};

class Spawn : public FiniteTimeAction {
 public:
  static Ref<Spawn> create(std::initializer_list<Ref<FiniteTimeAction>> actions) {
    return make<Spawn>(std::vector<Ref<FiniteTimeAction>>(actions.begin(), actions.end()));
  }
  explicit Spawn(std::vector<Ref<FiniteTimeAction>> actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<Ref<FiniteTimeAction>> actions_;
  // One flag per child, in the order of actions_, sized and cleared at each start.
  std::vector<bool> finished_;
};

// Runs `inner` `times` times in a row.
class Repeat : public FiniteTimeAction {
 public:
  static Ref<Repeat> create(Ref<FiniteTimeAction> inner, unsigned times) {
    return make<Repeat>(std::move(inner), times);
  }
  Repeat(Ref<FiniteTimeAction> inner, unsigned times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  Ref<FiniteTimeAction> inner_;
  // At least 1, even when 0 was asked for, so that times_ - 1 cannot wrap round.
  unsigned times_;
  // Rounds finished in this run, which is also the index of the round in progress.
  unsigned completed_ = 0;
};

// Runs `inner` with its progress passed through an easing curve.
class EaseAction : public FiniteTimeAction {
 public:
  static Ref<EaseAction> create(Ref<FiniteTimeAction> inner, Easing curve) {
    return make<EaseAction>(std::move(inner), curve);
  }
  EaseAction(Ref<FiniteTimeAction> inner, Easing curve)
      : FiniteTimeAction(inner->duration()), inner_(std::move(inner)), curve_(curve) {}
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  Ref<FiniteTimeAction> inner_;
  Easing curve_;
};

}  // namespace eng

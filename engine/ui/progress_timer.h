#pragma once
// A progress display around a sprite: it draws only `percentage` percent of the sprite's
// image. Bar type: the shown part grows from `midpoint` (fractions of the image) along the
// axes whose `barChangeRate` component is 1; an axis with rate 0 is always shown whole.
// Midpoint (0, 0.5) with rate (1, 0) fills horizontally from the left edge.

#include "engine/actions/action.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"

namespace eng {

class ProgressTimer : public Node {
 public:
  enum class Type { kBar };

  // Null when `sprite` is null.
  static Ref<ProgressTimer> create(Ref<Sprite> sprite);
  ProgressTimer();

  Sprite* sprite() const { return sprite_.get(); }
  // The content size follows the sprite's.
  void setSprite(Ref<Sprite> sprite);
  Type type() const { return type_; }
  void setType(Type type) { type_ = type; }

  // 0..100 (clamped).
  float percentage() const { return percentage_; }
  void setPercentage(float percent);
  Vec2 midpoint() const { return midpoint_; }
  void setMidpoint(Vec2 midpoint);
  Vec2 barChangeRate() const { return rate_; }
  void setBarChangeRate(Vec2 rate);

  // The shown part of the image, in fractions of it (0..1 on each axis, origin bottom-left).
  Rect shownFraction() const;

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  Ref<Sprite> sprite_;
  Type type_ = Type::kBar;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
};

// Animates a progress display's percentage from its current value to `percent`.
class ProgressTo : public FiniteTimeAction {
 public:
  static Ref<ProgressTo> create(float seconds, float percent) {
    return make<ProgressTo>(seconds, percent);
  }
  ProgressTo(float seconds, float percent) : FiniteTimeAction(seconds), to_(percent) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float from_ = 0, to_;
};

// Animates a progress display's percentage from `from` to `to`.
class ProgressFromTo : public FiniteTimeAction {
 public:
  static Ref<ProgressFromTo> create(float seconds, float from, float to) {
    return make<ProgressFromTo>(seconds, from, to);
  }
  ProgressFromTo(float seconds, float from, float to)
      : FiniteTimeAction(seconds), from_(from), to_(to) {}
  void update(float t) override;

 private:
  float from_, to_;
};

}  // namespace eng

#include "engine/ui/progress_timer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kFullPercent = 100;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
  const auto mix = [t](float x, float y) { return x + (y - x) * t; };
  const auto mixByte = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
  };
  return {mix(a.x, b.x),     mix(a.y, b.y),     mix(a.u, b.u),     mix(a.v, b.v),
          mixByte(a.r, b.r), mixByte(a.g, b.g), mixByte(a.b, b.b), mixByte(a.a, b.a)};
}

// The point at fractions (fx, fy) of the sprite's quad, with its texture coordinate.
Vertex at(const Quad& q, float fx, float fy) {
  return lerp(lerp(q.bl, q.br, fx), lerp(q.tl, q.tr, fx), fy);
}

}  // namespace

Ref<ProgressTimer> ProgressTimer::create(Ref<Sprite> sprite) {
  if (!sprite)
    return nullptr;
  Ref<ProgressTimer> timer = make<ProgressTimer>();
  timer->setSprite(std::move(sprite));
  return timer;
}

ProgressTimer::ProgressTimer() {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
}

void ProgressTimer::setSprite(Ref<Sprite> sprite) {
  sprite_ = std::move(sprite);
  if (sprite_)
    setContentSize(sprite_->contentSize());
}

void ProgressTimer::setPercentage(float percent) {
  percentage_ = std::clamp(percent, 0.0f, kFullPercent);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
  midpoint_ = {clamp01(midpoint.x), clamp01(midpoint.y)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
  rate_ = {clamp01(rate.x), clamp01(rate.y)};
}

Rect ProgressTimer::shownFraction() const {
  const float alpha = percentage_ / kFullPercent;
  // Along each axis the shown length goes from (1 - rate) at 0 % to 1 at 100 %, and grows out
  // of the midpoint: a midpoint at an edge grows from that edge.
  const auto span = [alpha](float rate, float mid, float* lo, float* len) {
    *len = 1 - rate + rate * alpha;
    *lo = mid * (1 - *len);
  };
  float x = 0, w = 1, y = 0, h = 1;
  span(rate_.x, midpoint_.x, &x, &w);
  span(rate_.y, midpoint_.y, &y, &h);
  return {x, y, w, h};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!sprite_ || !sprite_->texture() || percentage_ <= 0)
    return;
  const Rect f = shownFraction();
  if (f.size.width <= 0 || f.size.height <= 0)
    return;
  // The fractions are of the whole image; a trimmed frame's quad covers only part of it
  // (bottom-left corner lowest in content space), so the shown part is cut to the quad.
  const Quad& src = sprite_->quad();
  const Size content = sprite_->contentSize();
  const float qx0 = src.bl.x, qx1 = src.br.x, qy0 = src.bl.y, qy1 = src.tl.y;
  if (qx1 <= qx0 || qy1 <= qy0)
    return;
  const auto within = [](float v, float lo, float hi) {
    return (std::clamp(v, lo, hi) - lo) / (hi - lo);
  };
  const float gx0 = within(f.minX() * content.width, qx0, qx1);
  const float gx1 = within(f.maxX() * content.width, qx0, qx1);
  const float gy0 = within(f.minY() * content.height, qy0, qy1);
  const float gy1 = within(f.maxY() * content.height, qy0, qy1);
  if (gx1 <= gx0 || gy1 <= gy0)
    return;
  Quad q{at(src, gx0, gy0), at(src, gx1, gy0), at(src, gx0, gy1), at(src, gx1, gy1)};

  // The sprite's own colours (already premultiplied) times this node's opacity and tint.
  const float opacity = displayedOpacity() / 255.0f;
  const Color3B tint = displayedColor();
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool first = true;
  for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
    const Vec2 p = nodeToWorld.apply({v->x, v->y});
    v->x = p.x;
    v->y = p.y;
    const auto scale = [opacity](uint8_t c, uint8_t t) {
      return static_cast<uint8_t>(std::lround(c * opacity * t / 255.0f));
    };
    v->r = scale(v->r, tint.r);
    v->g = scale(v->g, tint.g);
    v->b = scale(v->b, tint.b);
    v->a = scale(v->a, 255);
    if (first) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
      first = false;
    } else {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  if (!renderer.isVisible({x0, y0, x1 - x0, y1 - y0}))
    return;
  renderer.addQuads(globalZOrder(), sprite_->texture(), sprite_->programState(),
                    sprite_->blendFunc(), &q, 1, nullptr, sprite_->isOpaqueArt());
}

void ProgressTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  if (auto* timer = dynamic_cast<ProgressTimer*>(target))
    from_ = timer->percentage();
}

void ProgressTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) {
    timer->setPercentage(from_ + (to_ - from_) * t);
  }
}

void ProgressFromTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) {
    timer->setPercentage(from_ + (to_ - from_) * t);
  }
}

}  // namespace eng

#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/ui/ui_support.h"

namespace eng {

namespace {

const char* const kGlideKey = "eng.scroll.glide";
// Tag of the container's scroll animations (code-set offsets and spring-backs).
constexpr int kMoveTag = 0x5C011;
// A finger must move this far (design units) before the content follows it, so a tap with a
// little jitter does not scroll.
constexpr float kDragThreshold = 8;
// Past an end the content follows the finger at this fraction of its movement.
constexpr float kPastEndResistance = 0.5f;
// The release speed is measured over the finger's last this many seconds.
constexpr double kVelocityWindowSeconds = 0.1;
// Caps a release in either direction; with friction 3 a glide covers about speed / 3, so at most
// roughly 1667 units.
constexpr float kMaxGlideSpeed = 5000;  // units per second
// Gliding slows by e^-friction per second; much faster once past an end.
constexpr float kFrictionPerSecond = 3;
// At 60 ticks per second this keeps about 66% of the speed per tick, against about 95% inside the
// ends.
constexpr float kPastEndFrictionPerSecond = 25;
constexpr float kStopSpeed = 15;  // below this a glide ends
constexpr float kSpringBackSeconds = 0.3f;

}  // namespace

Ref<ScrollView> ScrollView::create(Size viewSize, Ref<Node> container) {
  Ref<ScrollView> view = make<ScrollView>();
  view->setViewSize(viewSize);
  if (container)
    view->setContainer(std::move(container));
  return view;
}

// Builds the default container at once, so the offset methods can use container_ without a null
// check. A cancelled touch is handled like a release, so content dragged past an end still springs
// back.
ScrollView::ScrollView() : listener_(TouchListener::create()) {
  setAnchorPoint({0, 0});
  setIgnoreAnchorPointForPosition(true);
  setContainer(Node::create());
  listener_->onTouchesBegan = [this](const std::vector<Touch*>& t, TouchEvent&) {
    touchesBegan(t);
  };
  listener_->onTouchesMoved = [this](const std::vector<Touch*>& t, TouchEvent& e) {
    touchesMoved(t, e);
  };
  listener_->onTouchesEnded = [this](const std::vector<Touch*>& t, TouchEvent&) {
    touchesEnded(t);
  };
  listener_->onTouchesCancelled = [this](const std::vector<Touch*>& t, TouchEvent&) {
    touchesEnded(t);
  };
}

void ScrollView::setViewSize(Size size) {
  viewSize_ = size;
}

void ScrollView::setContainer(Ref<Node> container) {
  if (!container || container == container_)
    return;
  if (container_)
    removeChild(container_.get(), true);
  container_ = std::move(container);
  container_->setAnchorPoint({0, 0});
  container_->setIgnoreAnchorPointForPosition(true);
  container_->setPosition(0, 0);
  addChild(container_);
  Node::setContentSize(container_->contentSize());
}

void ScrollView::setContentSize(Size size) {
  Node::setContentSize(size);
  if (container_)
    container_->setContentSize(size);
}

Vec2 ScrollView::contentOffset() const {
  return container_->position();
}

// For a view 400 high, content 1000 high at scale 1 gives -600, and content 300 high gives 100,
// which lines up the top edges.
Vec2 ScrollView::minContainerOffset() const {
  const Size content = container_->contentSize();
  const float y = viewSize_.height - content.height * container_->scaleY();
  return {0, y};
}

// Never below the minimum, as std::clamp in clampY requires; content 300 high in a view of 400
// gets 100 for both ends.
Vec2 ScrollView::maxContainerOffset() const {
  const float top = minContainerOffset().y;
  return {0, std::max(0.0f, top)};
}

bool ScrollView::isScrollable() const {
  return minContainerOffset().y < maxContainerOffset().y;
}

float ScrollView::clampY(float y) const {
  return std::clamp(y, minContainerOffset().y, maxContainerOffset().y);
}

bool ScrollView::isMovingOn() const {
  return gliding_ || container_->getActionByTag(kMoveTag);
}

// Limits y alone; x is taken as given.
void ScrollView::setContentOffset(Vec2 offset, float animatedSeconds) {
  stopMoving();
  const Vec2 target{offset.x, clampY(offset.y)};
  if (animatedSeconds > 0) {
    Ref<MoveTo> move = MoveTo::create(animatedSeconds, target);
    move->setTag(kMoveTag);
    container_->runAction(move);
  } else {
    container_->setPosition(target);
  }
}

void ScrollView::setOffsetY(float y) {
  container_->setPositionY(y);
}

void ScrollView::stopMoving() {
  container_->stopActionByTag(kMoveTag);
  if (gliding_)
    unschedule(kGlideKey);
  gliding_ = false;
  velocity_ = 0;
}

void ScrollView::onEnter() {
  Node::onEnter();
  // Registered on every entry: a removal with cleanup drops the node's listeners.
  if (!listener_->isRegistered()) {
    Director::instance().eventDispatcher().addListener(listener_, this);
  }
}

// Forgets the finger, because touchesBegan refuses new touches while tracking_ is set and the view
// would stay deaf after entering again.
void ScrollView::onExit() {
  tracking_ = dragging_ = false;
  if (gliding_) {
    unschedule(kGlideKey);
    gliding_ = false;
  }
  Node::onExit();
}

const Touch* ScrollView::tracked(const std::vector<Touch*>& touches) const {
  if (!tracking_)
    return nullptr;
  for (const Touch* t : touches) {
    if (t->id() == trackedTouchId_)
      return t;
  }
  return nullptr;
}

void ScrollView::touchesBegan(const std::vector<Touch*>& touches) {
  if (tracking_ || !touchEnabled_ || !isScrollable() || !ui::isShown(this))
    return;
  for (const Touch* t : touches) {
    Vec2 p;
    if (!ui::worldToNode(this, t->location(), &p))
      return;
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(p))
      continue;
    // A finger on the content stops it where it is.
    stopMoving();
    tracking_ = true;
    dragging_ = false;
    trackedTouchId_ = t->id();
    touchStart_ = lastPoint_ = p;
    samples_.clear();
    return;
  }
}

void ScrollView::touchesMoved(const std::vector<Touch*>& touches, TouchEvent& event) {
  const Touch* t = tracked(touches);
  Vec2 p;
  if (!t || !ui::worldToNode(this, t->location(), &p))
    return;
  if (!dragging_) {
    if (p.distance(touchStart_) < kDragThreshold)
      return;
    dragging_ = true;
    // Measuring steps from here swallows the threshold distance, so the content does not jump by
    // it when the drag starts.
    lastPoint_ = p;
    if (claimsDrags_)
      event.claim(t);
    samples_.push_back({Director::instance().time(), contentOffset().y});
    return;
  }
  float dy = p.y - lastPoint_.y;
  lastPoint_ = p;
  const float y = contentOffset().y;
  const float wanted = y + dy;
  // With ends -600 and 0, an offset of -5 and a step of 20 want 15: bouncing halves the whole step
  // and lands on 5, otherwise the step is cut to 5 and lands on 0.
  if (wanted != clampY(wanted)) {
    if (!bounceable_) {
      dy = clampY(wanted) - y;
    } else {
      dy *= kPastEndResistance;
    }
  }
  setOffsetY(y + dy);
  const double now = Director::instance().time();
  samples_.push_back({now, contentOffset().y});
  std::erase_if(samples_,
                [now](const Sample& s) { return s.timeSeconds < now - kVelocityWindowSeconds; });
}

void ScrollView::touchesEnded(const std::vector<Touch*>& touches) {
  if (!tracked(touches))
    return;
  tracking_ = false;
  if (!dragging_)
    return;
  dragging_ = false;
  const double now = Director::instance().time();
  // Pruned again against the release time: a finger that rested longer than the window before
  // lifting leaves no samples, so the speed is 0 and no glide starts.
  std::erase_if(samples_,
                [now](const Sample& s) { return s.timeSeconds < now - kVelocityWindowSeconds; });
  float velocity = 0;
  if (samples_.size() >= 2) {
    const double span = samples_.back().timeSeconds - samples_.front().timeSeconds;
    if (span > 0) {
      // From -100 to -40 in 0.08 s gives 750 units per second.
      velocity = static_cast<float>((samples_.back().offsetY - samples_.front().offsetY) / span);
    }
  }
  samples_.clear();
  startGlide(std::clamp(velocity, -kMaxGlideSpeed, kMaxGlideSpeed));
}

void ScrollView::startGlide(float velocity) {
  const float y = contentOffset().y;
  if (std::fabs(velocity) < kStopSpeed) {
    if (y != clampY(y))
      springBack();
    return;
  }
  velocity_ = velocity;
  gliding_ = true;
  schedule([this](float dt) { glide(dt); }, 0, kGlideKey);
}

void ScrollView::glide(float dt) {
  float y = contentOffset().y + velocity_ * dt;
  const bool pastEnd = y != clampY(y);
  if (pastEnd && !bounceable_) {
    setOffsetY(clampY(y));
    stopMoving();
    return;
  }
  setOffsetY(y);
  // Scaling the exponent by dt makes the slowdown per second independent of the tick rate.
  velocity_ *= std::exp(-(pastEnd ? kPastEndFrictionPerSecond : kFrictionPerSecond) * dt);
  if (std::fabs(velocity_) < kStopSpeed) {
    // Has to come before springBack, whose action carries the tag that stopMoving removes.
    stopMoving();
    if (pastEnd)
      springBack();
  }
}

void ScrollView::springBack() {
  const Vec2 offset = contentOffset();
  Ref<EaseAction> move = EaseAction::create(
      MoveTo::create(kSpringBackSeconds, {offset.x, clampY(offset.y)}), Easing::kSineOut);
  move->setTag(kMoveTag);
  container_->runAction(move);
}

// The visibility test comes before pushClip so that each push has its pop.
void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!isVisible())
    return;
  const AffineTransform world = parentToWorld * nodeToParentTransform();
  const Rect view = world.applyToRect({0, 0, viewSize_.width, viewSize_.height});
  renderer.pushClip(globalZOrder(), view);
  Node::visit(renderer, parentToWorld);
  renderer.popClip(globalZOrder());
}

}  // namespace eng

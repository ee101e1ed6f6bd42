#include "engine/scene/director.h"

#include <cmath>

namespace eng {

Director& Director::instance() {
  // Never destroyed: nodes still alive at exit reach back into it from their destructors.
  static Director* director = new Director();
  return *director;
}

Director::Director() {
  // Reads running_ at each call, so dispatch follows scene switches without being told.
  events_.setRoot([this]() -> Node* { return running_.get(); });
  events_.setViewToDesign([this](Vec2 p) { return convertToGL(p); });
}

void Director::setViewSize(Size pixels) {
  viewSize_ = pixels;
}
void Director::setDesignResolution(Size design) {
  designSize_ = design;
}

Vec2 Director::convertToGL(Vec2 p) const {
  if (viewSize_.width <= 0 || viewSize_.height <= 0)
    return p;
  // Scales each axis by itself and flips y. With a 320x568 view and a 640x1136 design, view point
  // (160, 142) becomes (320, 852).
  return {p.x * designSize_.width / viewSize_.width,
          designSize_.height - p.y * designSize_.height / viewSize_.height};
}

Vec2 Director::convertToUI(Vec2 p) const {
  if (designSize_.width <= 0 || designSize_.height <= 0)
    return p;
  return {p.x * viewSize_.width / designSize_.width,
          (designSize_.height - p.y) * viewSize_.height / designSize_.height};
}

float Director::squeezeRatio() const {
  const float r = squeeze_ ? squeeze_() : 1.0f;
  // A ratio of 0, below 0, 1 or more, or NaN counts as no squeeze.
  return r < 1.0f && r > 0.0f ? r : 1.0f;
}

void Director::squeeze(Scene* scene, float ratio) {
  if (!scene)
    return;
  scene->setScaleY(ratio);
  if (auto* t = dynamic_cast<TransitionScene*>(scene)) {
    if (t->incoming())
      t->incoming()->setScaleY(ratio);
  }
}

void Director::runWithScene(Ref<Scene> scene) {
  if (!scene)
    return;
  if (running_) {
    replaceScene(std::move(scene));
    return;
  }
  squeeze(scene.get(), squeezeRatio());
  setNextScene(std::move(scene));
}

void Director::replaceScene(Ref<Scene> scene) {
  if (!scene)
    return;
  if (!running_) {
    runWithScene(std::move(scene));
    return;
  }
  // The leaving scene shows at full height; the new one keeps room for a banner.
  running_->setScaleY(1.0f);
  squeeze(scene.get(), squeezeRatio());
  next_ = std::move(scene);
  nextWasEntered_ = false;
  popPending_ = false;
}

void Director::pushScene(Ref<Scene> scene) {
  if (!scene)
    return;
  if (running_) {
    running_->setScaleY(1.0f);
    stack_.push_back(running_);
  }
  squeeze(scene.get(), squeezeRatio());
  next_ = std::move(scene);
  nextWasEntered_ = false;
}

void Director::popScene() {
  if (stack_.empty() || !running_)
    return;
  running_->setScaleY(1.0f);
  Ref<Scene> below = stack_.back();
  stack_.pop_back();
  squeeze(below.get(), squeezeRatio());
  next_ = below;
  nextWasEntered_ = false;
  popPending_ = true;
}

void Director::setNextScene(Ref<Scene> next) {
  const bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
  const bool runningIsTransition = dynamic_cast<TransitionScene*>(running_.get()) != nullptr;
  Ref<Scene> old = running_;
  const bool oldIsBelowInStack = !stack_.empty() && stack_.back() == old;
  if (old && !nextIsTransition && !runningIsTransition) {
    // A transition keeps the old scene running until it ends, then retires it itself.
    old->onExit();
    // A scene pushed below exits without cleanup, so its paused timers and actions can resume when
    // a pop enters it again.
    if (!oldIsBelowInStack)
      old->cleanup();
  } else if (old && runningIsTransition) {
    old->onExit();
    old->cleanup();
  }
  if (auto* t = dynamic_cast<TransitionScene*>(next.get())) {
    t->out_ = runningIsTransition ? nullptr : old;
  }
  running_ = next;
  // After a transition the next scene may have been entered already; nextWasEntered_ then prevents
  // a second onEnter().
  if (running_ && !(runningIsTransition && nextWasEntered_))
    running_->onEnter();
  nextWasEntered_ = false;
  popPending_ = false;
}

void Director::applyPendingSwitch() {
  if (!next_)
    return;
  Ref<Scene> next = std::move(next_);
  next_ = nullptr;
  events_.cancelAllTouches();
  const Scene* before = running_.get();
  const bool keptBelow = before && !stack_.empty() && stack_.back().get() == before;
  setNextScene(next);
  if (before && !keptBelow) {
    for (const auto& [owner, hook] : sceneReleased_)
      hook();
  }
}

void Director::mainLoop(float deltaSeconds) {
  if (!animating_)
    return;
  mainQueue_.drain();
  time_ += deltaSeconds;
  ++frames_;
  actions_.update(deltaSeconds);
  scheduler_.update(deltaSeconds);
  applyPendingSwitch();
  drawScene();
}

void Director::runFor(double seconds) {
  // Rounds instead of truncating, so 0.5 s at 1/60 gives 30 frames even if the division lands just
  // under.
  const int frames = static_cast<int>(std::lround(seconds / interval_));
  for (int i = 0; i < frames; ++i)
    mainLoop(static_cast<float>(interval_));
}

void Director::drawScene() {
  if (drawer_ && running_)
    drawer_(running_.get());
}

void Director::reset() {
  // running_ is cleared first, so code run by onExit() or cleanup() finds no running scene, while
  // old keeps this one alive. The squeeze, hooks, drawer, interval and view sizes stay as set.
  Ref<Scene> old = std::move(running_);
  running_ = nullptr;
  next_ = nullptr;
  if (old) {
    old->onExit();
    old->cleanup();
  }
  for (auto& s : stack_)
    s->cleanup();
  stack_.clear();
  scheduler_ = Scheduler();
  actions_ = ActionManager();
  events_.setEnabled(true);
  events_.setBlockedByTransition(false);
  mainQueue_.drain();
  animating_ = true;
  time_ = 0;
  frames_ = 0;
}

}  // namespace eng

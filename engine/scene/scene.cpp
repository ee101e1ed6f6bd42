#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/scene/director.h"

namespace eng {

Scene::Scene() {
  setContentSize(Director::instance().designSize());
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 1.0f});  // squeezes keep the top edge in place
}

Ref<Layer> Layer::create() {
  Ref<Layer> layer = make<Layer>();
  return layer->init() ? layer : nullptr;
}

Layer::Layer() {
  setContentSize(Director::instance().designSize());
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
}

TransitionScene::TransitionScene(float durationSeconds, Ref<Scene> incoming)
    : duration_(std::max(0.0f, durationSeconds)), in_(std::move(incoming)) {}

float TransitionScene::progress() const {
  if (duration_ <= 0)
    return 1;
  // Clamped because a frame can come late: 0.5 s into a 2 s transition gives 0.25, and 2.1 s still
  // gives 1.
  const double t = (Director::instance().time() - startedAt_) / duration_;
  return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  Director& d = Director::instance();
  startedAt_ = d.time();
  finished_ = false;
  d.eventDispatcher().setBlockedByTransition(true);
  if (in_)
    in_->onEnter();
  scheduleOnce([this](float) { finish(); }, duration_, "transition.finish");
}

void TransitionScene::finish() {
  if (finished_)
    return;
  finished_ = true;
  Director& d = Director::instance();
  if (out_) {
    out_->onExit();
    out_->cleanup();
    // Released here so that a later cleanup() does not exit it a second time.
    out_ = nullptr;
  }
  d.eventDispatcher().setBlockedByTransition(false);
  if (in_) {
    d.next_ = in_;
    d.nextWasEntered_ = true;
  }
}

void TransitionScene::onExit() {
  Scene::onExit();
  // A transition replaced midway leaves without reaching finish(), so input is unblocked here too.
  Director::instance().eventDispatcher().setBlockedByTransition(false);
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  // Replaced before it ended: the incoming scene was entered but is never shown.
  if (!finished_ && in_) {
    finished_ = true;
    in_->onExit();
    in_->cleanup();
  }
  if (out_) {
    out_->onExit();
    out_->cleanup();
    out_ = nullptr;
  }
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!isVisible())
    return;
  Scene* shown = drawsIncoming() ? in_.get() : out_.get();
  if (shown)
    shown->visit(renderer, parentToWorld);
  visitOverlay(renderer, parentToWorld * nodeToParentTransform());
}

}  // namespace eng

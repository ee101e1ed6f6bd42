#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/actions/action.h"
#include "engine/scene/director.h"

namespace eng {
namespace {

// Numbers only grow and are never shared, so they settle the order among children with equal z.
uint64_t nextArrival() {
  static uint64_t counter = 0;
  return ++counter;
}

// Multiplies two 0..255 fractions with rounding: 150 and 100 give 59, where plain division would
// give 58. 255 leaves the other value unchanged, which is why callers pass it for "no parent
// influence".
uint8_t multiplyOpacity(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

}  // namespace

Node::Node() = default;

Node::~Node() {
  // Children outlive nothing of ours: detach them so they never point back at us.
  for (auto& child : children_)
    child->parent_ = nullptr;
  // The managers know this node by address, so its entries must go before the memory does.
  Director& d = Director::instance();
  d.actionManager().removeAllActionsFromTarget(this);
  d.scheduler().unscheduleAll(this);
  d.eventDispatcher().removeListenersForNode(this);
}

// --- tree ---

void Node::insertChild(Ref<Node> child, int localZ) {
  if (!child || child == this)
    return;
  if (child->parent_)
    child->removeFromParent(false);
  Node* added = child.get();
  added->parent_ = this;
  added->localZ_ = localZ;
  added->orderOfArrival_ = nextArrival();
  children_.push_back(std::move(child));
  childrenNeedSort_ = true;
  added->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  added->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B{});
  if (running_)
    added->onEnter();
}

void Node::addChild(Ref<Node> child, int localZ) {
  insertChild(std::move(child), localZ);
}

void Node::addChild(Ref<Node> child, int localZ, int tag) {
  if (!child)
    return;
  child->tag_ = tag;
  insertChild(std::move(child), localZ);
}

void Node::addChild(Ref<Node> child, int localZ, const std::string& name) {
  if (!child)
    return;
  child->name_ = name;
  insertChild(std::move(child), localZ);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this)
    return;
  // children_ may hold the last reference; this one keeps the child alive through the callbacks
  // and the erase. parent_ is cleared only after onExit() and cleanup(), so both can still reach
  // the tree.
  Ref<Node> keep(child);
  if (running_)
    child->onExit();
  if (cleanup)
    child->cleanup();
  child->parent_ = nullptr;
  std::erase(children_, child);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  // An unknown tag yields null, which removeChild() ignores.
  removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  std::vector<Ref<Node>> old;
  // The list is emptied before any callback runs, so a child added from onExit() or cleanup()
  // cannot upset the loop; it lands in the new list and stays.
  old.swap(children_);
  for (auto& child : old) {
    if (running_)
      child->onExit();
    if (cleanup)
      child->cleanup();
    child->parent_ = nullptr;
  }
}

void Node::removeFromParent(bool cleanup) {
  if (parent_)
    parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  // Looks at direct children only. With duplicate tags the first in the current order wins, and a
  // later sort can change which one that is.
  for (const auto& c : children_) {
    if (c->tag_ == tag)
      return c.get();
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (const auto& c : children_) {
    if (c->name_ == name)
      return c.get();
  }
  return nullptr;
}

Scene* Node::scene() const {
  const Node* n = this;
  // Climbs to the topmost ancestor; the cast gives null if that root is not a scene.
  while (n->parent_)
    n = n->parent_;
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::reorderChild(Node* child, int localZ) {
  if (!child || child->parent_ != this)
    return;
  child->localZ_ = localZ;
  // A fresh number puts the child last among those of equal z, even when its z stays the same.
  child->orderOfArrival_ = nextArrival();
  childrenNeedSort_ = true;
}

void Node::setLocalZOrder(int z) {
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    // Without a parent the value does not last: addChild() overwrites it with its own localZ
    // argument.
    localZ_ = z;
  }
}

void Node::sortChildren() {
  if (!childrenNeedSort_)
    return;
  // Children given as (z, arrival) (0, 5), (-1, 7), (0, 3) end up as (-1, 7), (0, 3), (0, 5).
  // Removal keeps the order, so only inserting and reordering set the flag.
  std::stable_sort(children_.begin(), children_.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
    return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_
                                    : a->orderOfArrival_ < b->orderOfArrival_;
  });
  childrenNeedSort_ = false;
}

// --- properties ---

void Node::setPosition(Vec2 p) {
  position_ = p;
  markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
  markTransformDirty();
}

void Node::setContentSize(Size size) {
  contentSize_ = size;
  markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  markTransformDirty();
}

void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  markTransformDirty();
}

void Node::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  Node* p = parent_;
  updateDisplayedOpacity(p && p->cascadeOpacity_ ? p->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  displayedOpacity_ = multiplyOpacity(opacity_, parentOpacity);
  updateColor();
  // The push stops at a node with cascading off; its children were given 255 and do not depend on
  // it.
  if (cascadeOpacity_) {
    for (auto& c : children_)
      c->updateDisplayedOpacity(displayedOpacity_);
  }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (cascadeOpacity_ == enabled)
    return;
  cascadeOpacity_ = enabled;
  // The children's parent factor has just changed, so it is sent again; otherwise they would keep
  // the old one until their next update.
  for (auto& c : children_)
    c->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setColor(Color3B color) {
  color_ = color;
  Node* p = parent_;
  updateDisplayedColor(p && p->cascadeColor_ ? p->displayedColor_ : Color3B{});
}

void Node::updateDisplayedColor(Color3B parent) {
  displayedColor_ = {multiplyOpacity(color_.r, parent.r), multiplyOpacity(color_.g, parent.g),
                     multiplyOpacity(color_.b, parent.b)};
  updateColor();
  if (cascadeColor_) {
    for (auto& c : children_)
      c->updateDisplayedColor(displayedColor_);
  }
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (cascadeColor_ == enabled)
    return;
  cascadeColor_ = enabled;
  for (auto& c : children_)
    c->updateDisplayedColor(enabled ? displayedColor_ : Color3B{});
}

// --- geometry ---

const AffineTransform& Node::updateTransform() const {
  const Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  Vec2 pivot = position_;
  // Moves the pivot by the unscaled anchor offset, so at scale 1 without rotation the origin lands
  // on the position, while scale and rotation still turn about the anchor.
  if (ignoreAnchor_)
    pivot += anchorInPoints;
  const float radians = degreesToRadians(rotation_);
  const float c = std::cos(radians), s = std::sin(radians);
  // Clockwise rotation in a y-up space: x' = x cos + y sin, y' = -x sin + y cos.
  AffineTransform t;
  t.a = c * scaleX_;
  t.b = -s * scaleX_;
  t.c = s * scaleY_;
  t.d = c * scaleY_;
  // Places the origin so that the anchor hits the pivot. Size 100x50, anchor (0.5, 0.5), position
  // (200, 100) and scale 2 give tx = 200 - 100 = 100 and ty = 100 - 50 = 50.
  t.tx = pivot.x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
  t.ty = pivot.y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
  transform_ = t;
  transformDirty_ = false;
  return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Each ancestor goes on the left, so the node's own transform applies first. Nothing is cached
  // here; every call walks up to the root.
  for (const Node* p = parent_; p; p = p->parent_)
    t = p->nodeToParentTransform() * t;
  return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::boundingBox() const {
  // Children do not count, even where they reach outside the content.
  return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- life cycle ---

void Node::onEnter() {
  running_ = true;
  Director& d = Director::instance();
  d.scheduler().resumeTarget(this);
  d.actionManager().resumeTarget(this);
  // Iterates over a copy, since onEnter() may add or remove children. The checks below skip a
  // child that was taken away or has already been entered meanwhile.
  const std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids) {
    if (c->parent_ == this && !c->running_)
      c->onEnter();
  }
}

void Node::onExit() {
  running_ = false;
  Director& d = Director::instance();
  // Paused, not removed: onEnter() resumes them, and only cleanup() ends them.
  d.scheduler().pauseTarget(this);
  d.actionManager().pauseTarget(this);
  // A child removed during this loop gets no onExit() from removeChild(), as running_ is already
  // false; the copy still holds it, so it is exited here.
  const std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids) {
    if (c->running_)
      c->onExit();
  }
}

// Leaves the tree and running_ alone; the children stay attached.
void Node::cleanup() {
  Director& d = Director::instance();
  d.actionManager().removeAllActionsFromTarget(this);
  d.scheduler().unscheduleAll(this);
  d.eventDispatcher().removeListenersForNode(this);
  const std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids)
    c->cleanup();
}

// --- actions ---

Action* Node::runAction(Ref<Action> action) {
  if (!action)
    return nullptr;
  Action* running = action.get();
  Director::instance().actionManager().addAction(std::move(action), this, !running_);
  return running;
}

void Node::stopAllActions() {
  Director::instance().actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
  Director::instance().actionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
  Director::instance().actionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
  return Director::instance().actionManager().getActionByTag(tag, this);
}
std::size_t Node::numberOfRunningActions() const {
  return Director::instance().actionManager().numberOfRunningActions(this);
}

// --- timers ---

void Node::schedule(TimerCallback callback, float intervalSeconds, const std::string& key) {
  schedule(std::move(callback), intervalSeconds, Scheduler::kRepeatForever, -1, key);
}

void Node::schedule(TimerCallback callback, float intervalSeconds, unsigned repeat,
                    float delaySeconds, const std::string& key) {
  Director::instance().scheduler().schedule(this, key, std::move(callback), intervalSeconds, repeat,
                                            delaySeconds, !running_);
}

void Node::scheduleOnce(TimerCallback callback, float delaySeconds, const std::string& key) {
  Director::instance().scheduler().scheduleOnce(this, key, std::move(callback), delaySeconds,
                                                !running_);
}

void Node::unschedule(const std::string& key) {
  Director::instance().scheduler().unschedule(this, key);
}
void Node::unscheduleAllCallbacks() {
  Director::instance().scheduler().unscheduleAll(this);
}
bool Node::isScheduled(const std::string& key) const {
  return Director::instance().scheduler().isScheduled(this, key);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!visible_)
    return;
  // The world transform of the last visit holds while neither this node's transform nor the
  // one handed down changed (bit for bit): no multiply, and the sprites' clip-space quads
  // built from it stay valid (same version).
  if (worldStale_ || std::memcmp(&parentToWorld, &worldFrom_, sizeof worldFrom_) != 0)
    updateWorld(parentToWorld);
  if (children_.empty()) {
    draw(renderer, world_);
    return;
  }
  visitChildren(renderer);
}

void Node::updateWorld(const AffineTransform& parentToWorld) {
  worldFrom_ = parentToWorld;
  world_ = parentToWorld * nodeToParentTransform();
  worldStale_ = false;
  ++worldVersion_;
}

void Node::visitChildren(Renderer& renderer) {
  // A copy: what the children draw may visit this node again elsewhere (into a render target)
  // and change world_ meanwhile.
  const AffineTransform world = world_;
  const uint64_t version = worldVersion_;
  sortChildren();
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
    children_[i]->visit(renderer, world);
  }
  draw(renderer, worldVersion_ == version ? world_ : world);
  for (; i < children_.size(); ++i)
    children_[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

// Same order as visit(), so later calls mean nearer the top, but invisible nodes are included and
// fn has to check for them itself.
void Node::walkInDrawOrder(const std::function<void(Node*)>& fn) {
  sortChildren();
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
    children_[i]->walkInDrawOrder(fn);
  }
  fn(this);
  for (; i < children_.size(); ++i)
    children_[i]->walkInDrawOrder(fn);
}

}  // namespace eng

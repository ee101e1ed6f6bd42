#pragma once
// The scene graph: reference-counted nodes owned by their parents.
//
// Positions are in the parent's space; a node's anchor point (fractions of its content size)
// is the pivot for scale and rotation and is what lands on the position. Rotation is in
// degrees, clockwise. Children draw in order of local z, then order of addition; the renderer
// then orders whole draw commands by global z.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scheduler/scheduler.h"

namespace eng {

class Action;
class Scene;
class Renderer;

class Node : public RefCounted {
 public:
  static constexpr int kNoTag = -1;

  static Ref<Node> create() { return make<Node>(); }
  Node();
  ~Node() override;

  // --- tree ---
  // The parent holds a reference to each child.
  void addChild(Ref<Node> child, int localZ = 0);
  void addChild(Ref<Node> child, int localZ, int tag);
  void addChild(Ref<Node> child, int localZ, const std::string& name);
  // Removes a child; with `cleanup` its actions, timers and listeners end too.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  template <class T>
  T* getChildByName(const std::string& name) const {
    return dynamic_cast<T*>(getChildByName(name));
  }
  const std::vector<Ref<Node>>& children() const { return children_; }
  Node* parent() const { return parent_; }
  // The scene this node belongs to, or null when it is not in one.
  Scene* scene() const;
  void reorderChild(Node* child, int localZ);

  // --- properties ---
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  int localZOrder() const { return localZ_; }
  void setLocalZOrder(int z);
  float globalZOrder() const { return globalZ_; }
  void setGlobalZOrder(float z) { globalZ_ = z; }
  bool isVisible() const { return visible_; }
  virtual void setVisible(bool visible) { visible_ = visible; }

  Vec2 position() const { return position_; }
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition({x, y}); }
  void setPositionX(float x) { setPosition({x, position_.y}); }
  void setPositionY(float y) { setPosition({position_.x, y}); }
  Vec2 anchorPoint() const { return anchor_; }
  void setAnchorPoint(Vec2 anchor);
  Size contentSize() const { return contentSize_; }
  virtual void setContentSize(Size size);
  // Layers and scenes: the node's origin, not its anchor, lands on the position.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool ignoresAnchorPointForPosition() const { return ignoreAnchor_; }

  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  // The uniform scale; meaningful when both axes agree.
  float scale() const { return scaleX_; }
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy);
  void setScaleX(float sx) { setScale(sx, scaleY_); }
  void setScaleY(float sy) { setScale(scaleX_, sy); }
  float rotation() const { return rotation_; }
  void setRotation(float degreesClockwise);

  // Opacity 0..255. With cascading on, children see this node's displayed opacity.
  uint8_t opacity() const { return opacity_; }
  void setOpacity(uint8_t opacity);
  uint8_t displayedOpacity() const { return displayedOpacity_; }
  void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  Color3B color() const { return color_; }
  void setColor(Color3B color);
  Color3B displayedColor() const { return displayedColor_; }
  void setCascadeColorEnabled(bool enabled);

  // --- geometry ---
  const AffineTransform& nodeToParentTransform() const {
    return transformDirty_ ? updateTransform() : transform_;
  }
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  // The axis-aligned box of the content, after scale and rotation, in the parent's space.
  Rect boundingBox() const;

  // --- life cycle ---
  bool isRunning() const { return running_; }
  // Called when the node joins / leaves the running scene; overrides must call the base.
  virtual void onEnter();
  virtual void onExit();
  // Ends the node's actions, timers and listeners, and those of its children.
  virtual void cleanup();

  // --- actions ---
  // The action manager holds the action while it runs; the pointer handed back is for stopping it.
  Action* runAction(Ref<Action> action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t numberOfRunningActions() const;

  // --- timers (see Scheduler; keys are per node) ---
  void schedule(TimerCallback callback, float intervalSeconds, const std::string& key);
  void schedule(TimerCallback callback, float intervalSeconds, unsigned repeat, float delaySeconds,
                const std::string& key);
  void scheduleOnce(TimerCallback callback, float delaySeconds, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // --- drawing ---
  // Walks the subtree in drawing order and submits draw commands.
  virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
  // Submits this node's own commands; `nodeToWorld` maps content to design space.
  virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
  // Runs `fn` on this node and its subtree in drawing order (local z, then addition);
  // used for input priority.
  void walkInDrawOrder(const std::function<void(Node*)>& fn);

  uint64_t orderOfArrival() const { return orderOfArrival_; }

 protected:
  // Called whenever the displayed opacity or colour changes (own or inherited).
  virtual void updateColor() {}
  void updateDisplayedOpacity(uint8_t parentOpacity);
  void updateDisplayedColor(Color3B parentColor);
  void sortChildren();
  void markTransformDirty() {
    transformDirty_ = true;
    worldStale_ = true;
  }
  // The version of the world transform `visit` handed to draw, when `nodeToWorld` is it; 0
  // for any other transform. A new version whenever the world transform changes, so a result
  // computed from it may be kept while the version stays.
  uint64_t worldVersionOf(const AffineTransform& nodeToWorld) const {
    return &nodeToWorld == &world_ ? worldVersion_ : 0;
  }

 private:
  void insertChild(Ref<Node> child, int localZ);
  // Out of visit's way (a leaf at rest needs neither): the world transform from the one
  // handed down, and the children with this node's own draw among them.
  [[gnu::noinline]] void updateWorld(const AffineTransform& parentToWorld);
  [[gnu::noinline]] void visitChildren(Renderer& renderer);
  // Recomputes the cached node-to-parent transform from position, anchor, scale, rotation.
  const AffineTransform& updateTransform() const;

  Node* parent_ = nullptr;
  std::vector<Ref<Node>> children_;
  bool childrenNeedSort_ = false;
  int localZ_ = 0;
  float globalZ_ = 0;
  uint64_t orderOfArrival_ = 0;
  int tag_ = kNoTag;
  std::string name_;
  bool visible_ = true;
  bool running_ = false;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  bool ignoreAnchor_ = false;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  mutable AffineTransform transform_;
  mutable bool transformDirty_ = true;
  // The world transform of the last visit, from `worldFrom_` (what was handed down); stale
  // once this node's own transform changes (the local one may be recomputed before that).
  AffineTransform world_, worldFrom_;
  uint64_t worldVersion_ = 0;
  bool worldStale_ = true;

  uint8_t opacity_ = 255, displayedOpacity_ = 255;
  bool cascadeOpacity_ = false;
  Color3B color_, displayedColor_;
  bool cascadeColor_ = false;
};

}  // namespace eng

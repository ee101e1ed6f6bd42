#pragma once
// A vertical scroll view: a window of `viewSize` onto a taller container node. The container
// is the content (add children to container()); its position in the scroll view is the
// content offset. Offset 0 shows the bottom end of the content; the top end shows at
// minContainerOffset() (view height - content height, negative for content taller than the
// view). Drawing is clipped to the view rectangle (the renderer's scissor clip; nested views
// clip to the intersection). The view's origin, not an anchor, sits at its position.
//
// A finger that goes down inside the view and moves scrolls the content; on release it glides
// on, slowing down, and springs back when it went past an end, all on the engine clock. The
// view never claims a touch on its own, so listeners below (a scene picking thumbnails by
// tap, or acting where a swipe ends) still hear every touch; setClaimsDrags(true) makes it
// keep a touch from them once that touch has turned into a scroll.

#include <vector>

#include "engine/input/events.h"
#include "engine/scene/node.h"

namespace eng {

class ScrollView : public Node {
 public:
  // A new empty container when `container` is null.
  static Ref<ScrollView> create(Size viewSize, Ref<Node> container = nullptr);
  ScrollView();

  Size viewSize() const { return viewSize_; }
  void setViewSize(Size size);
  Node* container() const { return container_.get(); }
  void setContainer(Ref<Node> container);
  // The content's size (the container's content size; contentSize() reads it back).
  void setContentSize(Size size) override;

  // The container's position. From code the offset is kept within the ends; with a positive
  // `animatedSeconds` the content moves there over that time.
  Vec2 contentOffset() const;
  void setContentOffset(Vec2 offset, float animatedSeconds = 0);
  // The ends of the offset: min shows the top end, max (0 for content taller than the view)
  // the bottom end. Content shorter than the view has both at its top end.
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;

  // Whether the content is taller than the view (otherwise fingers do not scroll it).
  bool isScrollable() const;
  bool isDragging() const { return dragging_; }
  // Gliding on after a release, or springing back from past an end.
  bool isMovingOn() const;
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  // Past-the-end dragging with spring-back (on by default); off clamps at the ends.
  void setBounceable(bool bounce) { bounceable_ = bounce; }
  bool isBounceable() const { return bounceable_; }
  void setClaimsDrags(bool claims) { claimsDrags_ = claims; }

  void onEnter() override;
  void onExit() override;
  void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

 private:
  struct Sample {
    double timeSeconds;
    float offsetY;
  };
  void touchesBegan(const std::vector<Touch*>& touches);
  void touchesMoved(const std::vector<Touch*>& touches, TouchEvent& event);
  void touchesEnded(const std::vector<Touch*>& touches);
  const Touch* tracked(const std::vector<Touch*>& touches) const;
  void setOffsetY(float y);
  float clampY(float y) const;
  void stopMoving();
  void startGlide(float velocity);
  void glide(float deltaSeconds);
  void springBack();

  Ref<Node> container_;
  Ref<TouchListener> listener_;
  Size viewSize_;
  bool touchEnabled_ = true;
  bool bounceable_ = true;
  bool claimsDrags_ = false;

  bool tracking_ = false;
  int trackedTouchId_ = 0;
  bool dragging_ = false;
  Vec2 touchStart_, lastPoint_;  // in the view's space
  std::vector<Sample> samples_;
  float velocity_ = 0;  // units per second while gliding
  bool gliding_ = false;
};

}  // namespace eng

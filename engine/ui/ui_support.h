#pragma once
// Small helpers the widgets share for their hit tests.

#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace eng::ui {

// The node and all its ancestors are visible (otherwise it is not drawn and must not react).
inline bool isShown(const Node* node) {
  for (; node; node = node->parent()) {
    if (!node->isVisible())
      return false;
  }
  return true;
}

// `world` in the node's space; false when the node is squashed flat (a scale of 0 somewhere up
// the tree), where every point would map onto its origin.
inline bool worldToNode(const Node* node, Vec2 world, Vec2* out) {
  const AffineTransform t = node->nodeToWorldTransform();
  constexpr float kFlat = 1e-12f;
  if (std::fabs(t.a * t.d - t.b * t.c) < kFlat)
    return false;
  *out = t.inverse().apply(world);
  return true;
}

// Whether the world point lies on `child`'s bounding box, tested in the child's parent space.
inline bool hitsBoundingBox(const Node* child, Vec2 world) {
  const Node* parent = child->parent();
  Vec2 local = world;
  if (parent && !worldToNode(parent, world, &local))
    return false;
  const Rect box = child->boundingBox();
  if (box.size.width <= 0 || box.size.height <= 0)
    return false;  // scale 0: nothing to hit
  return box.containsPoint(local);
}

}  // namespace eng::ui

#pragma once
// The pointing hand that shows a child where to tap or where to take something: a sprite whose
// fingertip sits on the point shown. It only draws: it has no touch listener, so it never takes
// a touch, and it changes nothing of the scene it is drawn in.

#include <optional>

#include "engine/render/sprite.h"

class PointingHand {
 public:
  static constexpr const char* kImage = "guide_hand.png";
  static constexpr const char* kName = "PointingHand";
  // Where the fingertip is in the image (fractions of its size).
  static constexpr eng::Vec2 kFingertip{0.31f, 0.97f};
  // Below this height the hand comes from above, pointing down, and right of this x it comes
  // from the left (mirrored), so that it stays on screen.
  static constexpr float kComesFromAboveBelowY = 190;
  static constexpr float kComesFromLeftRightOfX = 520;

  // Makes the hand (hidden) and adds it to `parent` at `z` (and `globalZ`, for scenes that
  // draw parts by global z-order). Without its image it stays empty and draws nothing.
  void attach(eng::Node* parent, int z, float globalZ = 0);
  // Taps on `target` (parent space) over and over until hidden or moved.
  void pointAt(eng::Vec2 target);
  // Shows the way from `from` to `to`, over and over: a press at `from`, a slide to `to`.
  void glide(eng::Vec2 from, eng::Vec2 to);
  void hide();

  bool isShown() const;
  // The centre of `node`'s image in the space of `space` (for the point to show).
  static eng::Vec2 centreOf(const eng::Node* node, const eng::Node* space);
  // The point shown (the glide's start), or nothing while hidden.
  std::optional<eng::Vec2> target() const;
  eng::Sprite* sprite() const { return sprite_.get(); }

 private:
  void showAt(eng::Vec2 target);

  eng::Ref<eng::Sprite> sprite_;
  std::optional<eng::Vec2> target_;
};

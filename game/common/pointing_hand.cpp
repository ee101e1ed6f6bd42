#include "game/common/pointing_hand.h"

#include "engine/actions/actions.h"

namespace {

// A slight tilt, as a hand held out to the screen.
constexpr float kTiltDegrees = -15.0f;
constexpr float kUpsideDownDegrees = 180.0f;
// The tap: the hand draws back along its arm and comes down again.
constexpr float kTapDistance = 16.0f;
constexpr float kTapHalfSeconds = 0.35f;
// The glide: press, slide, rest at the end, fade and start again.
constexpr float kPressSeconds = 0.4f;
constexpr float kSlideSeconds = 1.1f;
constexpr float kRestSeconds = 0.4f;
constexpr float kFadeSeconds = 0.2f;

}  // namespace

void PointingHand::attach(eng::Node* parent, int z, float globalZ) {
  sprite_ = eng::Sprite::create(kImage);
  if (!sprite_)
    sprite_ = eng::Sprite::create();
  sprite_->setName(kName);
  sprite_->setAnchorPoint(kFingertip);
  sprite_->setGlobalZOrder(globalZ);
  sprite_->setVisible(false);
  parent->addChild(sprite_, z);
}

void PointingHand::showAt(eng::Vec2 target) {
  target_ = target;
  sprite_->stopAllActions();
  sprite_->setPosition(target);
  sprite_->setOpacity(255);
  const bool fromLeft = target.x > kComesFromLeftRightOfX;
  const bool fromAbove = target.y < kComesFromAboveBelowY;
  sprite_->setFlippedX(fromLeft != fromAbove);  // turned upside down, left and right swap too
  sprite_->setAnchorPoint(fromLeft != fromAbove ? eng::Vec2{1 - kFingertip.x, kFingertip.y}
                                                : kFingertip);
  const float tilt = fromLeft ? -kTiltDegrees : kTiltDegrees;
  sprite_->setRotation(fromAbove ? kUpsideDownDegrees + tilt : tilt);
  sprite_->setVisible(true);
}

void PointingHand::pointAt(eng::Vec2 target) {
  if (!sprite_)
    return;
  showAt(target);
  // Back along the arm: downwards for a hand below its target, upwards for one above.
  const eng::Vec2 back{0, target.y < kComesFromAboveBelowY ? kTapDistance : -kTapDistance};
  sprite_->runAction(eng::RepeatForever::create(eng::Sequence::create({
      eng::MoveTo::create(kTapHalfSeconds, target + back),
      eng::MoveTo::create(kTapHalfSeconds, target),
  })));
}

void PointingHand::glide(eng::Vec2 from, eng::Vec2 to) {
  if (!sprite_)
    return;
  showAt(from);
  sprite_->runAction(eng::RepeatForever::create(eng::Sequence::create({
      eng::DelayTime::create(kPressSeconds),
      eng::EaseAction::create(eng::MoveTo::create(kSlideSeconds, to), eng::Easing::kSineInOut),
      eng::DelayTime::create(kRestSeconds),
      eng::FadeOut::create(kFadeSeconds),
      eng::MoveTo::create(0, from),
      eng::FadeIn::create(kFadeSeconds),
  })));
}

void PointingHand::hide() {
  target_.reset();
  if (!sprite_)
    return;
  sprite_->stopAllActions();
  sprite_->setVisible(false);
}

eng::Vec2 PointingHand::centreOf(const eng::Node* node, const eng::Node* space) {
  const eng::Size size = node->contentSize();
  return space->convertToNodeSpace(node->convertToWorldSpace({size.width / 2, size.height / 2}));
}

bool PointingHand::isShown() const {
  return sprite_ && sprite_->isVisible();
}

std::optional<eng::Vec2> PointingHand::target() const {
  return target_;
}

/*
 * Implements the input and hit-test base that scene layers derive from. The add functions register
 * listeners whose callbacks forward to the virtual handlers, so a derived layer only overrides
 * what it needs. The touch lock and the keypad timer work by enabling or disabling those same
 * listeners, and do nothing to a listener that was never added.
 */
#include "game/app/scene_skeleton.h"

#include "engine/render/sprite.h"
#include "engine/scene/director.h"

namespace {

constexpr eng::Vec2 kBannerPlaceholderPosition{320, 0};
constexpr eng::Vec2 kBannerPlaceholderAnchor{0.5f, 1.0f};

}  // namespace

void GameLayer::enableKeypad() {
  if (keyboardListener_)
    keyboardListener_->setEnabled(true);
}

void GameLayer::setToucheOff(float seconds) {
  if (touchListener_)
    touchListener_->setEnabled(false);
  // Dropping the waiting timer first means only the latest call decides when touches return.
  unschedule("setTouche");
  // The elapsed time doubles as the switch value: anything other than 0 unlocks.
  scheduleOnce([this](float elapsed) { setTouche(elapsed); }, seconds, "setTouche");
}

void GameLayer::setTouche(float value) {
  if (touchListener_)
    touchListener_->setEnabled(value != 0.0f);
}

eng::Touch* GameLayer::firstTouch(const std::vector<eng::Touch*>& touches) {
  return touches.empty() ? nullptr : touches.front();
}

eng::Touch* GameLayer::lastTouch(const std::vector<eng::Touch*>& touches) {
  return touches.empty() ? nullptr : touches.back();
}

eng::Vec2 GameLayer::touchLocation(const eng::Touch* touch) const {
  return touch ? convertToNodeSpace(touch->location()) : eng::Vec2{};
}

eng::Rect GameLayer::boxInLayer(const eng::Node* node) const {
  if (!node)
    return {};
  // A direct child's bounding box is already in this layer's space.
  if (node->parent() == this)
    return node->boundingBox();
  const eng::Node* parent = node->parent();
  // Goes up to world space through the parent, then down into this layer. With a plain parent
  // standing at (100, 50) in the layer, a box at (10, 5) comes out at (110, 55). A node without a
  // parent keeps its own box.
  const eng::AffineTransform parentToLayer =
      parent ? worldToNodeTransform() * parent->nodeToWorldTransform() : eng::AffineTransform{};
  return parentToLayer.applyToRect(node->boundingBox());
}

bool GameLayer::hits(const eng::Node* node, eng::Vec2 point) const {
  if (!node)
    return false;
  const eng::Rect box = boxInLayer(node);
  // A node scaled to 0 has an empty box and cannot be hit.
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(point);
}

void GameLayer::addTouchListener() {
  touchListener_ = eng::TouchListener::create();
  touchListener_->onTouchesBegan = [this](const auto& t, auto& e) { onTouchesBegan(t, e); };
  touchListener_->onTouchesMoved = [this](const auto& t, auto& e) { onTouchesMoved(t, e); };
  touchListener_->onTouchesEnded = [this](const auto& t, auto& e) { onTouchesEnded(t, e); };
  eng::Director::instance().eventDispatcher().addListener(touchListener_, this);
}

void GameLayer::addKeyboardListener() {
  // The timer may be set before the listener exists, since it fires a second later and
  // enableKeypad checks for null.
  scheduleOnce([this](float) { enableKeypad(); }, kKeypadDelaySeconds, "enableKeypad");
  keyboardListener_ = eng::KeyboardListener::create();
  keyboardListener_->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
  eng::Director::instance().eventDispatcher().addListener(keyboardListener_, this);
}

void GameLayer::addBannerPlaceholder() {
  eng::Ref<eng::Sprite> banner = eng::Sprite::create(kBannerPlaceholderImage);
  if (!banner)
    return;
  // The anchor is the middle of the image's top edge. Placed at (320, 0), half of the 640 design
  // width, the whole image lies below y = 0.
  banner->setAnchorPoint(kBannerPlaceholderAnchor);
  banner->setPosition(kBannerPlaceholderPosition);
  addChild(banner, kBannerPlaceholderZ);
}

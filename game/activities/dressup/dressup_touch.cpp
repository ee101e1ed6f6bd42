// The dress-up scene's rules of its own: category buttons on a touch, choosing an item that flies
// onto the figure, putting it on when it lands, and the shoes behind the long dresses.

#include <cmath>

#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "game/activities/dressup/dressup.h"
#include "game/app/scene_assets.h"
#include "game/common/helper_class.h"

using namespace dressup;

namespace {

float distance(eng::Vec2 a, eng::Vec2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// --- touches: this scene takes the last finger of each batch ---

void Dressup::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = lastTouch(touches);
  if (!touch)
    return;
  // Kept for onTouchesEnded, which measures how far the finger travelled to tell a tap from a
  // drag.
  touchDown_ = touchLocation(touch);
  // The current category's own button counts too: its list goes back to the top and its
  // stored colour is applied again.
  if (const int n = buttonAt(touch->location()))
    switchCategory(n);
}

void Dressup::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = lastTouch(touches);
  if (!touch)
    return;
  const eng::Vec2 point = touchLocation(touch);
  if (distance(point, touchDown_) >= kTapDistance)
    return;  // a drag scrolls the list and never chooses
  const int j = thumbnailAt(touch->location());
  if (j == 0)
    return;
  pulseThumbnail(j);
  if (j == kNone)
    emptyCategory();
  else
    chooseItem(j, point);
}

int Dressup::buttonAt(eng::Vec2 point) const {
  const eng::Vec2 local = toolPanel_->convertToNodeSpace(point);
  for (int n = 1; n <= kCategoryCount; ++n) {
    const eng::Rect box = categoryButton(n)->boundingBox();
    if (box.size.width > 0 && box.size.height > 0 && box.containsPoint(local))
      return n;
  }
  return 0;
}

void Dressup::switchCategory(int n) {
  // A child who cannot read hears that the tap took.
  helper_class::Tap_sound();
  categoryButton(n)->runAction(pulse(kPulseScale, kPulseSeconds));
  showCategory(n - 1);
}

void Dressup::chooseItem(int j, eng::Vec2 point) {
  const int n = currentNumber();
  selectItem(j);

  // A copy flies from the finger onto the figure and is parked when it lands.
  eng::Ref<eng::Sprite> copy =
      eng::Sprite::create(scene_assets::numbered(layer(category(n).layer).wornImage, j));
  if (copy) {
    copy->setPosition(point);
    copy->setScale(0);
    addChild(copy, kFlyInZ);
    copy->runAction(eng::Sequence::create({
        eng::Spawn::create({
            eng::MoveTo::create(kFlyInSeconds, kFigurePosition),
            eng::ScaleTo::create(kFlyInSeconds, 1.0f),
        }),
        eng::MoveTo::create(0, offScreen()),
    }));
  }

  unschedule(kItemMoveKey);
  scheduleOnce([this](float) { item_move(); }, kItemMoveDelaySeconds, kItemMoveKey);
  set_touch_off();
  unschedule(kTouchOnKey);
  scheduleOnce([this](float) { set_touch_on(); }, kTouchOffSeconds, kTouchOnKey);
}

// --- putting an item on ---

void Dressup::item_move() {
  putOn(selected_);
  checkCompletion();
}

void Dressup::dressing(int k, int j) {
  if (category(k).layer != kDressLayer)
    return;
  if (SpriteWithHue* shoes = itemLayer(kShoesLayer))
    figureLayer()->reorderChild(shoes, dressHidesShoes(j) ? kShoesBehindZ : kShoesInFrontZ);
}

// --- the whole event dispatch, while an item flies ---

void Dressup::set_touch_off() {
  // Disables the director's dispatcher, not just this scene's listener, so nothing that depends on
  // it gets events until set_touch_on runs.
  touchesOff_ = true;
  eng::Director::instance().eventDispatcher().setEnabled(false);
}

void Dressup::set_touch_on() {
  touchesOff_ = false;
  eng::Director::instance().eventDispatcher().setEnabled(true);
}

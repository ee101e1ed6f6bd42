// The makeup scene's rules of its own: paging through the category buttons, switching category
// on a lifted finger, and choosing an item at once.

#include <cmath>
#include <random>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/activities/makeup/makeup.h"
#include "game/app/scene_assets.h"

using namespace makeup;

// --- touch began: the page arrows ---

void Makeup::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = firstTouch(touches);
  if (!touch)
    return;
  // Kept for onTouchesEnded, which measures how far the finger has travelled from here.
  touchDown_ = touchLocation(touch);
  if (turnPage(next_.get(), previous_.get(), +1, touchDown_))
    return;
  turnPage(previous_.get(), next_.get(), -1, touchDown_);
}

// Opacity doubles as the arrow's enabled flag: any value but kArrowUsable refuses the tap. page_
// changes at once, but the category buttons keep their old opacities until the slide ends and
// setLayerEnabled runs.
bool Makeup::turnPage(eng::Sprite* arrow, eng::Sprite* other, int direction, eng::Vec2 point) {
  // The running slide is the only interlock: both arrows wait for it.
  if (!hits(arrow, point) || strip_->numberOfRunningActions() != 0 ||
      arrow->opacity() != kArrowUsable)
    return false;
  playSound(sounds::kTap);
  other->setOpacity(kArrowUsable);
  page_ += direction;
  arrow->runAction(pulse(kArrowPulseScale, kArrowPulseSeconds));
  // The target is worked out from the current position, which is a resting place because a running
  // slide was ruled out above. Direction +1 moves the strip left by one kPageWidth.
  const eng::Vec2 at = strip_->position();
  strip_->runAction(eng::Sequence::create({
      eng::MoveTo::create(kPageSlideSeconds, {at.x - kPageWidth * direction, 0}),
      eng::CallFunc::create([this] { setLayerEnabled(); }),
  }));
  // This dimming is what keeps page_ within 0 and kLastPage, since turnPage makes no range check
  // of its own.
  if (page_ == (direction > 0 ? kLastPage : 0))
    arrow->setOpacity(kArrowDimmed);
  // The glow waits off screen during the slide; setLayerEnabled brings it back if the current
  // category is on the new page.
  if (glow_)
    glow_->setPosition(offScreen());
  return true;
}

void Makeup::setLayerEnabled() {
  for (int k = 1; k <= kCategoryCount; ++k)
    categoryButton(k)->setOpacity(kNotTappable);
  const int shown = pageOf(page_);
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (category(k).page != shown)
      continue;
    categoryButton(k)->setOpacity(kTappable);
    if (k - 1 == current_ && glow_)
      glow_->setPosition(category(k).button);
  }
}

// --- touch ended: a thumbnail or a category, then the completion check ---

void Makeup::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = firstTouch(touches);
  if (!touch)
    return;
  const eng::Vec2 point = touchLocation(touch);
  const float d = std::hypot(point.x - touchDown_.x, point.y - touchDown_.y);
  bool inList = false;
  if (d < kTapDistance) {
    if (const int j = thumbnailAt(convertToWorldSpace(point), &inList)) {
      pulseThumbnail(j);
      chooseItem(j);
    }
  }
  // A tap in the list never switches the category, whether it chose an item or not.
  if (!inList)
    switchCategory(point);
  checkCompletion();
}

void Makeup::chooseItem(int j) {
  if (j == kItemCount) {
    emptyCategory();
    return;
  }
  selectItem(j);
  putOn(j);
}

std::string Makeup::itemOnSound() {
  std::uniform_int_distribution<int> particleSound(1, sounds::kParticleCount);
  return scene_assets::numbered(sounds::kParticle, particleSound(eng::engine().random().engine()));
}

void Makeup::switchCategory(eng::Vec2 point) {
  for (int i = 0; i < kCategoryCount; ++i) {
    if (i == current_)
      continue;
    eng::Sprite* button = categoryButton(i + 1);
    // Page-local boxes: a hidden page's button may lie under the point, but is not tappable.
    if (!button->boundingBox().containsPoint(point) || button->opacity() != kTappable)
      continue;
    playSound(sounds::kTap);
    categoryButton(current_ + 1)->stopAllActions();
    if (glow_)
      glow_->setPosition(category(i + 1).button);
    showCategory(i);
    break;
  }
}

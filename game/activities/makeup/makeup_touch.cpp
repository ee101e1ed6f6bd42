// The makeup scene's rules: paging through the category buttons, switching category, choosing
// an item from the thumbnail list, recolouring it, the praise sounds and the completion.

#include <cmath>
#include <cstdio>
#include <random>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/activities/makeup/makeup.h"
#include "game/app/scene_assets.h"
#include "game/app/settings_keys.h"

using namespace makeup;

namespace {

using scene_assets::numbered;

constexpr int kNextLevel = 3;

// Both targets are absolute scales, so the node ends at 1.0 whatever its scale was before, and the
// whole pulse lasts twice halfSeconds.
eng::Ref<eng::FiniteTimeAction> pulse(float scale, float halfSeconds) {
  return eng::Sequence::create({
      eng::ScaleTo::create(halfSeconds, scale),
      eng::ScaleTo::create(halfSeconds, 1.0f),
  });
}

}  // namespace

void Makeup::playSound(const std::string& name) {
  eng::engine().audio().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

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
  for (const eng::Ref<eng::Sprite>& button : buttons_)
    button->setOpacity(kNotTappable);
  const int shown = pageOf(page_);
  // Category numbers start at 1, while buttons_ and current_ start at 0.
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (category(k).page != shown)
      continue;
    buttons_[k - 1]->setOpacity(kTappable);
    if (k - 1 == current_ && glow_)
      glow_->setPosition(category(k).button);
  }
}

void Makeup::onTouchesMoved(const std::vector<eng::Touch*>&, eng::TouchEvent&) {}

// --- touch ended: a thumbnail or a category, then the completion check ---

void Makeup::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = firstTouch(touches);
  if (!touch)
    return;
  const eng::Vec2 point = touchLocation(touch);
  const float d = std::hypot(point.x - touchDown_.x, point.y - touchDown_.y);
  // A drag of kTapDistance or more skips the thumbnails and is tested against the category buttons
  // at the point where the finger lifts.
  if (!(d < kTapDistance && tapThumbnail(point)))
    switchCategory(point);
  checkCompletion();
}

// Returns true for any tap inside the list's frame, even between thumbnails or on the chosen one,
// so that tap does not reach a category button.
bool Makeup::tapThumbnail(eng::Vec2 point) {
  eng::ScrollView* list = lists_[current_].get();
  const eng::Vec2 inPanel = thumbPanel_->convertToNodeSpace(convertToWorldSpace(point));
  const eng::Rect frame(list->position().x, list->position().y, list->viewSize().width,
                        list->viewSize().height);
  if (!frame.containsPoint(inPanel))
    return false;
  // The point in the scrolled content, where the thumbnails sit.
  const eng::Vec2 inList = list->convertToNodeSpace(convertToWorldSpace(point));
  const eng::Vec2 offset = list->contentOffset();
  // Removing the scroll offset gives content coordinates: y 50 in the list with an offset of -200
  // is y 250 in the content.
  const eng::Vec2 p{inList.x - offset.x, inList.y - offset.y};
  for (int j = 1; j <= kItemCount; ++j) {
    if (j == selected_)
      continue;
    eng::Sprite* thumb = thumbs_[current_][j - 1].get();
    if (!thumb->boundingBox().containsPoint(p))
      continue;
    thumb->runAction(pulse(kThumbnailPulseScale, kThumbnailPulseSeconds));
    chooseItem(j);
    break;
  }
  return true;
}

// The last thumbnail, number kItemCount, stands for "none"; lower numbers are real items and count
// towards completion.
void Makeup::chooseItem(int j) {
  const int k = current_ + 1;
  if (j == kItemCount) {
    // "None": the girl shows nothing of the category, but the number and the done flag stay,
    // so the next visit and the dress-up scene still show the item chosen before.
    selected_ = 0;
    wear(k, 0);
    if (slider_)
      slider_->setValue(0);
    return;
  }
  selected_ = j;
  *category(k).itemNumber = j;
  done_[k - 1] = true;
  // Both bounds are included, so the result is a valid file number from 1 to kParticleCount.
  std::uniform_int_distribution<int> particleSound(1, sounds::kParticleCount);
  playSound(numbered(sounds::kParticle, particleSound(eng::engine().random().engine())));
  if (burst_) {
    burst_->setPosition(kGirlPosition);
    burst_->resetSystem();
  }
  randomSound();
  wear(k, j);
  // Every newly chosen item starts in its own colours.
  if (slider_)
    slider_->setValue(0);
}

void Makeup::wear(int k, int j) {
  if (SpriteWithHue* item = items_[k - 1].get())
    item->setTexture(numbered(category(k).wornImage, j));
}

// Acts on the first tappable button under the point, ignoring the current category. The old list
// must be moved out before current_ changes, because current_ is its index.
void Makeup::switchCategory(eng::Vec2 point) {
  for (int i = 0; i < kCategoryCount; ++i) {
    if (i == current_)
      continue;
    eng::Sprite* button = buttons_[i].get();
    // Page-local boxes: a hidden page's button may lie under the point, but is not tappable.
    if (!button->boundingBox().containsPoint(point) || button->opacity() != kTappable)
      continue;
    playSound(sounds::kTap);
    buttons_[current_]->stopAllActions();
    if (glow_)
      glow_->setPosition(category(i + 1).button);
    lists_[current_]->setPosition(kListOut);
    current_ = i;
    // current_ is already the new category here, because valueChangedCallback stores and applies a
    // slider value for whichever category current_ names.
    if (slider_)
      slider_->setValue(MakeUpItemColor[i + 1]);
    eng::ScrollView* list = lists_[i].get();
    // Lines up the top of the content with the top of the view: content 900 high in a view of 300
    // needs an offset of -600.
    list->setContentOffset({0, -(list->contentSize().height - list->viewSize().height)},
                           kListScrollSeconds);
    list->setPosition(kListShown);
    // With no selection, every thumbnail of the new list can be tapped, including the item already
    // worn.
    selected_ = 0;
    break;
  }
}

void Makeup::checkCompletion() {
  for (bool done : done_) {
    if (!done)
      return;
  }
  // The background's opacity records whether the celebration has run, so the particles and the
  // panel start once, although this check follows each handled touch end.
  if (background_->opacity() == kUnfinishedOpacity) {
    if (completion_)
      completion_->resetSystem();
    background_->setOpacity(kCompletedOpacity);
    if (panel_)
      panel_->penal_open();
  }
  eng::SettingsStore& store = eng::engine().settings();
  store.setInt(keys::levelOpen(kNextLevel), 1);
  store.flush();
}

// --- colour and sounds ---

void Makeup::valueChangedCallback(eng::Control* sender, eng::Control::Event) {
  const eng::Slider* slider = dynamic_cast<eng::Slider*>(sender);
  if (!slider)
    return;
  const float v = slider->value();
  colourPanel_->setScale(1);
  const int k = current_ + 1;
  MakeUpItemColor[k] = v;
  // The slider value is a fraction of a full turn: 0 keeps the item's own colours and 0.5 turns
  // the hue by half of kFullTurn.
  if (SpriteWithHue* item = items_[k - 1].get())
    item->setHue(static_cast<float>(static_cast<double>(v) * kFullTurn));
}

// Praise requested while the lock is held is dropped, not queued, so quick choices do not pile up
// voices.
void Makeup::randomSound() {
  if (praiseLock_)
    return;
  praiseLock_ = true;
  unschedule(kSoundFlagKey);
  scheduleOnce([this](float) { setSoundFlag(); }, kPraiseLockSeconds, kSoundFlagKey);
  const uint32_t r = eng::engine().random().next();
  // The remainder runs from 0 to kPraiseCount - 1, and adding 1 matches file numbers that start at
  // 1.
  playSound(numbered(sounds::kPraise, static_cast<int>(r % sounds::kPraiseCount) + 1));
}

void Makeup::setSoundFlag() {
  praiseLock_ = false;
}

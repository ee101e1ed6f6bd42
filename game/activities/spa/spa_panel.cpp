// The spa's tool strip: page turns, which tools are available, picking a tool up and putting
// it back when the finger lifts.

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/activities/spa/spa_drag.h"
#include "game/activities/spa/spa_view.h"

using namespace spa;

namespace {

// Tool icons, resting tools and panel slices are tested in their page's own coordinates, so an
// icon of a page not shown still contains its page-local point; only its opacity keeps it
// from being picked.
bool contains(const eng::Node* node, eng::Vec2 p) {
  if (!node)
    return false;
  const eng::Rect box = node->boundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

bool idle(const eng::Node* node) {
  return node && node->numberOfRunningActions() == 0;
}

// Which icons a page makes available (0 ends the list).
struct PageInfo {
  int icons[2];
  bool facePage;  // pages with a mask: snapshot redrawn, mask shown
};
constexpr PageInfo kPageInfo[kLastPage + 1] = {
    {{1, 2}, true},  {{3, 4}, true},   {{5, 6}, true},
    {{7, 8}, false}, {{9, 10}, false}, {{11, 0}, false},
};

}  // namespace

void spa_View::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  eng::Touch* touch = lastTouch(touches);
  if (!touch)
    return;
  const eng::Vec2 p = touchLocation(touch);
  // A new drag starts a fresh stroke: no line of mask joins it to the last drag.
  previousStroke_ = p;

  if (contains(nextArrow_.get(), p) && idle(strip_.get()) && nextArrow_->opacity() == kAvailable) {
    turnPage(+1);
    return;
  }
  if (contains(previousArrow_.get(), p) && idle(strip_.get()) &&
      previousArrow_->opacity() == kAvailable) {
    turnPage(-1);
    return;
  }
  if (pickUp(p))
    return;
  scanIcons(p);
}

bool spa_View::pickUp(eng::Vec2 p) {
  struct Slice {
    eng::Sprite* panel;
    eng::Sprite* hand;
    int value;
  };
  const Slice slices[] = {{sliceA_.get(), cucumberAHand_.get(), kCucumberA},
                          {sliceB_.get(), inHand_[kCucumberTray - 1].get(), kCucumberB}};
  for (const Slice& s : slices) {
    if (contains(s.panel, p) && s.panel->isVisible() && s.panel->opacity() == kAvailable) {
      helper_class::Tap_sound();
      selected_ = s.value;
      s.panel->setVisible(false);
      s.hand->setPosition(p);
      return true;
    }
  }
  for (int t : {1, 3, 5}) {
    eng::Sprite* hand = inHand_[t - 1].get();
    if (contains(hand, p) && idle(strip_.get()) && hand->opacity() == kAvailable) {
      helper_class::Tap_sound();
      mask_->setTexture(std::string(tool(t).mask));
      selected_ = t;
      return true;
    }
  }
  return false;
}

void spa_View::scanIcons(eng::Vec2 p) {
  // Every icon is tried; a later hit replaces an earlier one.
  for (int t = 1; t <= kToolCount; ++t) {
    eng::Sprite* icon = icons_[t - 1].get();
    if (!contains(icon, p) || !idle(icon) || icon->opacity() != kAvailable)
      continue;
    selected_ = t;
    helper_class::Tap_sound();
    if (sparkle_)
      sparkle_->setPosition(mask_->position());
    if (isMaskTool(t))
      mask_->setTexture(std::string(tool(t).mask));
    else if (isShowerTool(t))
      eng::engine().audio().playEffect(kShowerSound, true, 1.0f, 0.0f, 1.0f);
    else if (t == kCucumberTray)
      resetCucumbers();
  }
}

void spa_View::resetCucumbers() {
  sendOff(inHand_[kCucumberTray - 1].get());
  sendOff(cucumberAHand_.get());
  leftEyeTarget_ = kLeftEyeTarget;
  rightEyeTarget_ = kRightEyeTarget;
  sliceA_->setVisible(true);
  sliceB_->setVisible(true);
  cucumbersPlaced_ = 0;
}

void spa_View::turnPage(int direction) {
  page_ += direction;
  helper_class::Tap_sound();
  resetView();
  eng::Sprite* pressed = direction > 0 ? nextArrow_.get() : previousArrow_.get();
  eng::Sprite* other = direction > 0 ? previousArrow_.get() : nextArrow_.get();
  other->setOpacity(kAvailable);
  pressed->runAction(eng::Sequence::create({
      eng::ScaleTo::create(kArrowPulseSeconds, kArrowPulseScale),
      eng::ScaleTo::create(kArrowPulseSeconds, 1.0f),
  }));
  const float x = strip_->position().x - static_cast<float>(direction) * kPageWidth;
  strip_->runAction(eng::MoveTo::create(kPageTurnSeconds, {x, 0}));
  if (page_ == (direction > 0 ? kLastPage : 0))
    pressed->setOpacity(kArrowDimmed);
  layer_opacity();
}

void spa_View::resetView() {
  cucumbersPlaced_ = 0;
  leftEyeTarget_ = kLeftEyeTarget;
  rightEyeTarget_ = kRightEyeTarget;
  sendOff(inHand_[kCucumberTray - 1].get());
  sendOff(cucumberAHand_.get());
  mask_->setOpacity(kAvailable);
  mask_->setTag(kTagNotApplied);
}

void spa_View::layer_opacity() {
  for (auto& icon : icons_)
    icon->setOpacity(kUnavailable);
  for (auto& point : coveragePoints_) {
    point->setTag(kTagNotCovered);
    point->setOpacity(kAvailable);
  }
  for (int t : {1, 3, 5})
    inHand_[t - 1]->setOpacity(kUnavailable);
  sliceA_->setVisible(false);
  sliceB_->setVisible(false);
  inHand_[7 - 1]->stopAllActions();
  cucumberAHand_->stopAllActions();
  mask_->setOpacity(0);

  if (page_ < 0 || page_ > kLastPage)
    return;
  const PageInfo& info = kPageInfo[page_];
  if (info.facePage) {
    for (int t : info.icons)
      icons_[t - 1]->setOpacity(kAvailable);
    // The mask tool of the page also rests in the panel.
    inHand_[info.icons[0] - 1]->setOpacity(kAvailable);
    coverage_ = 0;
    resetTexture();
    mask_->setOpacity(kAvailable);
    return;
  }
  clearSnapshot();
  for (int t : info.icons)
    if (t > 0)
      icons_[t - 1]->setOpacity(kAvailable);
  if (page_ == tool(kCucumberTray).page) {
    sliceA_->setVisible(true);
    sliceB_->setVisible(true);
  }
}

void spa_View::onTouchesEnded(const std::vector<eng::Touch*>&, eng::TouchEvent&) {
  putDown();
}

void spa_View::putDown() {
  eng::AudioEngine& audio = eng::engine().audio();
  const int t = selected_;
  if (t == kNoTool || t == kCucumberTray)
    return;
  if (isMaskTool(t) || t == kEyeTool) {
    inHand_[t - 1]->setPosition(tool(t).rest);
    audio.stopAllEffects();
  } else if (isShowerTool(t)) {
    sendOff(inHand_[t - 1].get());
    icons_[t - 1]->setVisible(true);
    sendOff(shower_.get());
    audio.stopAllEffects();
  } else if (t == 7 || t == 8) {
    sendOff(inHand_[t - 1].get());
    icons_[t - 1]->setVisible(true);
    audio.stopAllEffects();
  } else if (t == 11) {
    sendOff(inHand_[t - 1].get());
    sendOff(steam_.get());
    icons_[t - 1]->setVisible(true);
  } else if (t == kCucumberA || t == kCucumberB) {
    const bool a = t == kCucumberA;
    eng::Sprite* hand = a ? cucumberAHand_.get() : inHand_[kCucumberTray - 1].get();
    eng::Sprite* slice = a ? sliceA_.get() : sliceB_.get();
    hand->stopAllActions();
    hand->runAction(eng::Sequence::create({
        eng::MoveTo::create(kReturnSeconds, a ? kCucumberAPanel : kCucumberBPanel),
        eng::CallFunc::create([hand] { hand->setPosition(offScreen()); }),
    }));
    slice->stopAllActions();
    slice->runAction(
        eng::Sequence::create({eng::DelayTime::create(kReturnSeconds), eng::Show::create()}));
    setToucheOff(kReturnSeconds);
  } else {
    return;
  }
  selected_ = kNoTool;
}

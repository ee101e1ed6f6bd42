// The dress-up scene's rules: category buttons, choosing an item, putting it on, colouring,
// praise sounds and completion.

#include <cmath>
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/activities/dressup/dressup.h"
#include "game/app/settings_keys.h"

using namespace dressup;

namespace {

// The name is built in a 64-byte buffer; snprintf cuts off a longer name instead of writing past
// the end.
std::string wornImage(int n, int j) {
  char name[64];
  std::snprintf(name, sizeof name, files::kWorn, n, j);
  return name;
}

// Shrinks or grows to kPulseScale and returns to 1, so a node pulsed this way ends at scale 1
// whatever scale it had before.
eng::Ref<eng::FiniteTimeAction> pulse() {
  return eng::Sequence::create({
      eng::ScaleTo::create(kPulseSeconds, kPulseScale),
      eng::ScaleTo::create(kPulseSeconds, 1.0f),
  });
}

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

void Dressup::onTouchesMoved(const std::vector<eng::Touch*>&, eng::TouchEvent&) {}

void Dressup::onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = lastTouch(touches);
  if (!touch)
    return;
  const eng::Vec2 point = touchLocation(touch);
  if (distance(point, touchDown_) >= kTapDistance)
    return;  // a drag scrolls the list and never chooses
  // Takes the raw location because thumbnailAt converts it into panel and list space itself, while
  // `point` is kept for placing the flying copy in this scene.
  const int j = thumbnailAt(touch->location());
  if (j == 0)
    return;
  if (eng::Sprite* thumb = thumbnail(category(), j))
    thumb->runAction(pulse());
  if (j == kNone)
    emptyCategory();
  else
    chooseItem(j, point);
}

// Returns the category number counted from 1, or 0 when no button is hit. Boxes are compared in
// the tool panel's space, buttons without a size are skipped, and the lowest number wins where two
// overlap.
int Dressup::buttonAt(eng::Vec2 point) const {
  const eng::Vec2 local = toolPanel_->convertToNodeSpace(point);
  for (int n = 1; n <= kCategoryCount; ++n) {
    const eng::Rect box = buttons_[n - 1]->boundingBox();
    if (box.size.width > 0 && box.size.height > 0 && box.containsPoint(local))
      return n;
  }
  return 0;
}

void Dressup::switchCategory(int n) {
  buttons_[n - 1]->runAction(pulse());
  // Must run while current_ still names the old category. When the same button is tapped again,
  // the list is moved out here and shown again below within the same call.
  if (eng::ScrollView* list = lists_[current_].get())
    list->setPosition(kListOut);
  // Changed before the slider is set: valueChangedCallback stores the value under the current
  // category, so the old one would otherwise receive the new one's colour.
  current_ = n - 1;
  // With nothing selected, thumbnailAt skips no thumbnail, so even the item already worn can be
  // tapped again.
  selected_ = 0;
  setSliderValue(DressUpItemColor[n]);
  if (eng::ScrollView* list = lists_[current_].get()) {
    // The offset that shows the top end: content 1000 high in a view 570 high gives -430.
    const float top = -(list->contentSize().height - list->viewSize().height);
    list->setContentOffset({0, top}, kListScrollSeconds);
    list->setPosition(kListShown);
  }
}

int Dressup::thumbnailAt(eng::Vec2 point) const {
  eng::ScrollView* list = lists_[current_].get();
  if (!list)
    return 0;
  // The visible window of the list in the thumbnail panel's space. Without this test, thumbnails
  // scrolled out of view could still be hit.
  const eng::Rect frame{list->position().x, list->position().y, list->viewSize().width,
                        list->viewSize().height};
  if (!frame.containsPoint(thumbPanel_->convertToNodeSpace(point)))
    return 0;
  const eng::Vec2 inList = list->convertToNodeSpace(point);
  const eng::Vec2 offset = list->contentOffset();
  // Undoes the scrolling: with an offset of -430, a touch at y 100 in the list lies at y 530 in
  // the content, where the thumbnails' boxes are.
  const eng::Vec2 p{inList.x - offset.x, inList.y - offset.y};
  for (int j = 1; j <= itemCount_[current_]; ++j) {
    if (j == selected_)
      continue;  // the item already chosen does nothing
    const eng::Sprite* thumb = thumbs_[current_][j - 1].get();
    if (thumb && thumb->boundingBox().containsPoint(p))
      return j;
  }
  return 0;
}

void Dressup::emptyCategory() {
  // Shown empty at once; the global keeps the item for the next visit and it does not count.
  selected_ = 0;
  // Only the picture changes. A done_ flag set earlier by an item of this category stays set.
  wear(category(), 0);
  setSliderValue(0);
}

// Records the choice at once but leaves the wearing to item_move, which runs from a timer after
// kItemMoveDelaySeconds. If the copy's image cannot be created, only the flight is dropped and the
// item is still put on.
void Dressup::chooseItem(int j, eng::Vec2 point) {
  const int n = category();
  selected_ = j;
  *layer(n).itemNumber = j;

  // A copy flies from the finger onto the figure and is parked when it lands.
  eng::Ref<eng::Sprite> copy = eng::Sprite::create(wornImage(n, j));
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

  // Cancelling first restarts the delay, so a single item_move is pending and it uses the latest
  // selected_.
  unschedule(kItemMoveKey);
  scheduleOnce([this](float) { item_move(); }, kItemMoveDelaySeconds, kItemMoveKey);
  set_touch_off();
  unschedule(kTouchOnKey);
  scheduleOnce([this](float) { set_touch_on(); }, kTouchOffSeconds, kTouchOnKey);
}

// --- putting an item on ---

void Dressup::item_move() {
  // Category and item are read when the timer fires, not captured when the thumbnail was tapped.
  const int n = category();
  const int j = selected_;
  // Set before checkCompletion below, so that the last missing category counts straight away.
  done_[n - 1] = true;
  playSound(sounds::kItemOn);
  if (burst_) {
    burst_->setPosition(kFigurePosition);
    burst_->resetSystem();
  }
  rendum_Sound();
  // Only a new dress changes the shoes' depth; putting on other shoes keeps the order the last
  // dress set.
  if (n == kDressLayer) {
    if (SpriteWithHue* shoes = itemLayer(kShoesLayer))
      character_->reorderChild(shoes, dressHidesShoes(j) ? kShoesBehindZ : kShoesInFrontZ);
  }
  wear(n, j);
  setSliderValue(0);  // a new item starts in its own colours
  checkCompletion();
}

void Dressup::checkCompletion() {
  for (bool done : done_)
    if (!done)
      return;
  // The background's opacity doubles as the "already completed" flag: it leaves kUnfinishedOpacity
  // below, so later items stop here.
  if (!background_ || background_->opacity() != kUnfinishedOpacity)
    return;  // once per visit
  if (completion_)
    completion_->resetSystem();
  background_->setOpacity(kCompletedOpacity);
  if (panel_)
    panel_->penal_open();
  eng::SettingsStore& store = eng::engine().settings();
  store.setInt(keys::levelOpen(4), 1);
  store.flush();
}

void Dressup::wear(int n, int j) {
  if (SpriteWithHue* l = itemLayer(n))
    l->setTexture(wornImage(n, j));
}

// --- colour ---

void Dressup::setSliderValue(float value) {
  // Going through the slider lets valueChangedCallback update the stored colour and the hue
  // together. Without a slider, neither changes.
  if (slider_)
    slider_->setValue(value);
}

void Dressup::valueChangedCallback(eng::Control* sender, eng::Control::Event) {
  auto* slider = dynamic_cast<eng::Slider*>(sender);
  if (!slider)
    return;
  const int n = category();
  const float v = slider->value();
  DressUpItemColor[n] = v;
  // The slider value is a fraction of a full turn, so 0.5 rotates the hue by half of kFullTurn.
  if (SpriteWithHue* l = itemLayer(n))
    l->setHue(static_cast<float>(static_cast<double>(v) * kFullTurn));
  if (colourPanel_)
    colourPanel_->setScale(1);
}

// --- sounds ---

void Dressup::rendum_Sound() {
  // Requests made during the lock are dropped, not queued; sound_true ends the lock after
  // kPraiseLockSeconds.
  if (praiseLock_)
    return;
  praiseLock_ = true;
  scheduleOnce([this](float) { sound_true(); }, kPraiseLockSeconds, kSoundTrueKey);
  char name[32];
  const uint32_t r = eng::engine().random().next();
  // The remainder runs from 0 to kPraiseCount - 1, and adding 1 matches file numbers that start at
  // 1.
  std::snprintf(name, sizeof name, sounds::kPraise, static_cast<int>(r % sounds::kPraiseCount) + 1);
  playSound(name);
}

void Dressup::sound_true() {
  praiseLock_ = false;
}

void Dressup::playSound(const std::string& name) {
  eng::engine().audio().playEffect(name, false, 1.0f, 0.0f, 1.0f);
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

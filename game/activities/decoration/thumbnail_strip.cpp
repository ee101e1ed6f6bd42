/*
 * Builds a strip of thumbnails with category buttons and page arrows, and turns a touch into a
 * chosen category and item. The thumbnails all exist from build on; scale 1 shows one and scale 0
 * puts it away, so switching category or page only rescales them. The fields current_ and
 * selected_ and the arrows' opacity follow what is on show, while done_ gathers the categories
 * chosen from. build has to come before touch, because it creates the sprites that touch tests.
 */
#include "game/activities/decoration/thumbnail_strip.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "game/common/helper_class.h"

namespace decoration {

namespace {

constexpr const char* kLogTag = "ThumbnailStrip";

// A layout with more categories or items than there are slots keeps what fits and says so.
StripLayout checked(StripLayout layout) {
  if (layout.categories.size() > static_cast<std::size_t>(kMaxCategories)) {
    eng::logf(kLogTag, "%zu categories, only %d kept", layout.categories.size(), kMaxCategories);
    layout.categories = layout.categories.first(kMaxCategories);
  }
  // Bad item counts are only logged here; the layout keeps them and itemCount clamps them on every
  // use.
  for (const StripCategory& c : layout.categories)
    if (c.items < 0 || c.items > kMaxItems)
      eng::logf(kLogTag, "a category of %d items: only 0..%d are shown", c.items, kMaxItems);
  return layout;
}

}  // namespace

ThumbnailStrip::ThumbnailStrip(const StripLayout& layout) : layout_(checked(layout)) {}

// Categories count from 1. One outside the layout has 0 items, so loops over its items do nothing.
int ThumbnailStrip::itemCount(int c) const {
  if (c < 1 || c > categoryCount())
    return 0;
  return std::clamp(layout_.categories[c - 1].items, 0, kMaxItems);
}

eng::Vec2 ThumbnailStrip::thumbnailPosition(int k) const {
  // Each page starts again at the first slot. In the box layout item 3 is at x = 101 + 110 * 2 =
  // 321, and item kPageSize + 1 is back at 101.
  const int slot = (k - 1) % kPageSize;
  return {layout_.firstThumbnailX + layout_.thumbnailStepX * static_cast<float>(slot),
          layout_.thumbnailY};
}

void ThumbnailStrip::build(eng::Node* layer) {
  thumbStrip_ = spriteOrEmpty(kStripImage);
  thumbStrip_->setPosition(layout_.thumbnailStrip);
  layer->addChild(thumbStrip_, 0);

  for (int c = 1; c <= categoryCount(); ++c) {
    for (int k = 1; k <= itemCount(c); ++k) {
      eng::Ref<eng::Sprite> thumb = spriteOrEmpty(numbered(layout_.thumbnailPattern, c, k));
      thumb->setPosition(thumbnailPosition(k));
      // Only the first category is on show; scale 0 also keeps the others from being hit.
      thumb->setScale(c == 1 ? 1.0f : 0.0f);
      layer->addChild(thumb, 0);
      thumbs_[c - 1][k - 1] = thumb;
    }
  }

  next_ = spriteOrEmpty(kNextArrowImage);
  next_->setPosition(layout_.nextArrow);
  next_->setVisible(false);
  layer->addChild(next_, 0);
  previous_ = spriteOrEmpty(kPreviousArrowImage);
  previous_->setPosition(layout_.previousArrow);
  previous_->setVisible(false);
  previous_->setOpacity(kArrowDim);
  layer->addChild(previous_, 0);

  categoryStrip_ = spriteOrEmpty(kStripImage);
  categoryStrip_->setPosition(layout_.categoryStrip);
  categoryStrip_->setVisible(true);
  layer->addChild(categoryStrip_, 0);

  for (int c = 1; c <= categoryCount(); ++c) {
    buttons_[c - 1] = spriteOrEmpty(numbered(layout_.buttonPattern, c));
    buttons_[c - 1]->setPosition(layout_.categories[c - 1].buttonPosition);
    layer->addChild(buttons_[c - 1], 0);
  }
}

// Opacity doubles as the enabled state: a dimmed arrow lets the touch go on to the buttons and
// thumbnails.
bool ThumbnailStrip::arrowTakes(GameLayer& layer, const eng::Sprite* arrow, eng::Vec2 point) const {
  return arrow && layer.hits(arrow, point) && arrow->isVisible() &&
         arrow->opacity() == kArrowBright;
}

std::optional<Choice> ThumbnailStrip::touch(GameLayer& layer, eng::Vec2 point) {
  if (arrowTakes(layer, next_.get(), point)) {
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(next_.get());
    turnPage(true);
    return std::nullopt;
  }
  if (arrowTakes(layer, previous_.get(), point)) {
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(previous_.get());
    turnPage(false);
    return std::nullopt;
  }

  for (int c = 1; c <= categoryCount(); ++c) {
    if (layer.hits(buttons_[c - 1].get(), point)) {
      // This changes current_ and resets selected_ while the loop runs, so the tests below already
      // work with the new category.
      switchCategory(c);
      layer.setToucheOff(kCategoryLockSeconds);
      // The same touch may still choose a thumbnail below.
    }
    for (int k = 1; k <= itemCount(c); ++k) {
      if (k == selected_)
        continue;  // the item already chosen does nothing
      eng::Sprite* thumb = thumbs_[c - 1][k - 1].get();
      // A thumbnail with an action still running is passed over, so quick taps do not pile up
      // effects on it.
      if (c != current_ || !thumb || thumb->numberOfRunningActions() > 0 ||
          !layer.hits(thumb, point))
        continue;
      helper_class::Tap_sound();
      helper_class::Scale_in_out_once(thumb);
      selected_ = k;
      // Set before returning, because applyChoice may ask allDone straight away. Switching
      // category leaves the flag set.
      done_[c - 1] = true;
      return Choice{c, k};
    }
  }
  return std::nullopt;
}

void ThumbnailStrip::scaleItems(int c, int first, int last, float scale) {
  for (int k = first; k <= std::min(last, itemCount(c)); ++k) {
    if (eng::Sprite* thumb = thumbs_[c - 1][k - 1].get()) {
      // A scale action still running would overwrite the scale set next.
      thumb->stopAllActions();
      thumb->setScale(scale);
    }
  }
}

// Treats everything after the first page as one second page. Going forward scales items
// 1..kPageSize to 0 and the rest to 1, then swaps the arrows' opacity so that only the one leading
// back responds.
void ThumbnailStrip::turnPage(bool next) {
  if (!next_ || !previous_)
    return;  // not built
  const int c = current_;
  scaleItems(c, 1, kPageSize, next ? 0.0f : 1.0f);
  scaleItems(c, kPageSize + 1, itemCount(c), next ? 1.0f : 0.0f);
  next_->setOpacity(next ? kArrowDim : kArrowBright);
  previous_->setOpacity(next ? kArrowBright : kArrowDim);
}

void ThumbnailStrip::switchCategory(int c) {
  if (c < 1 || c > categoryCount() || !next_ || !previous_)
    return;
  // No item is numbered -1, so after a switch every item can be chosen, including the one picked
  // before.
  selected_ = -1;
  helper_class::Tap_sound();
  helper_class::Scale_in_out_once(buttons_[c - 1].get());
  current_ = c;
  for (int other = 1; other <= categoryCount(); ++other)
    scaleItems(other, 1, itemCount(other), 0.0f);
  scaleItems(c, 1, itemCount(c), 1.0f);
  next_->setVisible(false);
  previous_->setVisible(false);
  previous_->setOpacity(kArrowDim);
  next_->setOpacity(kArrowBright);
  if (isPaged(c)) {
    // Opens on page 1, whatever page was shown when it was left.
    scaleItems(c, kPageSize + 1, itemCount(c), 0.0f);
    next_->setVisible(true);
    previous_->setVisible(true);
  }
}

bool ThumbnailStrip::allDone() const {
  for (int c = 1; c <= categoryCount(); ++c)
    if (!done_[c - 1])
      return false;
  return true;
}

void ThumbnailStrip::addInterfaceNodes(std::vector<photo::InterfaceNode>& nodes) const {
  for (int c = 1; c <= categoryCount(); ++c)
    for (int k = 1; k <= itemCount(c); ++k)
      nodes.push_back({thumbs_[c - 1][k - 1].get()});
  for (int c = 1; c <= categoryCount(); ++c)
    nodes.push_back({buttons_[c - 1].get()});
  nodes.push_back({thumbStrip_.get()});
  nodes.push_back({categoryStrip_.get()});
  // The arrows are listed with kScaleZero, while the other strip nodes take the default way of
  // leaving.
  nodes.push_back({next_.get(), photo::Leave::kScaleZero});
  nodes.push_back({previous_.get(), photo::Leave::kScaleZero});
}

}  // namespace decoration

#pragma once
// The thumbnail strip both decoration scenes choose from: a row of category buttons, a row of
// thumbnails for the current category (five to a page, with arrows for a category that has a
// second page), the selected-item rule and the per-visit "category done" flags. The two scenes
// differ only in the StripLayout they pass; what a choice does to the scene is theirs.
//
// The strip's nodes are children of the scene layer itself (z 0, in build order), so they
// draw, hit-test and leave the photo exactly as the scene's own nodes do.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/sprite.h"
#include "game/activities/photo/scene_photo.h"
#include "game/app/scene_assets.h"
#include "game/app/scene_skeleton.h"

namespace decoration {

inline constexpr int kMaxCategories = 6;
inline constexpr int kMaxItems = 15;  // thumbnail slots per category
inline constexpr int kPageSize = 5;   // thumbnails on one page; items 6.. are the second page

// Arrow opacities: a dim arrow (150) does not react.
inline constexpr uint8_t kArrowBright = 255;
inline constexpr uint8_t kArrowDim = 150;
// Touches off after a category switch, seconds.
inline constexpr float kCategoryLockSeconds = 0.4f;

inline constexpr const char* kStripImage = "TD_Sub_Panel.png";
inline constexpr const char* kNextArrowImage = "TD_Next.png";
inline constexpr const char* kPreviousArrowImage = "TD_Previous.png";

struct StripCategory {
  int items;                 // thumbnails 1..items; more than kPageSize means two pages
  eng::Vec2 buttonPosition;  // the category button
};

struct StripLayout {
  const char* thumbnailPattern;  // "%d" category, "%d" item
  const char* buttonPattern;     // "%d" category
  std::span<const StripCategory> categories;
  eng::Vec2 thumbnailStrip;  // where the thumbnails' backing strip sits
  float thumbnailY;
  float firstThumbnailX;  // slot 1 of a page
  float thumbnailStepX;   // from one slot to the next
  eng::Vec2 nextArrow;
  eng::Vec2 previousArrow;
  eng::Vec2 categoryStrip;  // the buttons' backing strip
};

// A thumbnail that was chosen by a touch (the strip has already given the feedback).
struct Choice {
  int category;  // 1-based
  int item;      // 1-based
};

class ThumbnailStrip {
 public:
  explicit ThumbnailStrip(const StripLayout& layout);

  // Whether category c has a second page.
  bool isPaged(int c) const { return itemCount(c) > kPageSize; }
  int itemCount(int c) const;
  int categoryCount() const { return static_cast<int>(layout_.categories.size()); }
  // Where thumbnail (c, k) sits: pages share the same five slots.
  eng::Vec2 thumbnailPosition(int k) const;

  // Current category := 1 (the scene does this early in its build).
  void resetCategory() { current_ = 1; }
  // Adds, in this order: thumbnail strip, thumbnails (category 1 at scale 1, the rest at 0),
  // hidden page arrows (previous one dim), category strip, category buttons.
  void build(eng::Node* layer);

  // The strip's part of a touch that the scene lets through (layer space):
  //  1. a bright, visible arrow turns the page and ends the touch;
  //  2. for each category: its button switches to it (and locks touches for 0.4 s), then a
  //     thumbnail of it that is shown, idle, not the selected one and of the current
  //     category is chosen: tap sound, pulse, selected item, done flag.
  // Returns the choice, which the scene applies.
  std::optional<Choice> touch(GameLayer& layer, eng::Vec2 point);

  // Shows page 2 (items 6..count) or page 1 of the current category; `next` is which arrow.
  void turnPage(bool next);
  // What a category button does (without the touch lock).
  void switchCategory(int c);

  bool allDone() const;
  int currentCategory() const { return current_; }
  int selectedItem() const { return selected_; }
  bool categoryDone(int c) const { return done_[c - 1]; }

  // The strip's nodes to leave out of a photo: thumbnails, buttons and both strips made
  // invisible, the arrows scaled to 0.
  void addInterfaceNodes(std::vector<photo::InterfaceNode>& nodes) const;

  eng::Sprite* thumbnail(int c, int k) const { return thumbs_[c - 1][k - 1].get(); }
  eng::Sprite* categoryButton(int c) const { return buttons_[c - 1].get(); }
  eng::Sprite* nextArrow() const { return next_.get(); }
  eng::Sprite* previousArrow() const { return previous_.get(); }
  eng::Sprite* thumbnailStrip() const { return thumbStrip_.get(); }
  eng::Sprite* categoryStrip() const { return categoryStrip_.get(); }

 private:
  bool arrowTakes(GameLayer& layer, const eng::Sprite* arrow, eng::Vec2 point) const;
  // Items first..last of the current category stop and go to `scale`.
  void scaleItems(int c, int first, int last, float scale);

  StripLayout layout_;
  std::array<std::array<eng::Ref<eng::Sprite>, kMaxItems>, kMaxCategories> thumbs_;
  std::array<eng::Ref<eng::Sprite>, kMaxCategories> buttons_;
  eng::Ref<eng::Sprite> next_, previous_, thumbStrip_, categoryStrip_;
  int current_ = 1;
  int selected_ = 0;  // 0 at build, -1 after a category switch
  std::array<bool, kMaxCategories> done_{};
};

using scene_assets::numbered;
// A sprite from a file, or an empty one that draws nothing when the file is missing.
inline eng::Ref<eng::Sprite> spriteOrEmpty(const std::string& file) {
  return scene_assets::sprite(file);
}

}  // namespace decoration

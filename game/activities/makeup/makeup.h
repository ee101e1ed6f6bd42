#pragma once
// The makeup activity, level 2: nine categories of makeup and accessories put on a girl one
// category at a time from a sliding thumbnail list, each chosen item recoloured with a slider.
// An item chosen in every category unlocks level 3. The choices live in the makeup globals,
// so a later visit (and the dress-up scene) shows them again.
//
// The items scene (game/common/items_scene.h) with the makeup's tables; what only this scene has
// are the pages of category buttons with their arrows and the glow on the current button.
// Sources: makeup.cpp (tables, build), makeup_touch.cpp (paging, choosing, switching).

#include <array>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "game/activities/makeup/makeup_layout.h"
#include "game/common/activity_hint.h"
#include "game/common/items_scene.h"

class Makeup : public ItemsScene {
 public:
  static constexpr Place kPlace = Place::Activity;
  static constexpr int kCategoryCount = makeup::kCategoryCount;
  static constexpr int kItemCount = makeup::kItemCount;

  Makeup();
  static eng::Ref<eng::Scene> createScene();

  // At the end of every page slide: the shown page's buttons become tappable and the glow
  // comes back when the current category's button is among them.
  void setLayerEnabled();
  // A praise vocal, at most one per five seconds.
  void randomSound() { praise(); }
  void setSoundFlag() { unlockPraise(); }

  // --- state, for tests and tools (k = 1..9, j = 1..10) ---
  int pageIndex() const { return page_; }

  eng::Node* girlLayer() const { return figureLayer(); }
  eng::Node* pageStrip() const { return strip_.get(); }
  eng::Node* buttonPage(int p) const { return pages_[p].get(); }
  eng::Sprite* nextArrow() const { return next_.get(); }
  eng::Sprite* previousArrow() const { return previous_.get(); }
  eng::ParticleSystem* selectionGlow() const { return glow_.get(); }

  // What the hint shows next: the first category without an item, reached by the page arrows,
  // its button, then a thumbnail of its list; once finished, the way to the map.
  std::optional<ActivityHint::Hint> nextHint() const;

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;

  void buildBackdrop() override;
  void buildButtonHolder() override;
  void holdButton(int k, eng::Ref<eng::Sprite> button) override;
  void buildAfterBurst() override;
  void finishBuild() override;
  std::string itemOnSound() override;

 private:
  // One page to the right (+1) or left (-1) when `arrow` is hit and usable; true if it turned.
  bool turnPage(eng::Sprite* arrow, eng::Sprite* other, int direction, eng::Vec2 point);
  void chooseItem(int j);
  void switchCategory(eng::Vec2 point);

  eng::Ref<eng::ParticleSystem> blink_, glow_;
  eng::Ref<eng::Layer> strip_;
  std::array<eng::Ref<eng::Layer>, makeup::kPageCount> pages_;
  eng::Ref<eng::Sprite> next_, previous_;
  eng::Ref<eng::Sprite> toolPanel_;
  int page_ = 0;
};

#pragma once
// The dress-up activity, level 3: the girl made up in level 2, full-length, dressed from four
// categories (dress, bag, goggles, shoes), each item recoloured with a slider. An item flies
// from its thumbnail onto the figure; one item in every category unlocks level 4. Leaving the
// finished scene through the settings panel's level-map button saves its photo.
//
// The items scene (game/common/items_scene.h) with the dress-up's tables; what only this scene
// has are the buttons on a sliding tool panel, the flying item with every listener off while it
// flies, the shoes behind the two long dresses and the photo. Sources: dressup.cpp (tables,
// build, photo), dressup_touch.cpp (category buttons, choosing, item_move).

#include "engine/render/sprite.h"
#include "game/activities/dressup/dressup_layout.h"
#include "game/common/activity_hint.h"
#include "game/common/items_scene.h"

class Dressup : public ItemsScene, public PhotoScene {
 public:
  static constexpr Place kPlace = Place::Activity;
  static constexpr int kLayerCount = dressup::kLayerCount;
  static constexpr int kCategoryCount = dressup::kCategoryCount;
  static constexpr int kItemCount = dressup::kItemCount;

  Dressup();
  static eng::Ref<eng::Scene> createScene();
  void onExit() override;

  // Puts the chosen item on (0.5 s after the choice): effects, the shoes rule, completion.
  void item_move();
  // A praise vocal, at most one per five seconds.
  void rendum_Sound() { praise(); }
  void sound_true() { unlockPraise(); }
  // Every listener of the running scene off / on (the whole event dispatch).
  void set_touch_off();
  void set_touch_on();
  // Saves "Dressup_Photo.png": the figure without the panels, the background and the effects.
  void Take_Photo() override;

  eng::Sprite* background() const override { return ItemsScene::background(); }
  eng::Node* characterLayer() const { return figureLayer(); }
  eng::Sprite* toolPanel() const { return toolPanel_.get(); }

  // What the hint shows next: the first category without an item, its button, then a thumbnail
  // of its list; once finished, the way to the map.
  std::optional<ActivityHint::Hint> nextHint() const;

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;

  void buildButtonHolder() override;
  void holdButton(int k, eng::Ref<eng::Sprite> button) override;
  std::string itemOnSound() override { return dressup::sounds::kItemOn; }
  void dressing(int k, int j) override;
  void finishBuild() override;

 private:
  // The category whose button is under `point` (world space), 0 for none.
  int buttonAt(eng::Vec2 point) const;
  void switchCategory(int n);
  void chooseItem(int j, eng::Vec2 point);

  eng::Ref<eng::Sprite> toolPanel_;
  bool touchesOff_ = false;
};

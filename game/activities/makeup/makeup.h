#pragma once
// The makeup activity, level 2: nine categories of makeup and accessories put on a girl one
// category at a time from a sliding thumbnail list, each chosen item recoloured with a slider.
// An item chosen in every category unlocks level 3. The choices live in the makeup globals,
// so a later visit (and the dress-up scene) shows them again.
//
// The scene's sources: makeup.cpp (build), makeup_touch.cpp (paging, choosing, colouring,
// sounds, completion).

#include <array>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "game/activities/makeup/makeup_layout.h"
#include "game/app/scene_skeleton.h"
#include "game/common/setting_panel.h"
#include "game/common/sprite_with_hue.h"

class Makeup : public GameLayer {
 public:
  static constexpr Place kPlace = Place::Activity;
  static constexpr int kCategoryCount = makeup::kCategoryCount;
  static constexpr int kItemCount = makeup::kItemCount;

  static eng::Ref<eng::Scene> createScene();
  bool init() override;

  // At the end of every page slide: the shown page's buttons become tappable and the glow
  // comes back when the current category's button is among them.
  void setLayerEnabled();
  // The slider moved (by the finger or by the code): recolours the current category's item.
  void valueChangedCallback(eng::Control* sender, eng::Control::Event event);
  // A praise vocal, at most one per five seconds.
  void randomSound();
  void setSoundFlag();

  // --- state, for tests and tools (k = 1..9, j = 1..10) ---
  int pageIndex() const { return page_; }
  int currentCategory() const { return current_; }  // zero-based
  int selectedItem() const { return selected_; }
  bool categoryDone(int k) const { return done_[k - 1]; }
  bool praiseLocked() const { return praiseLock_; }
  eng::Vec2 touchDownPoint() const { return touchDown_; }

  SettingPanel* settingPanel() const { return panel_.get(); }
  eng::Sprite* background() const { return background_.get(); }
  eng::Node* girlLayer() const { return girl_.get(); }
  SpriteWithHue* itemLayer(int k) const { return items_[k - 1].get(); }
  eng::Node* pageStrip() const { return strip_.get(); }
  eng::Node* buttonPage(int p) const { return pages_[p].get(); }
  eng::Sprite* categoryButton(int k) const { return buttons_[k - 1].get(); }
  eng::Sprite* nextArrow() const { return next_.get(); }
  eng::Sprite* previousArrow() const { return previous_.get(); }
  eng::Sprite* thumbPanel() const { return thumbPanel_.get(); }
  eng::ScrollView* thumbnailList(int k) const { return lists_[k - 1].get(); }
  eng::Sprite* thumbnail(int k, int j) const { return thumbs_[k - 1][j - 1].get(); }
  eng::Sprite* colourPanel() const { return colourPanel_.get(); }
  eng::Slider* colourSlider() const { return slider_.get(); }
  eng::ParticleSystem* selectionGlow() const { return glow_.get(); }
  eng::ParticleSystem* itemBurst() const { return burst_.get(); }
  eng::ParticleSystem* completionEmitter() const { return completion_.get(); }

  // A fresh point with x and y each in 9000..9999, and whether a point lies there.
  static eng::Vec2 offScreen();
  static bool isOffScreen(eng::Vec2 p);

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;

 private:
  void buildPages();
  void buildGirl();
  void buildThumbnails();
  void buildCategory(int k);
  void buildColourPanel();

  // One page to the right (+1) or left (-1) when `arrow` is hit and usable; true if it turned.
  bool turnPage(eng::Sprite* arrow, eng::Sprite* other, int direction, eng::Vec2 point);
  // The thumbnail under `point` chosen, if the lifted finger tapped one (true when the tap
  // landed in the current list, chosen or not).
  bool tapThumbnail(eng::Vec2 point);
  void chooseItem(int j);
  void switchCategory(eng::Vec2 point);
  void checkCompletion();
  // The worn image of category k with item j on its item layer.
  void wear(int k, int j);
  void playSound(const std::string& name);

  eng::Ref<SettingPanel> panel_;
  eng::Ref<eng::Sprite> background_;
  eng::Ref<eng::ParticleSystem> blink_;
  eng::Ref<eng::Layer> strip_;
  std::array<eng::Ref<eng::Layer>, makeup::kPageCount> pages_;
  eng::Ref<eng::Sprite> next_, previous_;
  eng::Ref<eng::Layer> girl_;
  eng::Ref<eng::Sprite> girlWhitePart_, girlBody_;
  std::array<eng::Ref<SpriteWithHue>, kCategoryCount> items_;
  eng::Ref<eng::Sprite> toolPanel_;
  eng::Ref<eng::Sprite> thumbPanel_;
  std::array<eng::Ref<eng::Sprite>, kCategoryCount> buttons_;
  std::array<eng::Ref<eng::ScrollView>, kCategoryCount> lists_;
  std::array<std::array<eng::Ref<eng::Sprite>, kItemCount>, kCategoryCount> thumbs_;
  eng::Ref<eng::ParticleSystem> burst_, glow_, completion_;
  eng::Ref<eng::Sprite> colourPanel_;
  eng::Ref<eng::Slider> slider_;

  int page_ = 0;
  int current_ = 0;
  int selected_ = 0;
  std::array<bool, kCategoryCount> done_{};
  eng::Vec2 touchDown_;
  bool praiseLock_ = false;
};

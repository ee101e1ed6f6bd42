#pragma once
// The dress-up activity, level 3: the girl made up in level 2, full-length, dressed from four
// categories (dress, bag, goggles, shoes), each item recoloured with a slider. An item flies
// from its thumbnail onto the figure; one item in every category unlocks level 4. Leaving the
// finished scene through the settings panel's level-map button saves its photo.
//
// The scene's sources: dressup.cpp (build, photo), dressup_touch.cpp (category buttons,
// choosing, item_move, colouring, sounds, completion).

#include <array>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "game/activities/dressup/dressup_layout.h"
#include "game/app/scene_skeleton.h"
#include "game/common/setting_panel.h"
#include "game/common/sprite_with_hue.h"

class Dressup : public GameLayer, public PhotoScene {
 public:
  static constexpr Place kPlace = Place::Activity;
  static constexpr int kLayerCount = dressup::kLayerCount;
  static constexpr int kCategoryCount = dressup::kCategoryCount;
  static constexpr int kItemCount = dressup::kItemCount;

  static eng::Ref<eng::Scene> createScene();
  bool init() override;
  void onExit() override;

  // Puts the chosen item on (0.5 s after the choice): effects, the shoes rule, completion.
  void item_move();
  // The slider moved (by the finger or by the code): recolours the current category's layer.
  void valueChangedCallback(eng::Control* sender, eng::Control::Event event);
  // A praise vocal, at most one per five seconds.
  void rendum_Sound();
  void sound_true();
  // Every listener of the running scene off / on (the whole event dispatch).
  void set_touch_off();
  void set_touch_on();
  // Saves "Dressup_Photo.png": the figure without the panels, the background and the effects.
  void Take_Photo() override;

  // --- state, for tests and tools (n = 1..13 for layers, 1..4 for categories; j = 1..10) ---
  int currentCategory() const { return current_; }  // zero-based
  int selectedItem() const { return selected_; }
  bool categoryDone(int n) const { return done_[n - 1]; }
  int itemCount(int n) const { return itemCount_[n - 1]; }
  bool praiseLocked() const { return praiseLock_; }
  eng::Vec2 touchDownPoint() const { return touchDown_; }

  SettingPanel* settingPanel() const { return panel_.get(); }
  eng::Sprite* background() const override { return background_.get(); }
  eng::Node* characterLayer() const { return character_.get(); }
  eng::Sprite* girlWhitePart() const { return girlWhitePart_.get(); }
  eng::Sprite* girlBody() const { return girlBody_.get(); }
  SpriteWithHue* itemLayer(int n) const { return layers_[n - 1].get(); }
  eng::Sprite* toolPanel() const { return toolPanel_.get(); }
  eng::Sprite* thumbPanel() const { return thumbPanel_.get(); }
  eng::Sprite* categoryButton(int n) const { return buttons_[n - 1].get(); }
  eng::ScrollView* thumbnailList(int n) const { return lists_[n - 1].get(); }
  eng::Sprite* thumbnail(int n, int j) const { return thumbs_[n - 1][j - 1].get(); }
  eng::Sprite* colourPanel() const { return colourPanel_.get(); }
  eng::Slider* colourSlider() const { return slider_.get(); }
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
  void buildCharacter();
  void buildPanels();
  void buildCategory(int n);
  void buildColourPanel();

  // The category whose button is under `point` (design space), 0 for none.
  int buttonAt(eng::Vec2 point) const;
  void switchCategory(int n);
  // The thumbnail of the current list under the lifted finger (0 for none).
  int thumbnailAt(eng::Vec2 point) const;
  void chooseItem(int j, eng::Vec2 point);
  void emptyCategory();
  void checkCompletion();
  // Layer n shows item j of its image set.
  void wear(int n, int j);
  void setSliderValue(float value);
  void playSound(const std::string& name);
  int category() const { return current_ + 1; }

  eng::Ref<SettingPanel> panel_;
  eng::Ref<eng::Sprite> background_;
  eng::Ref<eng::Layer> character_;
  eng::Ref<eng::Sprite> girlWhitePart_, girlBody_;
  std::array<eng::Ref<SpriteWithHue>, kLayerCount> layers_;
  eng::Ref<eng::Sprite> toolPanel_, thumbPanel_;
  std::array<eng::Ref<eng::Sprite>, kCategoryCount> buttons_;
  std::array<eng::Ref<eng::ScrollView>, kCategoryCount> lists_;
  std::array<std::array<eng::Ref<eng::Sprite>, dressup::kThumbnailSlots>, kCategoryCount> thumbs_;
  std::array<int, kCategoryCount> itemCount_{};
  eng::Ref<eng::Sprite> colourPanel_;
  eng::Ref<eng::Slider> slider_;
  eng::Ref<eng::ParticleSystem> burst_, completion_;

  int current_ = 0;
  int selected_ = 0;
  std::array<bool, kCategoryCount> done_{};
  eng::Vec2 touchDown_;
  bool praiseLock_ = false;
  bool touchesOff_ = false;
};

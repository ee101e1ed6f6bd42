#pragma once
// The in-activity settings panel: one settings button in the top-left corner that unfolds
// three more (back to the level map, music on / off, share a screenshot). The activity opens
// it by itself when the player has finished (`penal_open`), and the panel owns the back key
// of the activity scenes that have no keyboard listener of their own.
//
// Use: create it, add it to the activity layer at z 100 and move it so that its items
// (at kItemPosition in the panel) land in the corner, e.g. at (-320, 570). Scenes whose items
// unfold to the right call setLayoutMode(kUnfoldRight).

#include <string>

#include "engine/ui/menu.h"
#include "game/app/scene_skeleton.h"

// An activity layer that can save a photo of its finished look (dress-up, gift box, tree).
// The panel's level-map button looks for this interface on the panel's parent through a
// checked cast, so a panel under any other layer never calls into the wrong class.
class PhotoScene {
 public:
  virtual ~PhotoScene() = default;
  // Saves the photo of the scene as it looks now.
  virtual void Take_Photo() = 0;
  // The scene's background; opacity kCompletedOpacity marks a finished activity.
  virtual eng::Node* background() const = 0;

  static constexpr uint8_t kCompletedOpacity = 254;
};

class SettingPanel : public GameLayer {
 public:
  // Item tags.
  static constexpr int kSettingsTag = 101;
  static constexpr int kLevelMapTag = 102;
  static constexpr int kMusicTag = 103;
  static constexpr int kShareTag = 104;
  static constexpr int kItemCount = 4;

  // Where items 2..4 unfold to.
  static constexpr int kUnfoldDown = 1;
  static constexpr int kUnfoldRight = 2;

  static constexpr eng::Vec2 kItemPosition{388, 505};
  static constexpr const char* kItemImagePattern = "setting_%d.png";
  static constexpr const char* kMusicOnImage = "setting_3.png";
  static constexpr const char* kMusicOffImage = "Setting_3_off.png";
  static constexpr const char* kTapSound = "tap button.mp3";
  static constexpr const char* kScreenshotFile = "Saved_Image.png";

  // Seconds.
  static constexpr float kEnableAfterUnfold = 0.8f;
  static constexpr float kEnableAfterButton = 0.3f;
  static constexpr float kEnableAfterOpen = 0.5f;
  static constexpr float kNavigationDelay = 0.5f;
  static constexpr float kLevelButtonEffectDelay = 1.0f;
  static constexpr float kItemMoveStep = 0.1f;  // item i moves for i times this

  // Scheduler keys.
  static constexpr const char* kEnablePanelKey = "enablePanel";
  static constexpr const char* kNavigationKey = "navigationLevel";
  static constexpr const char* kLevelButtonEffectKey = "level_btn_effect";

  static eng::Ref<SettingPanel> create();
  bool init() override;

  // kUnfoldDown (the default) or kUnfoldRight.
  void setLayoutMode(int mode) { layoutMode_ = mode; }
  int layoutMode() const { return layoutMode_; }
  // 1 while unfolded, 0 while folded.
  int openFlag() const { return openFlag_; }

  // The menu's handler: acts by the item's tag.
  void settingAction(eng::MenuItem* sender);
  // Unfolds the panel for a finished activity and makes the level-map button pulse.
  void penal_open();
  void jellyEffect(eng::Node* node);
  // Items 2..4 enabled / disabled; the settings button always stays enabled.
  void enablePanel();
  void disablePanel();
  // The photo of a finished dress-up, gift box or tree, then the fade to the level map.
  void navigationLevel();
  void level_btn_effect();
  // The screen capture's result. A failed capture shows the panel again, restores the banner
  // squeeze and ends the share, so the share button keeps working.
  void afterCaptured(bool succeeded, const std::string& path);

  // Item 101..104 (null for another tag) and the menu holding them.
  eng::MenuItemImage* item(int tag) const;
  eng::Menu* menu() const { return menu_.get(); }

 protected:
  void onKeyReleased(eng::KeyCode key) override;

 private:
  void unfold(bool fromPenalOpen);
  void fold();
  void rescheduleEnable(float seconds);
  void share();

  eng::Ref<eng::MenuItemImage> items_[kItemCount];
  eng::Ref<eng::Menu> menu_;
  int openFlag_ = 0;
  int layoutMode_ = kUnfoldDown;
};

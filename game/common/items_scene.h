#pragma once
// The scene of an activity that dresses a figure from categories of items: one button per
// category, a sliding thumbnail list per category ("none" last), the chosen item worn on its
// layer of the figure and recoloured with a slider, a praise vocal at most every few seconds and
// the completion once every category has an item. The makeup and the dress-up scenes are this
// scene with their own tables and a few hooks for what only one of them has (the makeup's pages
// of buttons, the dress-up's flying items and photo).
//
// Category numbers k are 1-based as in the tables; the current category is kept zero-based.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/core/math.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "game/app/scene_skeleton.h"
#include "game/common/setting_panel.h"
#include "game/common/sprite_with_hue.h"

namespace items {

// One layer of the figure.
struct ItemLayer {
  int32_t* itemNumber;        // the process-wide item worn (0 = nothing)
  const char* wornImage;      // "%d" is the item number; item 0 shows nothing worn
  const float* startColour;   // slider value whose hue the layer gets when built; null: none
  std::optional<int> localZ;  // set once the layer is in the figure
};

// The figure is built in this order from the girl's two images and the item layers.
enum class FigurePart { kWhitePart, kBody, kLayer };
struct FigureStep {
  FigurePart part;
  int layer = 0;  // 1-based, for kLayer
};

// One category the player chooses from.
struct Category {
  int layer;         // the item layer it dresses, 1-based
  int page;          // the page of its button (a scene without pages: 0)
  eng::Vec2 button;  // in the button's holder (its page, or the tool panel)
  float* colour;     // the slider value kept for it
};

struct Figure {
  const char* whitePart;
  const char* body;
  eng::Vec2 layerPosition;  // the figure's own layer in the scene
  eng::Vec2 position;       // every image of the figure, in that layer
  std::span<const ItemLayer> layers;
  std::span<const FigureStep> order;
};

// Images both scenes show: the last thumbnail of every list and the colour slider's own images.
namespace files {
inline constexpr const char* kThumbnailNone = "thumb_none.png";
inline constexpr const char* kColourPanel = "Color_Changes_Panle_img_bg.png";
inline constexpr const char* kSliderTrack = "Color_Changes_Panle_img.png";
inline constexpr const char* kSliderProgress = "Color_Changes_Panle1_img.png";
inline constexpr const char* kSliderThumb = "Color_Changes_Buttons_img.png";
}  // namespace files

struct Lists {
  const char* buttonImage;     // "%d": the category
  const char* thumbnailImage;  // "%d_%d": the category, the item; files::kThumbnailNone last
  int itemCount;               // thumbnails per list, "none" included
  const char* panelImage;      // the thumbnail panel, which slides in from the right
  eng::Vec2 panelStart, panelRest;
  int panelZ;
  float panelDelaySeconds, panelSlideSeconds;
  float thumbnailX, thumbnailGap;  // thumbnails stack upwards in the list's content
  eng::Size viewSize;
  int widthThumbnail;            // the content is as wide as this thumbnail (1-based) ...
  float widthScale = 1;          // ... times this
  eng::Vec2 parked, shown, out;  // where a list is built, shown and put when left
  float scrollSeconds;
  float pulseScale, pulseSeconds;  // a tapped thumbnail's feedback, each half
  // Farther than this from the touch-down point, a lifted finger is a swipe, not a tap.
  float tapDistance;
};

// The panel with the colour slider (files::kColourPanel, the slider's images on it).
struct ColourPanel {
  // Each category's own track and progress ("%d": the category), shown while it is current:
  // its colour through the hue rotation, so the track shows what the item becomes.
  const char* categoryTrack;
  const char* categoryProgress;
  eng::Vec2 position;
  float rotation = 0;
  // Grows to full size after a wait; without it the panel shows when the slider first moves.
  std::optional<float> growDelaySeconds = std::nullopt;
  float growSeconds = 0;
  bool valueAtBuild =
      false;  // the slider starts at the first category's colour (showing the panel)
};

struct Tables {
  const char* logTag;
  const char* background;
  eng::Vec2 panelPosition;  // the settings panel
  int panelZ;
  bool panelBeforeTouches;  // the settings panel is added before the touch listener
  Figure figure;
  std::span<const Category> categories;
  Lists lists;
  ColourPanel colour;
  const char* itemBurst;
  std::optional<eng::Vec2> itemBurstPosition;  // where it waits before the first item
  float itemBurstGz;
  const char* completion;
  eng::Vec2 completionPosition;
  int completionZ;
  const char* praiseSound;  // "%d": 1..praiseCount
  int praiseCount;
  float praiseLockSeconds;
  const char* praiseUnlockKey;
  int unlockedLevel;
  bool unlocksOnce;  // the level key is written at the first completion only, not every check
};

inline constexpr uint8_t kUnfinishedOpacity = 255;
inline constexpr uint8_t kCompletedOpacity = PhotoScene::kCompletedOpacity;
inline constexpr double kFullTurn = 6.283185307179586;  // slider value 1 in radians

}  // namespace items

class ItemsScene : public GameLayer {
 public:
  bool init() override;

  // The slider moved (by the finger or by the code): recolours the current category's layer.
  void valueChangedCallback(eng::Control* sender, eng::Control::Event event);

  // --- state, for tests and tools (k = 1.. categories, n = 1.. layers, j = 1.. items) ---
  int currentCategory() const { return current_; }  // zero-based
  int selectedItem() const { return selected_; }
  bool categoryDone(int k) const { return done_[static_cast<std::size_t>(k - 1)]; }
  bool praiseLocked() const { return praiseLock_; }
  eng::Vec2 touchDownPoint() const { return touchDown_; }
  int itemCount(int) const { return tables_.lists.itemCount; }

  SettingPanel* settingPanel() const { return panel_.get(); }
  eng::Sprite* background() const { return background_.get(); }
  eng::Node* figureLayer() const { return figure_.get(); }
  eng::Sprite* girlWhitePart() const { return girlWhitePart_.get(); }
  eng::Sprite* girlBody() const { return girlBody_.get(); }
  SpriteWithHue* itemLayer(int n) const { return layers_[static_cast<std::size_t>(n - 1)].get(); }
  eng::Sprite* categoryButton(int k) const { return buttons_[index(k)].get(); }
  eng::Sprite* thumbPanel() const { return thumbPanel_.get(); }
  eng::ScrollView* thumbnailList(int k) const { return lists_[index(k)].get(); }
  eng::Sprite* thumbnail(int k, int j) const;
  eng::Sprite* colourPanel() const { return colourPanel_.get(); }
  eng::Slider* colourSlider() const { return slider_.get(); }
  eng::ParticleSystem* itemBurst() const { return burst_.get(); }
  eng::ParticleSystem* completionEmitter() const { return completion_.get(); }

  // A fresh point with x and y each in 9000..9999, and whether a point lies there.
  static eng::Vec2 offScreen();
  static bool isOffScreen(eng::Vec2 p);

 protected:
  explicit ItemsScene(const items::Tables& tables);

  // --- hooks: what one of the scenes adds ---
  // After the background: whatever lies behind the figure.
  virtual void buildBackdrop() {}
  // After the figure: what holds the category buttons.
  virtual void buildButtonHolder() {}
  // Puts category k's button (made and placed) where it belongs.
  virtual void holdButton(int k, eng::Ref<eng::Sprite> button) = 0;
  // After the item burst.
  virtual void buildAfterBurst() {}
  // Last, before the banner placeholder.
  virtual void finishBuild() {}
  // The sound of an item put on.
  virtual std::string itemOnSound() = 0;
  // Item j of category k is about to be worn.
  virtual void dressing(int /*k*/, int /*j*/) {}

  // --- what both scenes do ---
  const items::Tables& tables() const { return tables_; }
  const items::Category& category(int k) const { return tables_.categories[index(k)]; }
  int categoryCount() const { return static_cast<int>(tables_.categories.size()); }
  // The current category, 1-based.
  int currentNumber() const { return current_ + 1; }
  // The thumbnail of the current list under `world` (0 for none, the selected item is skipped);
  // `inList` tells whether the point lies in the list at all.
  int thumbnailAt(eng::Vec2 world, bool* inList = nullptr) const;
  static eng::Ref<eng::FiniteTimeAction> pulse(float scale, float halfSeconds);
  void pulseThumbnail(int j);
  // The current list goes, the list of category index `i` (zero-based) shows from its top with
  // that category's colour on the slider.
  void showCategory(int i);
  // "None": the layer shows nothing, the colour is cleared; the item number and the done flag
  // stay for the next visit.
  void emptyCategory();
  // Item j chosen in the current category: selected, and kept in the category's item number.
  void selectItem(int j);
  // Item j goes on the current category's layer: done flag, sound, burst, praise, the item in
  // its own colours.
  void putOn(int j);
  // Every category done: the first time the burst, the marker and the panel; the level key.
  void checkCompletion();
  void praise();
  void unlockPraise();
  void wear(int k, int j);
  void setSliderValue(float value);
  void playSound(const std::string& name);

  int current_ = 0;
  int selected_ = 0;
  std::vector<bool> done_;
  eng::Vec2 touchDown_;

 private:
  std::size_t index(int k) const { return static_cast<std::size_t>(k - 1); }
  void addSettingPanel();
  void buildFigure();
  void buildThumbnails();
  void buildCategory(int k);
  void buildColourPanel();

  const items::Tables& tables_;
  eng::Ref<SettingPanel> panel_;
  eng::Ref<eng::Sprite> background_;
  eng::Ref<eng::Layer> figure_;
  eng::Ref<eng::Sprite> girlWhitePart_, girlBody_;
  std::vector<eng::Ref<SpriteWithHue>> layers_;
  eng::Ref<eng::Sprite> thumbPanel_;
  std::vector<eng::Ref<eng::Sprite>> buttons_;
  std::vector<eng::Ref<eng::ScrollView>> lists_;
  std::vector<std::vector<eng::Ref<eng::Sprite>>> thumbs_;
  eng::Ref<eng::Sprite> colourPanel_;
  eng::Ref<eng::Slider> slider_;
  eng::Ref<eng::ParticleSystem> burst_, completion_;
  bool praiseLock_ = false;
};

#pragma once
// What the gift-box and tree scenes share besides the thumbnail strip: the helper layer, the
// settings panel, the background that carries the start-up gate and the completion marker,
// the snow, the completion emitter, the touch order (gate, the scene's own buttons, the
// strip) and the back key. Each scene builds these in its own order from its init().

#include <memory>
#include <vector>

#include "engine/particles/particle_system.h"
#include "game/activities/decoration/thumbnail_strip.h"
#include "game/common/activity_hint.h"
#include "game/common/helper_class.h"
#include "game/common/setting_panel.h"

namespace decoration {

inline constexpr int kPanelZ = 100;
inline constexpr eng::Vec2 kCentre{320, 568};
inline constexpr eng::Vec2 kCompletionPosition{320, 1200};  // above the top: confetti rains down
inline constexpr int kCompletionZ = 500;
inline constexpr const char* kCompletionFile = "Complete_Particle.plist";
inline constexpr float kStartUpSeconds = 2.0f;
// Where the scenes first put a layer before moving it to its place.
inline constexpr eng::Vec2 kLayerBuildPosition{322, 1057};
inline constexpr uint8_t kUnfinishedOpacity = 255;
inline constexpr uint8_t kCompletedOpacity = PhotoScene::kCompletedOpacity;
// Both scenes unlock the last level when they are finished.
inline constexpr int kUnlockedLevel = 5;

}  // namespace decoration

class DecorationLayer : public GameLayer, public PhotoScene {
 public:
  static constexpr Place kPlace = Place::Activity;
  eng::Sprite* background() const override { return background_.get(); }
  SettingPanel* settingPanel() const { return panel_.get(); }
  helper_class* helper() const { return helper_.get(); }
  eng::ParticleSystem* snow() const { return snow_.get(); }
  eng::ParticleSystem* completionEmitter() const { return completion_.get(); }
  decoration::ThumbnailStrip& strip() { return strip_; }
  const decoration::ThumbnailStrip& strip() const { return strip_; }
  // The first 2 s: the background's wait runs and touches are ignored.
  bool isStartingUp() const;
  // What the hint shows next: the first category not done, then one of its thumbnails on the
  // page shown; once finished, the way on.
  std::optional<ActivityHint::Hint> nextHint() const;

 protected:
  explicit DecorationLayer(const decoration::StripLayout& layout) : strip_(layout) {}

  // --- build pieces, called by the scenes in their order ---
  void addHelper();
  // Touch and keyboard listeners (keypad enabled after 1 s).
  void addListeners();
  void addSettingPanel(eng::Vec2 position);
  void addBackground(const char* file);
  void addSnow();
  void addCompletionEmitter();
  // All actions on the background stopped, then its 2 s wait.
  void startUpGate();
  // The hint of the activity (added last, over everything).
  void addHint();
  // Where a finished scene leads on, in the layer's space: the settings panel's level-map
  // button once the panel has opened.
  virtual std::optional<eng::Vec2> wayOn() const;

  // A touch that passed the gate, before the strip sees it; true ends the touch.
  virtual bool touchOwnButtons(eng::Vec2) { return false; }
  // A thumbnail was chosen (the strip has given the feedback and set the done flag).
  virtual void applyChoice(const decoration::Choice& choice) = 0;

  // With every category done: the first time (background at 255) the emitter plays, the
  // background takes the marker and the panel opens; every time "Level_5_open" is stored.
  // Returns whether it finished just now.
  bool completeIfAllDone();
  // The photo's interface nodes shared by both scenes (panel, background, snow, the strip,
  // completion emitter); the scene adds its own.
  std::vector<photo::InterfaceNode> sharedInterfaceNodes() const;

  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onKeyReleased(eng::KeyCode key) override;

  eng::Ref<helper_class> helper_;
  eng::Ref<SettingPanel> panel_;
  eng::Ref<eng::Sprite> background_;
  eng::Ref<eng::ParticleSystem> snow_, completion_;
  decoration::ThumbnailStrip strip_;
};

#pragma once
// The spa, level 1: a girl's face and eleven treatment tools on six pages of a tool strip.
// Three masks (each rinsed off with a shower), brow plucking, pimples, cucumber slices, an eye
// treatment and steaming; the slices and the eye treatment end with a timed rest. All eleven
// steps done unlock level 2.
//
// The scene's sources: spa_view.cpp (build, face snapshot), spa_panel.cpp (pages, pick-up,
// put-down), spa_mask_steps.cpp (masks, showers), spa_face_steps.cpp (brows, pimples, eye
// tool, steam, slices), spa_rest_clock.cpp (rest clock, completion check).

#include <array>
#include <string>

#include "engine/particles/particle_system.h"
#include "engine/render/layer_color.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "game/activities/spa/spa_layout.h"
#include "game/app/scene_skeleton.h"
#include "game/common/helper_class.h"
#include "game/common/setting_panel.h"

class spa_View : public GameLayer {
 public:
  static constexpr Place kPlace = Place::Activity;
  static eng::Ref<eng::Scene> createScene();
  bool init() override;

  // Redraws the face snapshot from the current sprites (unsqueezed), then scale_Change.
  void resetTexture();
  // Gives the running scene the banner squeeze again ("AdScaleRatio" below 1).
  void scale_Change();
  // Shows the page of the tool page index: availability, snapshot, mask.
  void layer_opacity();
  // Per-page state a page turn resets: cucumbers, eye targets, the mask's applied state.
  void resetView();
  void rub_Sound();
  void textur_chnge();
  void pimple_partical();
  // The step-finished effect: sounds stopped, sparkle sound and burst, maybe a praise vocal.
  void showToolParticle();
  // true starts the 6.5 s rest; false (the clock's own end) finishes it.
  void visibleClock(bool show);
  // All eleven steps done: level 2 unlocked; the first time also the burst and the panel.
  void chack_View();

  // A fresh point with x and y each in 9000..9999.
  static eng::Vec2 offScreen();
  static bool isOffScreen(eng::Vec2 p);

  // --- state, for tests and tools (t = 1..11) ---
  int selectedTool() const { return selected_; }
  int toolPage() const { return page_; }
  bool stepDone(int t) const { return stepDone_[t - 1]; }
  int coverageCount() const { return coverage_; }
  int pimplesRemoved() const { return pimplesRemoved_; }
  int browProgress() const { return browProgress_; }
  int cucumbersPlaced() const { return cucumbersPlaced_; }
  int cucumberReturnPending() const { return cucumberReturnPending_; }
  bool rubSoundBusy() const { return rubBusy_; }
  bool tweezersBusy() const { return tweezersBusy_; }
  eng::Vec2 strokePoint() const { return stroke_; }
  eng::Vec2 previousStrokePoint() const { return previousStroke_; }
  // Erasing dots drawn by the last move of a mask tool.
  int lastStrokeDots() const { return lastStrokeDots_; }

  eng::Sprite* icon(int t) const { return icons_[t - 1].get(); }
  eng::Sprite* inHand(int t) const { return inHand_[t - 1].get(); }
  eng::Sprite* cucumberAInHand() const { return cucumberAHand_.get(); }
  eng::Sprite* cucumberSlice(bool a) const { return (a ? sliceA_ : sliceB_).get(); }
  eng::Sprite* background() const { return background_.get(); }
  eng::Sprite* mask() const { return mask_.get(); }
  eng::Sprite* brow(bool left) const { return (left ? leftBrow_ : rightBrow_).get(); }
  eng::Sprite* eyePatch(bool left) const { return (left ? leftPatch_ : rightPatch_).get(); }
  eng::Sprite* dirt(int n) const { return (n == 1 ? dirt1_ : dirt2_).get(); }
  eng::Sprite* pimple(int i) const { return pimples_[i].get(); }
  eng::Sprite* coveragePoint(int i) const { return coveragePoints_[i].get(); }
  eng::Sprite* waterDrops() const { return waterDrops_.get(); }
  eng::Sprite* probe() const { return probe_.get(); }
  eng::Sprite* fallingHair() const { return fallingHair_.get(); }
  eng::Sprite* nextArrow() const { return nextArrow_.get(); }
  eng::Sprite* previousArrow() const { return previousArrow_.get(); }
  eng::Node* toolStrip() const { return strip_.get(); }
  eng::Node* toolPageNode(int k) const { return pages_[k].get(); }
  eng::LayerColor* restOverlay() const { return overlay_.get(); }
  eng::Sprite* smallHand() const { return smallHand_.get(); }
  eng::Sprite* bigHand() const { return bigHand_.get(); }
  eng::Sprite* secondHand() const { return secondHand_.get(); }
  eng::RenderTarget* faceSnapshot() const { return snapshot_.get(); }
  eng::ParticleSystem* sparkleEmitter() const { return sparkle_.get(); }
  eng::ParticleSystem* completionEmitter() const { return completion_.get(); }
  eng::ParticleSystem* showerEmitter() const { return shower_.get(); }
  eng::ParticleSystem* steamEmitter() const { return steam_.get(); }
  SettingPanel* panel() const { return panel_.get(); }
  helper_class* helper() const { return helper_.get(); }
  eng::Vec2 eyeTarget(bool left) const { return left ? leftEyeTarget_ : rightEyeTarget_; }

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;

 private:
  // --- build (spa_view.cpp) ---
  void buildFace();
  void buildToolStrip();
  void buildTools();
  void buildRestClock();
  void buildEmitters();
  void clearSnapshot();

  // --- pages and pick-up (spa_panel.cpp) ---
  bool pickUp(eng::Vec2 p);
  void scanIcons(eng::Vec2 p);
  void turnPage(int direction);
  void resetCucumbers();
  void putDown();

  // --- moves (spa_mask_steps.cpp, spa_face_steps.cpp) ---
  void placeForDrag(eng::Vec2 p);
  void moveMask(int t, eng::Vec2 p);
  void eraseStroke();
  void moveShower(int t);
  void moveTweezers();
  void movePimpleTool();
  void moveEyeTool();
  void moveSteam();
  void moveCucumber(bool a);
  bool probeOverlaps(const eng::Node* node) const;
  bool probeWithin(eng::Vec2 target, float reach) const;
  void sendOff(eng::Node* node);

  // --- rest (spa_rest_clock.cpp) ---
  void startRest();
  void endRest();

  eng::Ref<SettingPanel> panel_;
  eng::Ref<helper_class> helper_;
  eng::Ref<eng::Sprite> background_, panelStrip_, character_, frontHair_;
  eng::Ref<eng::Sprite> leftBrow_, rightBrow_, leftPatch_, rightPatch_, dirt1_, dirt2_;
  std::array<eng::Ref<eng::Sprite>, spa::kPimpleCount> pimples_;
  eng::Ref<eng::Sprite> mask_, waterDrops_;
  eng::Ref<eng::RenderTarget> snapshot_;
  eng::Ref<eng::Sprite> brushDot_;
  eng::BlendFunc brushBlend_;
  eng::Ref<eng::Sprite> probe_;
  eng::Ref<eng::Node> strip_;
  std::array<eng::Ref<eng::Node>, spa::kPageCount> pages_;
  std::array<eng::Ref<eng::Sprite>, spa::kToolCount> icons_, inHand_;
  eng::Ref<eng::Sprite> cucumberAHand_, sliceA_, sliceB_;
  eng::Ref<eng::Sprite> fallingHair_;
  eng::Ref<eng::Sprite> nextArrow_, previousArrow_;
  eng::Ref<eng::LayerColor> overlay_;
  eng::Ref<eng::Sprite> clockFace_, smallHand_, bigHand_, secondHand_, clockCentre_;
  eng::Ref<eng::ParticleSystem> sparkle_, pimpleEmitter_, shower_, steam_, completion_, snow_;
  std::array<eng::Ref<eng::Sprite>, spa::kCoverageCount> coveragePoints_;

  int coverage_ = 0;
  eng::Vec2 stroke_, previousStroke_;
  int lastStrokeDots_ = 0;
  eng::Vec2 leftEyeTarget_, rightEyeTarget_;
  int page_ = 0;
  int selected_ = spa::kNoTool;
  std::array<bool, spa::kToolCount> stepDone_{};
  int pimplesRemoved_ = 0;
  int browProgress_ = 0;
  int cucumbersPlaced_ = 0;
  int cucumberReturnPending_ = 0;
  bool rubBusy_ = false;
  bool tweezersBusy_ = false;
};

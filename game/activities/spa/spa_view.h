#pragma once
// The spa, level 1: a girl's face and eleven treatment tools on six pages of a tool strip.
// Three masks (each rinsed off with a shower), brow plucking, pimples, cucumber slices, an eye
// treatment and steaming; the slices and the eye treatment end with a timed rest. All eleven
// steps done unlock level 2.
//
// The tools are one table (spa_tools.h). The scene's sources: spa_view.cpp (build, face
// snapshot), spa_panel.cpp (pages, pick-up, put-down, a finished step), spa_moves.cpp (the
// tool following the finger), spa_mask_steps.cpp (masks, showers), spa_face_steps.cpp (brows,
// pimples, eye tool, steam, slices), spa_rest_clock.cpp (rest clock, completion check).

#include <array>
#include <string>

#include "engine/particles/particle_system.h"
#include "engine/render/layer_color.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "game/activities/spa/spa_layout.h"
#include "game/activities/spa/spa_tools.h"
#include "game/app/scene_skeleton.h"
#include "game/common/activity_hint.h"
#include "game/common/helper_class.h"
#include "game/common/setting_panel.h"

namespace spa {

// The girl's face and what lies on it, and the snapshot the mask tools erase.
struct Face {
  eng::Ref<eng::Sprite> character, frontHair;
  eng::Ref<eng::Sprite> leftBrow, rightBrow;    // plucked by the tweezers; tag kTagDone when done
  eng::Ref<eng::Sprite> leftPatch, rightPatch;  // dark patches under the eyes, gone after a rest
  eng::Ref<eng::Sprite> dirt1, dirt2;           // faded by the first shower; the eye tool's target
  std::array<eng::Ref<eng::Sprite>, kPimpleCount> pimples;
  eng::Ref<eng::Sprite> mask;        // tag kTagDone applied, kTagNotApplied not
  eng::Ref<eng::Sprite> waterDrops;  // the steam's target, under the background
  eng::Ref<eng::Sprite> fallingHair;
  // Invisible points that measure how much of the face a mask tool has passed over.
  std::array<eng::Ref<eng::Sprite>, kCoverageCount> coveragePoints;
  // The face drawn over the mask; erased dot by dot with the brush dot and blend.
  eng::Ref<eng::RenderTarget> snapshot;
  eng::Ref<eng::Sprite> brushDot;
  eng::BlendFunc brushBlend;
};

// The tool panel: its pages on a strip, the tools, the cucumber slices and the page arrows.
struct ToolPanel {
  eng::Ref<eng::Sprite> panelStrip;  // the bar behind the pages
  eng::Ref<eng::Node> strip;         // moved sideways to turn pages
  std::array<eng::Ref<eng::Node>, kPageCount> pages;
  std::array<eng::Ref<eng::Sprite>, kToolCount> icons, inHand;  // indexed by tool number - 1
  eng::Ref<eng::Sprite> cucumberAHand, sliceA, sliceB;
  eng::Ref<eng::Sprite> nextArrow, previousArrow;
  int page = 0;
  Tool selected = Tool::kNone;
};

// The rest clock on its dark overlay.
struct RestClock {
  eng::Ref<eng::LayerColor> overlay;
  eng::Ref<eng::Sprite> face, smallHand, bigHand, secondHand, centre;
};

struct Effects {
  eng::Ref<eng::ParticleSystem> sparkle, pimples, shower, steam, completion, snow;
};

// How far the steps have come in this visit.
struct Progress {
  std::array<bool, kToolCount> stepDone{};  // indexed by tool number - 1
  int coverage = 0;                         // coverage points passed in this mask step
  eng::Vec2 stroke, previousStroke;
  int lastStrokeDots = 0;
  eng::Vec2 leftEyeTarget, rightEyeTarget;
  int pimplesRemoved = 0;
  int browProgress = 0;
  int cucumbersPlaced = 0;
  int cucumberReturnPending = 0;
  bool rubBusy = false;       // the soap sound started less than 0.5 s ago
  bool tweezersBusy = false;  // a pluck less than 0.4 s ago
};

}  // namespace spa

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
  // What the hint shows next: for the first step not done, the page arrow that leads to its
  // tool, then the way from the tool to where it works on the face (the finger's path, so that
  // the tool's tip lands on the spot); once finished, the way to the map (spa_hint.cpp).
  std::optional<ActivityHint::Hint> nextHint() const;

  // A fresh point with x and y each in 9000..9999.
  static eng::Vec2 offScreen();
  static bool isOffScreen(eng::Vec2 p);

  // --- state, for tests and tools (t = 1..11) ---
  spa::Tool selectedTool() const { return tools_.selected; }
  int toolPage() const { return tools_.page; }
  bool stepDone(int t) const { return progress_.stepDone[t - 1]; }
  int coverageCount() const { return progress_.coverage; }
  int pimplesRemoved() const { return progress_.pimplesRemoved; }
  int browProgress() const { return progress_.browProgress; }
  int cucumbersPlaced() const { return progress_.cucumbersPlaced; }
  int cucumberReturnPending() const { return progress_.cucumberReturnPending; }
  bool rubSoundBusy() const { return progress_.rubBusy; }
  bool tweezersBusy() const { return progress_.tweezersBusy; }
  eng::Vec2 strokePoint() const { return progress_.stroke; }
  eng::Vec2 previousStrokePoint() const { return progress_.previousStroke; }
  // Erasing dots drawn by the last move of a mask tool.
  int lastStrokeDots() const { return progress_.lastStrokeDots; }

  eng::Sprite* icon(int t) const { return tools_.icons[t - 1].get(); }
  eng::Sprite* inHand(int t) const { return tools_.inHand[t - 1].get(); }
  eng::Sprite* cucumberAInHand() const { return tools_.cucumberAHand.get(); }
  eng::Sprite* cucumberSlice(bool a) const { return (a ? tools_.sliceA : tools_.sliceB).get(); }
  eng::Sprite* background() const { return background_.get(); }
  eng::Sprite* mask() const { return face_.mask.get(); }
  eng::Sprite* brow(bool left) const { return (left ? face_.leftBrow : face_.rightBrow).get(); }
  eng::Sprite* eyePatch(bool left) const {
    return (left ? face_.leftPatch : face_.rightPatch).get();
  }
  eng::Sprite* dirt(int n) const { return (n == 1 ? face_.dirt1 : face_.dirt2).get(); }
  eng::Sprite* pimple(int i) const { return face_.pimples[i].get(); }
  eng::Sprite* coveragePoint(int i) const { return face_.coveragePoints[i].get(); }
  eng::Sprite* waterDrops() const { return face_.waterDrops.get(); }
  eng::Sprite* probe() const { return probe_.get(); }
  eng::Sprite* fallingHair() const { return face_.fallingHair.get(); }
  eng::Sprite* nextArrow() const { return tools_.nextArrow.get(); }
  eng::Sprite* previousArrow() const { return tools_.previousArrow.get(); }
  eng::Node* toolStrip() const { return tools_.strip.get(); }
  eng::Node* toolPageNode(int k) const { return tools_.pages[k].get(); }
  eng::LayerColor* restOverlay() const { return clock_.overlay.get(); }
  eng::Sprite* smallHand() const { return clock_.smallHand.get(); }
  eng::Sprite* bigHand() const { return clock_.bigHand.get(); }
  eng::Sprite* secondHand() const { return clock_.secondHand.get(); }
  eng::RenderTarget* faceSnapshot() const { return face_.snapshot.get(); }
  eng::ParticleSystem* sparkleEmitter() const { return effects_.sparkle.get(); }
  eng::ParticleSystem* completionEmitter() const { return effects_.completion.get(); }
  eng::ParticleSystem* showerEmitter() const { return effects_.shower.get(); }
  eng::ParticleSystem* steamEmitter() const { return effects_.steam.get(); }
  SettingPanel* panel() const { return settingPanel_.get(); }
  helper_class* helper() const { return helper_.get(); }
  eng::Vec2 eyeTarget(bool left) const {
    return left ? progress_.leftEyeTarget : progress_.rightEyeTarget;
  }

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

  // --- pages, pick-up and put-down (spa_panel.cpp) ---
  bool pickUp(eng::Vec2 p);
  void scanIcons(eng::Vec2 p);
  void turnPage(int direction);
  void resetCucumbers();
  void putDown();
  // Where a tool goes when it is put down or its step is done (its row's Park).
  void park(spa::Tool t);
  // The step of `t` is done: its flag, the check, the tool put away, the effect, the rest, as
  // its row says; nothing is held afterwards.
  void finishStep(spa::Tool t);

  // --- moves (spa_moves.cpp, spa_mask_steps.cpp, spa_face_steps.cpp) ---
  void placeForDrag(eng::Vec2 p);
  void moveMask(spa::Tool t, eng::Vec2 p);
  void eraseStroke();
  void moveShower(spa::Tool t);
  void moveTweezers();
  void movePimpleTool();
  void moveEyeTool();
  void moveSteam();
  void moveCucumber(bool a);
  bool probeOverlaps(const eng::Node* node) const;
  bool probeWithin(eng::Vec2 target, float reach) const;
  void sendOff(eng::Node* node);

  // The image that follows the finger for what is held (a slice, or tool t's in-hand image).
  eng::Sprite* carried(spa::Tool held) const;
  eng::Sprite* iconOf(spa::Tool t) const { return tools_.icons[spa::number(t) - 1].get(); }
  eng::Sprite* inHandOf(spa::Tool t) const { return tools_.inHand[spa::number(t) - 1].get(); }
  eng::ParticleSystem* emitterOf(spa::ToolEmitter e) const;

  // --- rest (spa_rest_clock.cpp) ---
  void startRest();
  void endRest();

  eng::Ref<SettingPanel> settingPanel_;
  eng::Ref<helper_class> helper_;
  eng::Ref<eng::Sprite> background_;  // its opacity is also the completion marker
  // Stands for the working tip of the tool in hand; kept out of view under the background.
  eng::Ref<eng::Sprite> probe_;
  spa::Face face_;
  spa::ToolPanel tools_;
  spa::RestClock clock_;
  spa::Effects effects_;
  spa::Progress progress_;
};

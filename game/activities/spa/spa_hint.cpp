// The spa's hint: what the pointing hand shows next.

#include "game/activities/spa/spa_rules.h"
#include "game/activities/spa/spa_tools.h"
#include "game/activities/spa/spa_view.h"

namespace {

using Hint = ActivityHint::Hint;
using spa::Step;
using spa::Tool;

// Where the finger goes for the tool's tip to reach `spot`.
eng::Vec2 fingerFor(Tool held, eng::Vec2 spot) {
  const std::optional<spa::DragGeometry> drag = spa::dragGeometry(held);
  if (!drag)
    return spot;
  const spa::ToolInfo* row = spa::rowOf(held);
  // A mask is painted under the brush tip.
  const eng::Vec2 tip = row && row->step == Step::kMask ? spa::kEraseOffset : drag->probe;
  return {spot.x - tip.x, spot.y - tip.y};
}

const eng::Sprite* notDone(const eng::Sprite* sprite) {
  return sprite && sprite->tag() != spa::kTagDone ? sprite : nullptr;
}

// Where a step's tool works: the face for the masks and showers, a brow or a pimple still
// there, dirt 2, the water drops.
std::optional<eng::Vec2> spotOf(const spa_View& scene, Step step) {
  switch (step) {
    case Step::kMask:
    case Step::kShower:
      return scene.mask()->position();
    case Step::kBrows:
      for (bool left : {true, false}) {
        if (const eng::Sprite* brow = notDone(scene.brow(left)))
          return brow->position();
      }
      return std::nullopt;
    case Step::kPimples:
      for (int i = 0; i < spa::kPimpleCount; ++i) {
        if (const eng::Sprite* pimple = notDone(scene.pimple(i)))
          return pimple->position();
      }
      return std::nullopt;
    case Step::kEyeTreatment:
      return scene.dirt(2)->position();
    case Step::kSteam:
      return scene.waterDrops()->position();
    case Step::kCucumbers:
      return std::nullopt;
  }
  return std::nullopt;
}

// The cucumber slices: one still on the panel goes onto its eye (slice A the right one).
Hint cucumberHint(const spa_View& scene) {
  for (bool a : {true, false}) {
    const eng::Sprite* slice = scene.cucumberSlice(a);
    if (!slice || !slice->isVisible() || slice->opacity() != spa::kAvailable)
      continue;
    const eng::Vec2 patch = scene.eyePatch(!a)->position();
    const float half = spa::kEyePatchTarget / 2;
    return {PointingHand::centreOf(slice, &scene),
            fingerFor(a ? Tool::kCucumberA : Tool::kCucumberB, {patch.x + half, patch.y + half})};
  }
  // Both slices away: the tray brings them back.
  return {PointingHand::centreOf(scene.icon(spa::number(Tool::kCucumberTray)), &scene),
          std::nullopt};
}

// The step the child can take next: the first not done; a shower whose mask is not on the face
// (after a page turn) needs that mask first.
int nextStep(const spa_View& scene) {
  for (int t = 1; t <= spa::kToolCount; ++t) {
    if (scene.stepDone(t))
      continue;
    const spa::ToolInfo& row = spa::tool(t);
    const bool maskOn = scene.mask()->tag() == spa::kTagDone && scene.toolPage() == row.page;
    return row.step == Step::kShower && !maskOn ? t - 1 : t;
  }
  return 0;
}

}  // namespace

std::optional<ActivityHint::Hint> spa_View::nextHint() const {
  const spa_View& scene = *this;
  const eng::TouchListener* listener = scene.touchListener();
  // Touches are off during a rest and a slice's return; a tool in hand is already on its way.
  if (!listener || !listener->isEnabled() || scene.selectedTool() != Tool::kNone ||
      scene.toolStrip()->numberOfRunningActions() > 0)
    return std::nullopt;
  const int t = nextStep(scene);
  if (t == 0) {
    if (const std::optional<eng::Vec2> map = ActivityHint::levelMapButton(&scene, scene.panel()))
      return Hint{*map, std::nullopt};
    return std::nullopt;
  }
  const spa::ToolInfo& row = spa::tool(t);
  if (row.page != scene.toolPage()) {
    const eng::Sprite* arrow =
        row.page > scene.toolPage() ? scene.nextArrow() : scene.previousArrow();
    return Hint{PointingHand::centreOf(arrow, &scene), std::nullopt};
  }
  if (row.step == Step::kCucumbers)
    return cucumberHint(scene);
  const std::optional<eng::Vec2> spot = spotOf(scene, row.step);
  if (!spot)
    return std::nullopt;
  // The masks and the eye tool are picked up where they rest in the panel.
  const eng::Sprite* pickUp = row.restsInPanel ? scene.inHand(t) : scene.icon(t);
  return Hint{PointingHand::centreOf(pickUp, &scene), fingerFor(row.tool, *spot)};
}

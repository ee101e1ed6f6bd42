// The spa's touch-moved handler: the tool in hand follows the finger, then its step's rule.

#include <cmath>

#include "game/activities/spa/spa_rules.h"
#include "game/activities/spa/spa_view.h"

using namespace spa;

void spa_View::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  eng::Touch* touch = lastTouch(touches);
  if (!touch)
    return;
  const eng::Vec2 p = touchLocation(touch);
  const Tool held = tools_.selected;
  placeForDrag(p);
  if (isSlice(held)) {
    moveCucumber(held == Tool::kCucumberA);
    return;
  }
  const ToolInfo* row = rowOf(held);
  if (!row)
    return;
  switch (row->step) {
    case Step::kMask:
      moveMask(held, p);
      break;
    case Step::kShower:
      moveShower(held);
      break;
    case Step::kBrows:
      moveTweezers();
      break;
    case Step::kPimples:
      movePimpleTool();
      break;
    case Step::kEyeTreatment:
      moveEyeTool();
      break;
    case Step::kSteam:
      moveSteam();
      break;
    case Step::kCucumbers:
      break;  // the tray itself is never carried
  }
}

void spa_View::placeForDrag(eng::Vec2 p) {
  const Tool held = tools_.selected;
  const std::optional<DragGeometry> g = dragGeometry(held);
  if (!g)
    return;
  eng::Sprite* hand = carried(held);
  hand->setPosition(p + g->hand);
  if (g->handGz)
    hand->setGlobalZOrder(*g->handGz);
  probe_->setScale(g->probeScale);
  probe_->setPosition(p + g->probe);
  if (g->icon != IconWhileDragging::kLeave && !isSlice(held))
    iconOf(held)->setVisible(g->icon == IconWhileDragging::kShow);
  if (g->emitter) {
    if (eng::ParticleSystem* e = emitterOf(tool(held).emitter))
      e->setPosition(p + *g->emitter);
  }
}

// A null node counts as no overlap. The boxes are compared as they stand, so both nodes need
// parents with matching coordinates.
bool spa_View::probeOverlaps(const eng::Node* node) const {
  return node && probe_->boundingBox().intersects(node->boundingBox());
}

// Tests a square, not a circle: with a reach of 20, an offset of {20, 20} still counts although it
// is about 28 units away.
bool spa_View::probeWithin(eng::Vec2 target, float reach) const {
  const eng::Vec2 at = probe_->position();
  return std::fabs(at.x - target.x) <= reach && std::fabs(at.y - target.y) <= reach;
}

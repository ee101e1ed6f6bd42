// The spa's touch-moved handler: the tool in hand follows the finger, then its step's rule.

#include <cmath>

#include "game/activities/spa/spa_drag.h"
#include "game/activities/spa/spa_view.h"

using namespace spa;

void spa_View::onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  eng::Touch* touch = lastTouch(touches);
  if (!touch)
    return;
  const eng::Vec2 p = touchLocation(touch);
  // Copied because the step methods may clear selected_. The tool is placed before its rule runs,
  // since the rules test the probe's new position.
  const int t = selected_;
  placeForDrag(p);
  if (isMaskTool(t))
    moveMask(t, p);
  else if (isShowerTool(t))
    moveShower(t);
  else if (t == 7)
    moveTweezers();
  else if (t == 8)
    movePimpleTool();
  else if (t == kEyeTool)
    moveEyeTool();
  else if (t == 11)
    moveSteam();
  else if (t == kCucumberA || t == kCucumberB)
    moveCucumber(t == kCucumberA);
}

void spa_View::placeForDrag(eng::Vec2 p) {
  const int t = selected_;
  const std::optional<DragGeometry> g = dragGeometry(t);
  // Leaving here also protects the indexing below: kNoTool would otherwise read inHand_ at -1.
  if (!g)
    return;
  eng::Sprite* hand = t == kCucumberA   ? cucumberAHand_.get()
                      : t == kCucumberB ? inHand_[kCucumberTray - 1].get()
                                        : inHand_[t - 1].get();
  hand->setPosition(p + g->hand);
  if (g->handGz)
    hand->setGlobalZOrder(*g->handGz);
  probe_->setScale(g->probeScale);
  probe_->setPosition(p + g->probe);
  // The range check keeps the slice values 100 and 201 from being used as indexes into icons_.
  if (g->icon != IconWhileDragging::kLeave && t >= 1 && t <= kToolCount)
    icons_[t - 1]->setVisible(g->icon == IconWhileDragging::kShow);
  if (g->emitter) {
    eng::ParticleSystem* e = isShowerTool(t) ? shower_.get() : steam_.get();
    if (e)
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

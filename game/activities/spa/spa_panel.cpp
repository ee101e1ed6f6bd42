// The spa's tool strip: page turns, which tools are available, picking a tool up, putting it
// back when the finger lifts, and what finishing a tool's step does.

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/activities/spa/spa_rules.h"
#include "game/activities/spa/spa_view.h"

using namespace spa;

namespace {

// Tool icons, resting tools and panel slices are tested in their page's own coordinates, so an
// icon of a page not shown still contains its page-local point; only its opacity keeps it
// from being picked.
bool contains(const eng::Node* node, eng::Vec2 p) {
  // A null node or a box with no area is never hit. boundingBox is in the parent's space, so p has
  // to be in that same space.
  if (!node)
    return false;
  const eng::Rect box = node->boundingBox();
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

// A missing node counts as not idle, so input that waits for it stays blocked.
bool idle(const eng::Node* node) {
  return node && node->numberOfRunningActions() == 0;
}

// A page with a mask tool shows the face snapshot and the mask.
const ToolInfo* maskToolOf(int page) {
  for (const ToolInfo& row : kTools)
    if (row.page == page && row.step == Step::kMask)
      return &row;
  return nullptr;
}

}  // namespace

void spa_View::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  eng::Touch* touch = lastTouch(touches);
  if (!touch)
    return;
  const eng::Vec2 p = touchLocation(touch);
  // A new drag starts a fresh stroke: no line of mask joins it to the last drag.
  progress_.previousStroke = p;

  if (contains(tools_.nextArrow.get(), p) && idle(tools_.strip.get()) &&
      tools_.nextArrow->opacity() == kAvailable) {
    turnPage(+1);
    return;
  }
  if (contains(tools_.previousArrow.get(), p) && idle(tools_.strip.get()) &&
      tools_.previousArrow->opacity() == kAvailable) {
    turnPage(-1);
    return;
  }
  if (pickUp(p))
    return;
  scanIcons(p);
}

bool spa_View::pickUp(eng::Vec2 p) {
  struct Slice {
    eng::Sprite* panel;
    Tool held;
  };
  const Slice slices[] = {{tools_.sliceA.get(), Tool::kCucumberA},
                          {tools_.sliceB.get(), Tool::kCucumberB}};
  for (const Slice& s : slices) {
    if (contains(s.panel, p) && s.panel->isVisible() && s.panel->opacity() == kAvailable) {
      helper_class::Tap_sound();
      tools_.selected = s.held;
      s.panel->setVisible(false);
      carried(s.held)->setPosition(p);
      return true;
    }
  }
  // The mask tools can also be taken from where they rest in the panel.
  for (const ToolInfo& row : kTools) {
    if (row.step != Step::kMask)
      continue;
    eng::Sprite* hand = inHandOf(row.tool);
    if (contains(hand, p) && idle(tools_.strip.get()) && hand->opacity() == kAvailable) {
      helper_class::Tap_sound();
      face_.mask->setTexture(std::string(row.mask));
      tools_.selected = row.tool;
      return true;
    }
  }
  return false;
}

void spa_View::scanIcons(eng::Vec2 p) {
  // Every icon is tried; a later hit replaces an earlier one.
  for (const ToolInfo& row : kTools) {
    eng::Sprite* icon = iconOf(row.tool);
    if (!contains(icon, p) || !idle(icon) || icon->opacity() != kAvailable)
      continue;
    tools_.selected = row.tool;
    helper_class::Tap_sound();
    if (effects_.sparkle)
      effects_.sparkle->setPosition(face_.mask->position());
    if (row.step == Step::kMask)
      face_.mask->setTexture(std::string(row.mask));
    else if (row.step == Step::kShower)
      eng::engine().audio().playEffect(kShowerSound, true, 1.0f, 0.0f, 1.0f);
    else if (row.step == Step::kCucumbers)
      resetCucumbers();
  }
}

void spa_View::resetCucumbers() {
  sendOff(carried(Tool::kCucumberB));
  sendOff(carried(Tool::kCucumberA));
  progress_.leftEyeTarget = kLeftEyeTarget;
  progress_.rightEyeTarget = kRightEyeTarget;
  tools_.sliceA->setVisible(true);
  tools_.sliceB->setVisible(true);
  progress_.cucumbersPlaced = 0;
}

void spa_View::turnPage(int direction) {
  tools_.page += direction;
  helper_class::Tap_sound();
  resetView();
  eng::Sprite* pressed = direction > 0 ? tools_.nextArrow.get() : tools_.previousArrow.get();
  eng::Sprite* other = direction > 0 ? tools_.previousArrow.get() : tools_.nextArrow.get();
  other->setOpacity(kAvailable);
  pressed->runAction(eng::Sequence::create({
      eng::ScaleTo::create(kArrowPulseSeconds, kArrowPulseScale),
      eng::ScaleTo::create(kArrowPulseSeconds, 1.0f),
  }));
  const float x = tools_.strip->position().x - static_cast<float>(direction) * kPageWidth;
  tools_.strip->runAction(eng::MoveTo::create(kPageTurnSeconds, {x, 0}));
  if (tools_.page == (direction > 0 ? kLastPage : 0))
    pressed->setOpacity(kArrowDimmed);
  layer_opacity();
}

void spa_View::resetView() {
  progress_.cucumbersPlaced = 0;
  progress_.leftEyeTarget = kLeftEyeTarget;
  progress_.rightEyeTarget = kRightEyeTarget;
  sendOff(carried(Tool::kCucumberB));
  sendOff(carried(Tool::kCucumberA));
  face_.mask->setOpacity(kAvailable);
  face_.mask->setTag(kTagNotApplied);
}

void spa_View::layer_opacity() {
  for (auto& icon : tools_.icons)
    icon->setOpacity(kUnavailable);
  for (auto& point : face_.coveragePoints) {
    point->setTag(kTagNotCovered);
    point->setOpacity(kAvailable);
  }
  for (const ToolInfo& row : kTools)
    if (row.step == Step::kMask)
      inHandOf(row.tool)->setOpacity(kUnavailable);
  tools_.sliceA->setVisible(false);
  tools_.sliceB->setVisible(false);
  inHandOf(Tool::kTweezers)->stopAllActions();
  tools_.cucumberAHand->stopAllActions();
  face_.mask->setOpacity(0);

  if (tools_.page < 0 || tools_.page > kLastPage)
    return;
  const ToolInfo* maskTool = maskToolOf(tools_.page);
  if (!maskTool)
    clearSnapshot();
  for (const ToolInfo& row : kTools)
    if (row.page == tools_.page)
      iconOf(row.tool)->setOpacity(kAvailable);
  if (maskTool) {
    inHandOf(maskTool->tool)->setOpacity(kAvailable);
    progress_.coverage = 0;
    resetTexture();
    face_.mask->setOpacity(kAvailable);
    return;
  }
  if (tools_.page == tool(Tool::kCucumberTray).page) {
    tools_.sliceA->setVisible(true);
    tools_.sliceB->setVisible(true);
  }
}

void spa_View::onTouchesEnded(const std::vector<eng::Touch*>&, eng::TouchEvent&) {
  putDown();
}

void spa_View::putDown() {
  const Tool held = tools_.selected;
  if (isSlice(held)) {
    // The slice flies back to the panel, where it shows again when it has arrived.
    const bool a = held == Tool::kCucumberA;
    eng::Sprite* hand = carried(held);
    eng::Sprite* slice = a ? tools_.sliceA.get() : tools_.sliceB.get();
    hand->stopAllActions();
    hand->runAction(eng::Sequence::create({
        eng::MoveTo::create(kReturnSeconds, a ? kCucumberAPanel : kCucumberBPanel),
        eng::CallFunc::create([hand] { hand->setPosition(offScreen()); }),
    }));
    slice->stopAllActions();
    slice->runAction(
        eng::Sequence::create({eng::DelayTime::create(kReturnSeconds), eng::Show::create()}));
    setToucheOff(kReturnSeconds);
    tools_.selected = Tool::kNone;
    return;
  }
  const ToolInfo* row = rowOf(held);
  // Nothing held, or the tray, which is never carried.
  if (!row || row->park == Park::kStays)
    return;
  park(held);
  if (row->stopsSounds)
    eng::engine().audio().stopAllEffects();
  tools_.selected = Tool::kNone;
}

void spa_View::park(Tool t) {
  const ToolInfo& row = tool(t);
  switch (row.park) {
    case Park::kToRest:
      inHandOf(t)->setPosition(row.rest);
      break;
    case Park::kAway:
      sendOff(inHandOf(t));
      sendOff(emitterOf(row.emitter));
      iconOf(t)->setVisible(true);
      break;
    case Park::kStays:
      break;
  }
}

void spa_View::finishStep(Tool t) {
  const ToolInfo& row = tool(t);
  progress_.stepDone[number(t) - 1] = true;
  if (row.finish.checks)
    chack_View();
  if (row.finish.handAt)
    inHandOf(t)->setPosition(*row.finish.handAt);
  else
    park(t);
  if (row.finish.praises)
    showToolParticle();
  if (row.finish.rests)
    visibleClock(true);
  tools_.selected = Tool::kNone;
}

eng::Sprite* spa_View::carried(Tool held) const {
  if (held == Tool::kCucumberA)
    return tools_.cucumberAHand.get();
  // Slice B in hand is the tray's own in-hand image.
  return inHandOf(held == Tool::kCucumberB ? Tool::kCucumberTray : held);
}

eng::ParticleSystem* spa_View::emitterOf(ToolEmitter e) const {
  switch (e) {
    case ToolEmitter::kShower:
      return effects_.shower.get();
    case ToolEmitter::kSteam:
      return effects_.steam.get();
    case ToolEmitter::kNone:
      break;
  }
  return nullptr;
}

// The spa scene's build and its face snapshot.

#include "game/activities/spa/spa_view.h"

#include <cstdio>

#include "engine/app/engine.h"
#include "engine/render/renderer.h"
#include "game/activities/spa/spa_assets.h"
#include "game/app/banner_space.h"
#include "game/common/backdrop.h"

using namespace spa;

namespace {

// The pattern must hold exactly one int conversion. snprintf cuts the result to 63 characters plus
// the terminator.
std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// Particle files are read by path; the name alone when the file is missing, so the engine's
// log names what was asked for.
eng::Ref<eng::ParticleSystem> emitter(const char* file) {
  const std::string path = eng::engine().files().fullPathForResource(file);
  return eng::ParticleSystem::create(path.empty() ? std::string(file) : path);
}

// A missing image leaves a sprite that draws nothing, so the scene's rules still hold.
eng::Ref<eng::Sprite> sprite(const std::string& file) {
  eng::Ref<eng::Sprite> s = eng::Sprite::create(file);
  return s ? s : eng::Sprite::create();
}

void add(eng::Node* parent, eng::Ref<eng::Node> child, int z = 0, float gz = 0) {
  if (!child)
    return;
  child->setGlobalZOrder(gz);
  parent->addChild(child, z);
}

const eng::Color4F kTransparent{0, 0, 0, 0};

}  // namespace

eng::Ref<eng::Scene> spa_View::createScene() {
  return createSceneWith<spa_View>();
}

// The remainder keeps each coordinate in a fixed band: a random value of 1250 with base 9000 and
// span 1000 gives 9250.
eng::Vec2 spa_View::offScreen() {
  eng::Random& random = eng::engine().random();
  const float x = static_cast<float>(kOffScreenBase + random.next() % kOffScreenSpan);
  const float y = static_cast<float>(kOffScreenBase + random.next() % kOffScreenSpan);
  return {x, y};
}

// The upper bound is excluded, matching the remainder in offScreen: 9999 is inside and 10000 is
// not.
bool spa_View::isOffScreen(eng::Vec2 p) {
  const float high = static_cast<float>(kOffScreenBase + kOffScreenSpan);
  return p.x >= kOffScreenBase && p.x < high && p.y >= kOffScreenBase && p.y < high;
}

// Null is accepted because the shower and steam emitters may not have been created.
void spa_View::sendOff(eng::Node* node) {
  if (node)
    node->setPosition(offScreen());
}

bool spa_View::init() {
  if (!GameLayer::init())
    return false;
  // The order below is the order of the layer's children, which nodes of equal z draw in, and of
  // the offScreen() draws from the engine's random numbers: a seeded run parks every node at the
  // same place only while it holds.
  addTouchListener();

  face_.brushDot = sprite(files::kBrushDot);
  face_.brushDot->setPosition(kBrushDotPosition);
  face_.brushDot->setScale(kBrushDotScale);
  add(this, face_.brushDot, kBrushDotZ);

  helper_ = helper_class::create();
  add(this, helper_, 0, kHelperGz);

  settingPanel_ = SettingPanel::create();
  if (settingPanel_) {
    settingPanel_->setPosition(kPanelPosition);
    addChild(settingPanel_, kPanelZ);
  }

  background_ = sprite(files::kBackground);
  background_->setPosition(kCentre);
  add(this, background_);

  effects_.snow = addSnowfall(this);

  buildToolStrip();
  buildFace();
  buildTools();
  buildRestClock();
  buildEmitters();

  probe_ = sprite(files::kProbe);
  probe_->setScale(kProbeRestScale);
  probe_->setPosition(offScreen());
  add(this, probe_, 0, kProbeGz);

  face_.waterDrops = sprite(files::kWaterDrops);
  face_.waterDrops->setPosition(kWaterDrops);
  add(this, face_.waterDrops, 0, kWaterDropsGz);

  tools_.cucumberAHand = sprite(files::kCucumberAInHand);
  tools_.cucumberAHand->setPosition(offScreen());
  add(tools_.pages[tool(Tool::kCucumberTray).page].get(), tools_.cucumberAHand, 0, kIconGz);
  tools_.sliceA = sprite(files::kCucumberAPanel);
  tools_.sliceA->setPosition(kCucumberAPanel);
  add(tools_.pages[tool(Tool::kCucumberTray).page].get(), tools_.sliceA, 0, kIconGz);
  tools_.sliceB = sprite(files::kCucumberBPanel);
  tools_.sliceB->setPosition(kCucumberBPanel);
  add(tools_.pages[tool(Tool::kCucumberTray).page].get(), tools_.sliceB, 0, kIconGz);

  const eng::Size size = background_->contentSize();
  face_.snapshot =
      eng::RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height));
  if (face_.snapshot) {
    face_.snapshot->setPosition(kCentre);
    addChild(face_.snapshot, kSnapshotZ);
  }

  progress_.leftEyeTarget = kLeftEyeTarget;
  progress_.rightEyeTarget = kRightEyeTarget;

  layer_opacity();

  // The dot's own alpha scales what it takes away, so the soft brush leaves soft edges.
  face_.brushBlend = {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};

  effects_.completion = emitter(files::kCompletion);
  if (effects_.completion) {
    effects_.completion->setPosition(kCompletionEmitter);
    effects_.completion->stopSystem();
    add(this, effects_.completion, kCompletionZ, kCompletionGz);
  }

  ActivityHint::addTo(this, ActivityHint::create([this] { return nextHint(); }));
  addBannerPlaceholder();
  return true;
}

void spa_View::buildToolStrip() {
  tools_.strip = eng::Node::create();
  tools_.strip->setPosition(0, 0);
  addChild(tools_.strip);
  for (int k = 0; k < kPageCount; ++k) {
    tools_.pages[k] = eng::Node::create();
    tools_.pages[k]->setPosition(kPageWidth * static_cast<float>(k), kPageY);
    add(tools_.strip.get(), tools_.pages[k], 0, kPageGz);
  }
  tools_.panelStrip = sprite(files::kPanelStrip);
  tools_.panelStrip->setPosition(kPanelStripPosition);
  tools_.panelStrip->setAnchorPoint({0.5f, 0});
  add(this, tools_.panelStrip, 0, kPanelStripGz);
}

void spa_View::buildFace() {
  face_.character = sprite(files::kCharacter);
  face_.character->setPosition(kCentre);
  add(this, face_.character);

  face_.leftBrow = sprite(files::kLeftBrow);
  face_.leftBrow->setPosition(kLeftBrow);
  add(this, face_.leftBrow, kBrowZ);
  face_.rightBrow = sprite(files::kRightBrow);
  face_.rightBrow->setPosition(kRightBrow);
  add(this, face_.rightBrow, kBrowZ);

  face_.frontHair = sprite(files::kFrontHair);
  face_.frontHair->setPosition(kCentre);
  add(this, face_.frontHair, kFrontHairZ);

  face_.leftPatch = sprite(files::kLeftEyePatch);
  face_.leftPatch->setPosition(kLeftEyePatch);
  add(this, face_.leftPatch, kEyePatchZ);
  face_.rightPatch = sprite(files::kRightEyePatch);
  face_.rightPatch->setPosition(kRightEyePatch);
  add(this, face_.rightPatch, kEyePatchZ);

  tools_.nextArrow = sprite(files::kArrow);
  tools_.nextArrow->setPosition(kNextArrow);
  add(this, tools_.nextArrow, 0, kArrowGz);
  tools_.previousArrow = sprite(files::kArrow);
  tools_.previousArrow->setPosition(kPreviousArrow);
  tools_.previousArrow->setFlippedX(true);
  tools_.previousArrow->setOpacity(kArrowDimmed);
  add(this, tools_.previousArrow, 0, kArrowGz);

  for (int i = 0; i < kCoverageCount; ++i) {
    eng::Ref<eng::Sprite> point = sprite(files::kCoveragePoint);
    point->setScale(kCoverageScale);
    point->setVisible(false);
    point->setTag(kTagNotCovered);
    point->setPosition(kCoveragePoints[i]);
    add(this, point, 0, kCoverageGz);
    face_.coveragePoints[i] = point;
  }
}

void spa_View::buildTools() {
  for (const ToolInfo& info : kTools) {
    const int t = number(info.tool);
    eng::Node* page = tools_.pages[info.page].get();
    eng::Ref<eng::Sprite> icon = sprite(numbered(files::kIconPattern, t));
    icon->setOpacity(info.page == 0 ? kAvailable : kUnavailable);
    icon->setPosition(info.icon);
    add(page, icon, 0, kIconGz);
    eng::Ref<eng::Sprite> hand = sprite(numbered(files::kInHandPattern, t));
    if (info.step == Step::kShower)
      hand->setAnchorPoint(kShowerAnchor);
    hand->setPosition(info.restsInPanel ? info.rest : offScreen());
    add(page, hand, 0, kInHandGz);
    tools_.icons[t - 1] = icon;
    tools_.inHand[t - 1] = hand;
  }

  for (int i = 0; i < kPimpleCount; ++i) {
    face_.pimples[i] = sprite(files::kPimple);
    face_.pimples[i]->setPosition(kPimples[i]);
    add(this, face_.pimples[i]);
  }

  face_.mask = sprite(files::kFirstMask);
  face_.mask->setPosition(kMaskPosition);
  face_.mask->setOpacity(kAvailable);
  add(this, face_.mask, kMaskZ);

  face_.dirt1 = sprite(numbered(files::kDirtPattern, 1));
  face_.dirt1->setPosition(kDirt1);
  add(this, face_.dirt1);
  face_.dirt2 = sprite(numbered(files::kDirtPattern, 2));
  face_.dirt2->setPosition(kDirt2);
  add(this, face_.dirt2);

  face_.fallingHair = sprite(files::kFallingHair);
  face_.fallingHair->setScale(kFallingHairScale);
  face_.fallingHair->setPosition(offScreen());
  add(this, face_.fallingHair, 0, kFallingHairGz);
}

void spa_View::buildRestClock() {
  clock_.overlay = eng::LayerColor::create({0, 0, 0, kOverlayAlpha});
  clock_.overlay->setIgnoreAnchorPointForPosition(false);
  clock_.overlay->setAnchorPoint({0.5f, 0.5f});
  clock_.overlay->setScale(0, 0);
  clock_.overlay->setPosition(kRestOverlayAway);
  add(this, clock_.overlay, kOverlayZ, kOverlayGz);

  clock_.face = sprite(files::kClockFace);
  clock_.face->setPosition(kCentre);
  clock_.face->setVisible(true);
  add(clock_.overlay.get(), clock_.face, kOverlayZ, kOverlayGz);

  struct Hand {
    eng::Ref<eng::Sprite>* slot;
    const char* file;
    eng::Vec2 anchor;
  };
  const Hand hands[] = {
      {&clock_.smallHand, files::kSmallHand, {0.5f, 0}},
      {&clock_.bigHand, files::kBigHand, {0.5f, 0}},
      {&clock_.secondHand, files::kSecondHand, {0.5f, 0.3f}},
      {&clock_.centre, files::kClockCentre, {0.5f, 0.5f}},
  };
  for (const Hand& h : hands) {
    *h.slot = sprite(h.file);
    (*h.slot)->setAnchorPoint(h.anchor);
    (*h.slot)->setPosition(kClockHands);
    add(clock_.face.get(), *h.slot, kOverlayZ, kOverlayGz);
  }
}

void spa_View::buildEmitters() {
  effects_.sparkle = emitter(files::kSparkle);
  if (effects_.sparkle) {
    effects_.sparkle->setPosition(kMaskPosition);
    effects_.sparkle->stopSystem();
    add(this, effects_.sparkle, kSparkleZ, kSparkleGz);
  }
  effects_.shower = emitter(files::kShower);
  if (effects_.shower) {
    effects_.shower->setPosition(offScreen());
    add(this, effects_.shower, 0, kEmitterUnderToolGz);
  }
  effects_.steam = emitter(files::kSteam);
  if (effects_.steam) {
    effects_.steam->setPosition(offScreen());
    add(this, effects_.steam, 0, kEmitterUnderToolGz);
  }
  effects_.pimples = emitter(files::kPimpleBurst);
  if (effects_.pimples) {
    effects_.pimples->setPosition(kPimpleEmitter);
    effects_.pimples->stopSystem();
    add(this, effects_.pimples, kPimpleEmitterZ, kPimpleEmitterGz);
  }
}

void spa_View::clearSnapshot() {
  if (face_.snapshot)
    face_.snapshot->clear(kTransparent);
}

void spa_View::resetTexture() {
  banner_space::lift(eng::Director::instance().runningScene());
  if (face_.snapshot) {
    face_.snapshot->beginWithClear(kTransparent);
    eng::Node* const face[] = {face_.character.get(), face_.leftBrow.get(), face_.rightBrow.get(),
                               face_.dirt1.get(), face_.dirt2.get()};
    for (eng::Node* node : face)
      face_.snapshot->visitNode(node);
    for (const auto& pimple : face_.pimples)
      face_.snapshot->visitNode(pimple.get());
    face_.snapshot->end();
    if (eng::Renderer* renderer = eng::Director::instance().renderer())
      renderer->render();
  }
  scale_Change();
}

void spa_View::scale_Change() {
  banner_space::squeeze(eng::Director::instance().runningScene());
}

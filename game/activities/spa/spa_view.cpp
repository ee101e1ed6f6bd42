// The spa scene's build and its face snapshot.

#include "game/activities/spa/spa_view.h"

#include <cstdio>

#include "engine/app/engine.h"
#include "engine/particles/particle_snow.h"
#include "engine/render/renderer.h"
#include "game/activities/spa/spa_assets.h"
#include "game/app/banner_space.h"

using namespace spa;

namespace {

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

eng::Vec2 spa_View::offScreen() {
  eng::Random& random = eng::engine().random();
  const float x = static_cast<float>(kOffScreenBase + random.next() % kOffScreenSpan);
  const float y = static_cast<float>(kOffScreenBase + random.next() % kOffScreenSpan);
  return {x, y};
}

bool spa_View::isOffScreen(eng::Vec2 p) {
  const float high = static_cast<float>(kOffScreenBase + kOffScreenSpan);
  return p.x >= kOffScreenBase && p.x < high && p.y >= kOffScreenBase && p.y < high;
}

void spa_View::sendOff(eng::Node* node) {
  if (node)
    node->setPosition(offScreen());
}

bool spa_View::init() {
  if (!GameLayer::init())
    return false;
  addTouchListener();  // 2

  brushDot_ = sprite(files::kBrushDot);  // 3
  brushDot_->setPosition(kBrushDotPosition);
  brushDot_->setScale(kBrushDotScale);
  add(this, brushDot_, kBrushDotZ);

  helper_ = helper_class::create();  // 4
  add(this, helper_, 0, kHelperGz);

  panel_ = SettingPanel::create();  // 5
  if (panel_) {
    panel_->setPosition(kPanelPosition);
    addChild(panel_, kPanelZ);
  }

  background_ = sprite(files::kBackground);  // 6
  background_->setPosition(kCentre);
  add(this, background_);

  snow_ = eng::ParticleSnow::create();  // 7
  if (snow_) {
    snow_->setPosition(kSnowPosition);
    snow_->setSpeed(kSnowSpeed);
    add(this, snow_, kSnowZ);
  }

  buildToolStrip();  // 8, 9
  buildFace();       // 10 - 16
  buildTools();      // 17 - 22
  buildRestClock();  // 23
  buildEmitters();   // 24 - 26

  probe_ = sprite(files::kProbe);  // 27
  probe_->setScale(kProbeRestScale);
  probe_->setPosition(offScreen());
  add(this, probe_, 0, kProbeGz);

  waterDrops_ = sprite(files::kWaterDrops);  // 28
  waterDrops_->setPosition(kWaterDrops);
  add(this, waterDrops_, 0, kWaterDropsGz);

  cucumberAHand_ = sprite(files::kCucumberAInHand);  // 29
  cucumberAHand_->setPosition(offScreen());
  add(pages_[tool(kCucumberTray).page].get(), cucumberAHand_, 0, kIconGz);
  sliceA_ = sprite(files::kCucumberAPanel);  // 30
  sliceA_->setPosition(kCucumberAPanel);
  add(pages_[tool(kCucumberTray).page].get(), sliceA_, 0, kIconGz);
  sliceB_ = sprite(files::kCucumberBPanel);
  sliceB_->setPosition(kCucumberBPanel);
  add(pages_[tool(kCucumberTray).page].get(), sliceB_, 0, kIconGz);

  const eng::Size size = background_->contentSize();  // 31
  snapshot_ =
      eng::RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height));
  if (snapshot_) {
    snapshot_->setPosition(kCentre);
    addChild(snapshot_, kSnapshotZ);
  }

  leftEyeTarget_ = kLeftEyeTarget;  // 32
  rightEyeTarget_ = kRightEyeTarget;

  layer_opacity();  // 33

  brushBlend_ = {GL_ZERO, GL_ONE_MINUS_DST_ALPHA};  // 34

  completion_ = emitter(files::kCompletion);  // 35
  if (completion_) {
    completion_->setPosition(kCompletionEmitter);
    completion_->stopSystem();
    add(this, completion_, kCompletionZ, kCompletionGz);
  }

  addBannerPlaceholder();  // 36
  return true;
}

void spa_View::buildToolStrip() {
  strip_ = eng::Node::create();
  strip_->setPosition(0, 0);
  addChild(strip_);
  for (int k = 0; k < kPageCount; ++k) {
    pages_[k] = eng::Node::create();
    pages_[k]->setPosition(kPageWidth * static_cast<float>(k), kPageY);
    add(strip_.get(), pages_[k], 0, kPageGz);
  }
  panelStrip_ = sprite(files::kPanelStrip);
  panelStrip_->setPosition(kPanelStripPosition);
  panelStrip_->setAnchorPoint({0.5f, 0});
  add(this, panelStrip_, 0, kPanelStripGz);
}

void spa_View::buildFace() {
  character_ = sprite(files::kCharacter);
  character_->setPosition(kCentre);
  add(this, character_);

  leftBrow_ = sprite(files::kLeftBrow);
  leftBrow_->setPosition(kLeftBrow);
  add(this, leftBrow_, kBrowZ);
  rightBrow_ = sprite(files::kRightBrow);
  rightBrow_->setPosition(kRightBrow);
  add(this, rightBrow_, kBrowZ);

  frontHair_ = sprite(files::kFrontHair);
  frontHair_->setPosition(kCentre);
  add(this, frontHair_, kFrontHairZ);

  leftPatch_ = sprite(files::kLeftEyePatch);
  leftPatch_->setPosition(kLeftEyePatch);
  add(this, leftPatch_, kEyePatchZ);
  rightPatch_ = sprite(files::kRightEyePatch);
  rightPatch_->setPosition(kRightEyePatch);
  add(this, rightPatch_, kEyePatchZ);

  nextArrow_ = sprite(files::kArrow);
  nextArrow_->setPosition(kNextArrow);
  add(this, nextArrow_, 0, kArrowGz);
  previousArrow_ = sprite(files::kArrow);
  previousArrow_->setPosition(kPreviousArrow);
  previousArrow_->setFlippedX(true);
  previousArrow_->setOpacity(kArrowDimmed);
  add(this, previousArrow_, 0, kArrowGz);

  for (int i = 0; i < kCoverageCount; ++i) {
    eng::Ref<eng::Sprite> point = sprite(files::kCoveragePoint);
    point->setScale(kCoverageScale);
    point->setVisible(false);
    point->setTag(kTagNotCovered);
    point->setPosition(kCoveragePoints[i]);
    add(this, point, 0, kCoverageGz);
    coveragePoints_[i] = point;
  }
}

void spa_View::buildTools() {
  for (int t = 1; t <= kToolCount; ++t) {
    const ToolInfo& info = tool(t);
    eng::Node* page = pages_[info.page].get();
    eng::Ref<eng::Sprite> icon = sprite(numbered(files::kIconPattern, t));
    icon->setOpacity(info.page == 0 ? kAvailable : kUnavailable);
    icon->setPosition(info.icon);
    add(page, icon, 0, kIconGz);
    eng::Ref<eng::Sprite> hand = sprite(numbered(files::kInHandPattern, t));
    if (isShowerTool(t))
      hand->setAnchorPoint(kShowerAnchor);
    hand->setPosition(info.restsInPanel ? info.rest : offScreen());
    add(page, hand, 0, kInHandGz);
    icons_[t - 1] = icon;
    inHand_[t - 1] = hand;
  }

  for (int i = 0; i < kPimpleCount; ++i) {
    pimples_[i] = sprite(files::kPimple);
    pimples_[i]->setPosition(kPimples[i]);
    add(this, pimples_[i]);
  }

  mask_ = sprite(files::kFirstMask);
  mask_->setPosition(kMaskPosition);
  mask_->setOpacity(kAvailable);
  add(this, mask_, kMaskZ);

  dirt1_ = sprite(numbered(files::kDirtPattern, 1));
  dirt1_->setPosition(kDirt1);
  add(this, dirt1_);
  dirt2_ = sprite(numbered(files::kDirtPattern, 2));
  dirt2_->setPosition(kDirt2);
  add(this, dirt2_);

  fallingHair_ = sprite(files::kFallingHair);
  fallingHair_->setScale(kFallingHairScale);
  fallingHair_->setPosition(offScreen());
  add(this, fallingHair_, 0, kFallingHairGz);
}

void spa_View::buildRestClock() {
  overlay_ = eng::LayerColor::create({0, 0, 0, kOverlayAlpha});
  overlay_->setIgnoreAnchorPointForPosition(false);
  overlay_->setAnchorPoint({0.5f, 0.5f});
  overlay_->setScale(0, 0);
  overlay_->setPosition(kRestOverlayAway);
  add(this, overlay_, kOverlayZ, kOverlayGz);

  clockFace_ = sprite(files::kClockFace);
  clockFace_->setPosition(kCentre);
  clockFace_->setVisible(true);
  add(overlay_.get(), clockFace_, kOverlayZ, kOverlayGz);

  struct Hand {
    eng::Ref<eng::Sprite>* slot;
    const char* file;
    eng::Vec2 anchor;
  };
  const Hand hands[] = {
      {&smallHand_, files::kSmallHand, {0.5f, 0}},
      {&bigHand_, files::kBigHand, {0.5f, 0}},
      {&secondHand_, files::kSecondHand, {0.5f, 0.3f}},
      {&clockCentre_, files::kClockCentre, {0.5f, 0.5f}},
  };
  for (const Hand& h : hands) {
    *h.slot = sprite(h.file);
    (*h.slot)->setAnchorPoint(h.anchor);
    (*h.slot)->setPosition(kClockHands);
    add(clockFace_.get(), *h.slot, kOverlayZ, kOverlayGz);
  }
}

void spa_View::buildEmitters() {
  sparkle_ = emitter(files::kSparkle);
  if (sparkle_) {
    sparkle_->setPosition(kMaskPosition);
    sparkle_->stopSystem();
    add(this, sparkle_, kSparkleZ, kSparkleGz);
  }
  shower_ = emitter(files::kShower);
  if (shower_) {
    shower_->setPosition(offScreen());
    add(this, shower_, 0, kEmitterUnderToolGz);
  }
  steam_ = emitter(files::kSteam);
  if (steam_) {
    steam_->setPosition(offScreen());
    add(this, steam_, 0, kEmitterUnderToolGz);
  }
  pimpleEmitter_ = emitter(files::kPimpleBurst);
  if (pimpleEmitter_) {
    pimpleEmitter_->setPosition(kPimpleEmitter);
    pimpleEmitter_->stopSystem();
    add(this, pimpleEmitter_, kPimpleEmitterZ, kPimpleEmitterGz);
  }
}

void spa_View::clearSnapshot() {
  if (snapshot_)
    snapshot_->clear(kTransparent);
}

void spa_View::resetTexture() {
  banner_space::lift(eng::Director::instance().runningScene());
  if (snapshot_) {
    snapshot_->beginWithClear(kTransparent);
    eng::Node* const face[] = {character_.get(), leftBrow_.get(), rightBrow_.get(), dirt1_.get(),
                               dirt2_.get()};
    for (eng::Node* node : face)
      snapshot_->visitNode(node);
    for (const auto& pimple : pimples_)
      snapshot_->visitNode(pimple.get());
    snapshot_->end();
    if (eng::Renderer* renderer = eng::Director::instance().renderer())
      renderer->render();
  }
  scale_Change();
}

void spa_View::scale_Change() {
  banner_space::squeeze(eng::Director::instance().runningScene());
}

// The makeup scene's tables and the parts of its build that are its own.

#include "game/activities/makeup/makeup.h"

#include "engine/app/engine.h"
#include "game/app/scene_assets.h"

using namespace makeup;

namespace {

using scene_assets::emitter;
using scene_assets::sprite;

const items::Tables kTables = {
    .logTag = "Makeup",
    .background = files::kBackground,
    .panelPosition = kPanelPosition,
    .panelZ = kPanelZ,
    .panelBeforeTouches = true,
    .figure =
        {
            .whitePart = files::kGirlWhitePart,
            .body = files::kGirlBody,
            .layerPosition = kGirlLayerPosition,
            .position = kGirlPosition,
            .layers = kLayers,
            .order = kFigureOrder,
        },
    .categories = kCategories,
    .lists =
        {
            .buttonImage = files::kButton,
            .thumbnailImage = files::kThumbnail,
            .itemCount = kItemCount,
            .panelImage = files::kThumbPanel,
            .panelStart = kThumbPanelStart,
            .panelRest = kThumbPanelRest,
            .panelZ = kThumbPanelZ,
            .panelDelaySeconds = kThumbPanelDelaySeconds,
            .panelSlideSeconds = kThumbPanelSlideSeconds,
            .thumbnailX = kThumbnailX,
            .thumbnailGap = kThumbnailGap,
            .viewSize = kListViewSize,
            .widthThumbnail = kListWidthThumbnail,
            .widthScale = kListWidthPerThumbnail,
            .parked = kListParked,
            .shown = kListShown,
            .out = kListOut,
            .scrollSeconds = kListScrollSeconds,
            .pulseScale = kThumbnailPulseScale,
            .pulseSeconds = kThumbnailPulseSeconds,
            .tapDistance = kTapDistance,
        },
    .colour =
        {
            .categoryTrack = files::kHueTrack,
            .categoryProgress = files::kHueProgress,
            .position = kColourPanelPosition,
            .rotation = kColourPanelRotation,
            .growDelaySeconds = kColourPanelDelaySeconds,
            .growSeconds = kColourPanelGrowSeconds,
            .valueAtBuild = true,
        },
    .itemBurst = files::kItemBurst,
    .itemBurstPosition = std::nullopt,
    .itemBurstGz = kItemBurstGlobalZ,
    .completion = files::kCompletion,
    .completionPosition = kCompletionPosition,
    .completionZ = kCompletionZ,
    .praiseSound = sounds::kPraise,
    .praiseCount = sounds::kPraiseCount,
    .praiseLockSeconds = kPraiseLockSeconds,
    .praiseUnlockKey = kSoundFlagKey,
    .unlockedLevel = kNextLevel,
    .unlocksOnce = false,
};

}  // namespace

Makeup::Makeup() : ItemsScene(kTables) {}

eng::Ref<eng::Scene> Makeup::createScene() {
  return createSceneWith<Makeup>();
}

void Makeup::buildBackdrop() {
  blink_ = emitter(files::kBlink);
  if (blink_) {
    blink_->setPosition(kCentre);
    addChild(blink_, 0);
  }

  strip_ = eng::Layer::create();
  addChild(strip_, kPageStripZ);
  for (int p = 0; p < kPageCount; ++p) {
    pages_[p] = eng::Layer::create();
    pages_[p]->setPosition(kPageWidth * static_cast<float>(p), 0);
    strip_->addChild(pages_[p]);
  }

  next_ = sprite(files::kArrow);
  next_->setPosition(kNextArrowPosition);
  next_->setFlippedX(true);
  next_->setGlobalZOrder(kArrowGlobalZ);
  next_->setOpacity(kArrowUsable);
  addChild(next_, 0);

  previous_ = sprite(files::kArrow);
  previous_->setPosition(kPreviousArrowPosition);
  previous_->setGlobalZOrder(kArrowGlobalZ);
  previous_->setOpacity(kArrowDimmed);  // page 0 has no previous page
  addChild(previous_, 0);
}

void Makeup::buildButtonHolder() {
  toolPanel_ = sprite(files::kToolPanel);
  toolPanel_->setAnchorPoint(kToolPanelAnchor);
  toolPanel_->setPosition(kToolPanelPosition);
  addChild(toolPanel_, kToolPanelZ);
}

void Makeup::holdButton(int k, eng::Ref<eng::Sprite> button) {
  // Opacity as a flag: only the buttons of the page shown can be tapped.
  const int page = category(k).page;
  button->setOpacity(page == 0 ? kTappable : kNotTappable);
  pages_[page]->addChild(button);
}

void Makeup::buildAfterBurst() {
  glow_ = emitter(files::kGlow);
  if (glow_) {
    glow_->setPosition(category(1).button);
    glow_->setDuration(kGlowEndless);
    glow_->setTotalParticles(kGlowParticles);
    addChild(glow_, kGlowZ);
  }
}

void Makeup::finishBuild() {
  setToucheOff(kTouchLockSeconds);
  ActivityHint::addTo(this, ActivityHint::create([this] { return nextHint(); }));
}

// The dress-up scene's tables, the parts of its build that are its own, and its photo.

#include "game/activities/dressup/dressup.h"

#include "engine/actions/actions.h"
#include "game/activities/photo/scene_photo.h"
#include "game/app/scene_assets.h"

using namespace dressup;

namespace {

using scene_assets::sprite;

const items::Tables kTables = {
    .logTag = "Dressup",
    .background = files::kBackground,
    .panelPosition = kPanelPosition,
    .panelZ = kPanelZ,
    .panelBeforeTouches = false,
    .figure =
        {
            .whitePart = files::kGirlWhitePart,
            .body = files::kGirlBody,
            .layerPosition = {0, 0},  // the figure's layer lies at the scene's origin
            .position = kFigurePosition,
            .layers = kLayers,
            .order = kFigureOrder,
        },
    .categories = kCategories,
    .lists =
        {
            .buttonImage = files::kButton,
            .thumbnailImage = files::kThumbnail,
            .itemCount = kItemCount,
            .panelImage = files::kPanel,
            .panelStart = kThumbPanelStart,
            .panelRest = kThumbPanelRest,
            .panelZ = kThumbPanelZ,
            .panelDelaySeconds = kThumbPanelDelaySeconds,
            .panelSlideSeconds = kThumbPanelSlideSeconds,
            .thumbnailX = kThumbnailX,
            .thumbnailGap = kThumbnailGap,
            .viewSize = kListViewSize,
            .widthThumbnail = kListWidthThumbnail,
            .parked = kListParked,
            .shown = kListShown,
            .out = kListOut,
            .scrollSeconds = kListScrollSeconds,
            .pulseScale = kPulseScale,
            .pulseSeconds = kPulseSeconds,
            .tapDistance = kTapDistance,
        },
    // Not turned and not grown in: hidden until the slider first moves.
    .colour =
        {
            .categoryTrack = files::kHueTrack,
            .categoryProgress = files::kHueProgress,
            .position = kColourPanelPosition,
        },
    .itemBurst = files::kItemBurst,
    .itemBurstPosition = kItemBurstPosition,
    .itemBurstGz = kItemBurstGlobalZ,
    .completion = files::kCompletion,
    .completionPosition = kCompletionPosition,
    .completionZ = kCompletionZ,
    .praiseSound = sounds::kPraise,
    .praiseCount = sounds::kPraiseCount,
    .praiseLockSeconds = kPraiseLockSeconds,
    .praiseUnlockKey = kSoundTrueKey,
    .unlockedLevel = kUnlockedLevel,
    .unlocksOnce = true,
};

}  // namespace

Dressup::Dressup() : ItemsScene(kTables) {}

eng::Ref<eng::Scene> Dressup::createScene() {
  return createSceneWith<Dressup>();
}

void Dressup::onExit() {
  // The dispatch is the engine's, not the scene's: never leave it off behind us.
  if (touchesOff_)
    set_touch_on();
  ItemsScene::onExit();
}

void Dressup::buildButtonHolder() {
  // Its own image is never seen; it bounces in from the left after a wait.
  toolPanel_ = sprite(files::kPanel);
  toolPanel_->setPosition(kToolPanelStart);
  toolPanel_->setOpacity(kToolPanelOpacity);
  addChild(toolPanel_, kToolPanelZ);
  toolPanel_->runAction(eng::Sequence::create({
      eng::DelayTime::create(kToolPanelDelaySeconds),
      eng::EaseAction::create(eng::MoveTo::create(kToolPanelSlideSeconds, kToolPanelRest),
                              eng::Easing::kBounceOut),
  }));
}

void Dressup::holdButton(int, eng::Ref<eng::Sprite> button) {
  button->setScale(1);
  toolPanel_->addChild(button);
}

void Dressup::finishBuild() {
  ActivityHint::addTo(this, ActivityHint::create([this] { return nextHint(); }));
}

void Dressup::Take_Photo() {
  photo::takeScenePhoto(this, photo::kDressupFile,
                        {
                            {settingPanel()},
                            {background()},
                            {toolPanel_.get()},
                            {thumbPanel()},
                            {completionEmitter()},
                            {colourPanel(), photo::Leave::kScaleZero},
                        });
}

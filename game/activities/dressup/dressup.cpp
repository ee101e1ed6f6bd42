// The dress-up scene's build and its photo.

#include "game/activities/dressup/dressup.h"

#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/activities/photo/scene_photo.h"
#include "game/app/scene_assets.h"

using namespace dressup;

namespace {

using scene_assets::emitter;
using scene_assets::numbered;
using scene_assets::sprite;

constexpr const char* kLogTag = "Dressup";

}  // namespace

eng::Ref<eng::Scene> Dressup::createScene() {
  return createSceneWith<Dressup>();
}

// Each coordinate is the base plus a remainder: a draw of 12345 gives 9000 + 345 = 9345. The
// remainder is at most 999, so the result passes isOffScreen.
eng::Vec2 Dressup::offScreen() {
  eng::Random& random = eng::engine().random();
  const uint32_t a = random.next();
  const uint32_t b = random.next();
  return {static_cast<float>(kOffScreenBase + a % kOffScreenSpan),
          static_cast<float>(kOffScreenBase + b % kOffScreenSpan)};
}

// The upper bound is exclusive, matching the remainder in offScreen: 9999 counts as parked, 10000
// does not.
bool Dressup::isOffScreen(eng::Vec2 p) {
  const float low = static_cast<float>(kOffScreenBase);
  const float high = static_cast<float>(kOffScreenBase + kOffScreenSpan);
  return p.x >= low && p.x < high && p.y >= low && p.y < high;
}

bool Dressup::init() {
  if (!GameLayer::init())  // 1
    return false;
  addTouchListener();  // 2

  background_ = sprite(files::kBackground);  // 3
  background_->setPosition(kCentre);
  background_->setOpacity(kUnfinishedOpacity);
  addChild(background_, 0);

  buildCharacter();  // 4
  buildPanels();     // 5-9

  burst_ = emitter(files::kItemBurst);  // 10
  if (burst_) {
    burst_->setPosition(kItemBurstPosition);
    burst_->setGlobalZOrder(kItemBurstGlobalZ);
    addChild(burst_, 0);
    // Stopped as soon as it is added, so that building the scene does not set off the burst.
    burst_->stopSystem();
  }

  panel_ = SettingPanel::create();  // 11
  if (panel_) {
    panel_->setPosition(kPanelPosition);
    addChild(panel_, kPanelZ);
    panel_->setLayoutMode(SettingPanel::kUnfoldRight);
  }

  buildColourPanel();  // 12

  completion_ = emitter(files::kCompletion);  // 13
  if (completion_) {
    completion_->setPosition(kCompletionPosition);
    addChild(completion_, kCompletionZ);
    completion_->stopSystem();
  }

  addBannerPlaceholder();  // 14
  return true;
}

void Dressup::onExit() {
  // The dispatch is the engine's, not the scene's: never leave it off behind us.
  if (touchesOff_)
    set_touch_on();
  GameLayer::onExit();
}

// Stacks the figure from back to front. The white part, eyes and body share z 0 and depend on the
// order they are added; the remaining layers have z 2 and so draw above the body, among themselves
// in kOverBodyOrder.
void Dressup::buildCharacter() {
  character_ = eng::Layer::create();
  character_->setPosition(0, 0);
  addChild(character_, 0);

  auto addLayer = [this](int n) {
    const ItemLayer& l = layer(n);
    // Read through the table's pointer, so the figure starts with whatever the process-wide item
    // numbers hold at this moment.
    const int worn = *l.itemNumber;
    eng::Ref<SpriteWithHue> item = SpriteWithHue::create(numbered(l.image, worn));
    if (!item) {
      // A number without an image: show nothing worn and keep the number.
      eng::logf(kLogTag, "layer %d: no image for item %d; showing nothing", n, worn);
      item = SpriteWithHue::create(numbered(l.image, 0));
    }
    // When the image for item 0 cannot be made either, the layer is left out and its layers_ entry
    // stays null, so users of itemLayer(n) must expect null.
    if (!item)
      return;
    item->setPosition(kFigurePosition);
    item->setScale(1);
    // The stored colour is a fraction of a full turn: 0.25 becomes about 1.57 radians. Layers 1 to
    // 4 have index 0 and are built without a hue.
    if (l.makeupColour > 0)
      item->setHue(static_cast<float>(MakeUpItemColor[l.makeupColour] * kFullTurn));
    character_->addChild(item);
    item->setLocalZOrder(l.localZ);
    layers_[n - 1] = item;
  };

  girlWhitePart_ = sprite(files::kGirlWhitePart);
  girlWhitePart_->setPosition(kFigurePosition);
  character_->addChild(girlWhitePart_);
  addLayer(kEyesLayer);  // under the body, seen through its eye openings
  girlBody_ = sprite(files::kGirlBody);
  girlBody_->setPosition(kFigurePosition);
  character_->addChild(girlBody_);
  for (int n : kOverBodyOrder)
    addLayer(n);
}

void Dressup::buildPanels() {
  toolPanel_ = sprite(files::kPanel);  // 5
  toolPanel_->setPosition(kToolPanelStart);
  toolPanel_->setOpacity(kToolPanelOpacity);
  addChild(toolPanel_, kToolPanelZ);
  // Waits 1 s and slides for 1 s, so it comes to rest 2 s after the start; the thumbnail panel
  // below needs 0.8 + 0.6 = 1.4 s.
  toolPanel_->runAction(eng::Sequence::create({
      eng::DelayTime::create(kToolPanelDelaySeconds),
      eng::EaseAction::create(eng::MoveTo::create(kToolPanelSlideSeconds, kToolPanelRest),
                              eng::Easing::kBounceOut),
  }));

  thumbPanel_ = sprite(files::kPanel);  // 6
  thumbPanel_->setPosition(kThumbPanelStart);
  addChild(thumbPanel_, kThumbPanelZ);
  thumbPanel_->runAction(eng::Sequence::create({
      eng::DelayTime::create(kThumbPanelDelaySeconds),
      eng::EaseAction::create(eng::MoveTo::create(kThumbPanelSlideSeconds, kThumbPanelRest),
                              eng::Easing::kBackIn),
  }));

  // Has to precede buildCategory, which loops up to this count and then uses the first thumbnail
  // unconditionally. A count must therefore be at least 1, and at most kThumbnailSlots, the size
  // of each thumbs_ row.
  itemCount_.fill(kItemCount);               // 7
  for (int n = 1; n <= kCategoryCount; ++n)  // 8
    buildCategory(n);

  current_ = 0;  // 9
  selected_ = 0;
  // buildCategory leaves each list parked at x 300; only the first is brought into the panel, to
  // agree with current_ being 0.
  if (lists_[0])
    lists_[0]->setPosition(kListShown);
}

// Builds the button and the scrolling list of category n, counted from 1. Both hang on the sliding
// panels, so they travel in with them, and buildPanels must have created those panels first.
void Dressup::buildCategory(int n) {
  eng::Ref<eng::Sprite> button = sprite(numbered(files::kButton, n));
  button->setScale(1);
  button->setPosition(kButtonPositions[n - 1]);
  toolPanel_->addChild(button);
  buttons_[n - 1] = button;

  eng::Ref<eng::ScrollView> list = eng::ScrollView::create(kListViewSize);
  thumbPanel_->addChild(list);
  lists_[n - 1] = list;

  // Stacked bottom to top with a gap: the "none" thumbnail ends up at the top.
  float stacked = 0;
  for (int j = 1; j <= itemCount_[n - 1]; ++j) {
    // Items 1 to 9 have numbered images; slot 10 (kNone) takes the shared "none" image.
    eng::Ref<eng::Sprite> thumb =
        sprite(j < kNone ? numbered(files::kThumbnail, n, j) : std::string(files::kThumbnailNone));
    const float height = thumb->contentSize().height;
    // Positions are thumbnail centres, hence the half height. With thumbnails 100 high the first
    // sits at y 50, stacked becomes 120, and the second sits at 170.
    thumb->setPosition(kThumbnailX, stacked + height / 2);
    stacked += height + kThumbnailGap;
    list->container()->addChild(thumb);
    thumbs_[n - 1][j - 1] = thumb;
  }

  list->setViewSize(kListViewSize);
  list->setContentSize({thumbs_[n - 1][0]->contentSize().width, stacked});
  list->setPosition(kListParked);
  // The top end (the last thumbnails and "none") shows first.
  list->setContentOffset({0, -(stacked - kListViewSize.height)});
}

// The slider is a child of the panel, so the panel's scale of 0 hides both and scaling the panel
// up reveals both.
void Dressup::buildColourPanel() {
  colourPanel_ = sprite(files::kColourPanel);
  colourPanel_->setPosition(kColourPanelPosition);
  colourPanel_->setRotation(0);
  colourPanel_->setScale(0);
  addChild(colourPanel_, 0);

  slider_ = eng::Slider::create(files::kSliderTrack, files::kSliderProgress, files::kSliderThumb);
  // The panel stays in the scene without a slider in this case, and slider_ remains null.
  if (!slider_)
    return;
  const eng::Size size = colourPanel_->contentSize();
  slider_->setPosition(size.width / 2, size.height / 2);
  colourPanel_->addChild(slider_);
  slider_->setMinimumValue(0);
  slider_->setMaximumValue(1);
  slider_->setMinimumAllowedValue(0);
  slider_->setMaximumAllowedValue(1);
  // No value is set here: the panel stays hidden until the slider first changes.
  slider_->addHandler(eng::Control::Event::kValueChanged,
                      [this](eng::Control* sender, eng::Control::Event event) {
                        valueChangedCallback(sender, event);
                      });
}

// Lists what must not appear in the picture, leaving the figure. The colour panel is taken out by
// scaling it to 0, the same means that hides it at build.
void Dressup::Take_Photo() {
  photo::takeScenePhoto(this, photo::kDressupFile,
                        {
                            {panel_.get()},
                            {background_.get()},
                            {toolPanel_.get()},
                            {thumbPanel_.get()},
                            {completion_.get()},
                            {colourPanel_.get(), photo::Leave::kScaleZero},
                        });
}

#include "game/common/items_scene.h"

#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/app/scene_assets.h"
#include "game/app/settings_keys.h"
#include "game/common/helper_class.h"
#include "game/common/hue_track.h"
#include "game/layout/placements.h"

using namespace items;

namespace {

using scene_assets::emitter;
using scene_assets::numbered;
using scene_assets::sprite;

// Parked nodes go to x and y each in kOffScreenBase + (random mod kOffScreenSpan).
constexpr uint32_t kOffScreenBase = 9000;
constexpr uint32_t kOffScreenSpan = 1000;

}  // namespace

ItemsScene::ItemsScene(const Tables& tables)
    : done_(tables.categories.size(), false),
      tables_(tables),
      layers_(tables.figure.layers.size()),
      buttons_(tables.categories.size()),
      lists_(tables.categories.size()),
      thumbs_(tables.categories.size(), std::vector<eng::Ref<eng::Sprite>>(
                                            static_cast<std::size_t>(tables.lists.itemCount))) {}

eng::Vec2 ItemsScene::offScreen() {
  eng::Random& random = eng::engine().random();
  const uint32_t a = random.next();
  const uint32_t b = random.next();
  return {static_cast<float>(kOffScreenBase + a % kOffScreenSpan),
          static_cast<float>(kOffScreenBase + b % kOffScreenSpan)};
}

bool ItemsScene::isOffScreen(eng::Vec2 p) {
  const float low = static_cast<float>(kOffScreenBase);
  const float high = static_cast<float>(kOffScreenBase + kOffScreenSpan);
  return p.x >= low && p.x < high && p.y >= low && p.y < high;
}

eng::Sprite* ItemsScene::thumbnail(int k, int j) const {
  const std::vector<eng::Ref<eng::Sprite>>& list = thumbs_[index(k)];
  return j >= 1 && j <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(j - 1)].get()
                                                      : nullptr;
}

// --- build ---

bool ItemsScene::init() {
  if (!GameLayer::init())
    return false;
  // The makeup's panel comes before its touch listener, so that it hears touches first.
  if (tables_.panelBeforeTouches)
    addSettingPanel();
  addTouchListener();

  background_ = sprite(tables_.background);
  background_->setPosition(layout::kScreenCentre);
  background_->setOpacity(kUnfinishedOpacity);
  addChild(background_, 0);

  buildBackdrop();
  buildFigure();
  buildButtonHolder();
  buildThumbnails();

  burst_ = emitter(tables_.itemBurst);
  if (burst_) {
    if (tables_.itemBurstPosition)
      burst_->setPosition(*tables_.itemBurstPosition);
    burst_->setGlobalZOrder(tables_.itemBurstGz);
    addChild(burst_, 0);
    burst_->stopSystem();
  }
  buildAfterBurst();

  if (!tables_.panelBeforeTouches)
    addSettingPanel();
  buildColourPanel();

  completion_ = emitter(tables_.completion);
  if (completion_) {
    completion_->setPosition(tables_.completionPosition);
    addChild(completion_, tables_.completionZ);
    completion_->stopSystem();
  }

  finishBuild();
  addBannerPlaceholder();
  return true;
}

void ItemsScene::addSettingPanel() {
  panel_ = SettingPanel::create();
  if (!panel_)
    return;
  panel_->setPosition(tables_.panelPosition);
  addChild(panel_, tables_.panelZ);
  panel_->setLayoutMode(SettingPanel::kUnfoldRight);
}

void ItemsScene::buildFigure() {
  const Figure& f = tables_.figure;
  figure_ = eng::Layer::create();
  figure_->setPosition(f.layerPosition);
  addChild(figure_, 0);
  for (const FigureStep& step : f.order) {
    if (step.part != FigurePart::kLayer) {
      eng::Ref<eng::Sprite> girl = sprite(step.part == FigurePart::kBody ? f.body : f.whitePart);
      girl->setPosition(f.position);
      figure_->addChild(girl);
      (step.part == FigurePart::kBody ? girlBody_ : girlWhitePart_) = girl;
      continue;
    }
    const ItemLayer& l = f.layers[static_cast<std::size_t>(step.layer - 1)];
    const int worn = *l.itemNumber;
    eng::Ref<SpriteWithHue> item = SpriteWithHue::create(numbered(l.wornImage, worn));
    if (!item) {
      // A number without an image: show nothing worn and keep the number.
      eng::logf(tables_.logTag, "layer %d: no image for item %d; showing nothing", step.layer,
                worn);
      item = SpriteWithHue::create(numbered(l.wornImage, 0));
    }
    if (!item)
      continue;
    item->setPosition(f.position);
    item->setScale(1);
    if (l.startColour)
      item->setHue(static_cast<float>(*l.startColour * kFullTurn));
    figure_->addChild(item);
    if (l.localZ)
      item->setLocalZOrder(*l.localZ);
    layers_[static_cast<std::size_t>(step.layer - 1)] = item;
  }
}

void ItemsScene::buildThumbnails() {
  const Lists& l = tables_.lists;
  thumbPanel_ = sprite(l.panelImage);
  thumbPanel_->setPosition(l.panelStart);
  addChild(thumbPanel_, l.panelZ);
  thumbPanel_->runAction(eng::Sequence::create({
      eng::DelayTime::create(l.panelDelaySeconds),
      eng::EaseAction::create(eng::MoveTo::create(l.panelSlideSeconds, l.panelRest),
                              eng::Easing::kBackIn),
  }));

  for (int k = 1; k <= categoryCount(); ++k)
    buildCategory(k);

  current_ = 0;
  selected_ = 0;
  if (lists_[0])
    lists_[0]->setPosition(l.shown);
}

void ItemsScene::buildCategory(int k) {
  const Lists& l = tables_.lists;
  eng::Ref<eng::Sprite> button = sprite(numbered(l.buttonImage, k));
  button->setPosition(category(k).button);
  buttons_[index(k)] = button;
  holdButton(k, button);

  eng::Ref<eng::ScrollView> list = eng::ScrollView::create(l.viewSize);
  thumbPanel_->addChild(list);
  lists_[index(k)] = list;

  // Stacked bottom to top with a gap: the "none" thumbnail ends up at the top.
  std::vector<eng::Ref<eng::Sprite>>& thumbs = thumbs_[index(k)];
  float stacked = 0;
  for (int j = 1; j <= l.itemCount; ++j) {
    eng::Ref<eng::Sprite> thumb =
        sprite(j < l.itemCount ? numbered(l.thumbnailImage, k, j)
                               : std::string(items::files::kThumbnailNone));
    const float height = thumb->contentSize().height;
    thumb->setPosition(l.thumbnailX, stacked + height / 2);
    stacked += height + l.thumbnailGap;
    list->container()->addChild(thumb);
    thumbs[static_cast<std::size_t>(j - 1)] = thumb;
  }

  list->setViewSize(l.viewSize);
  const float width = thumbs[static_cast<std::size_t>(l.widthThumbnail - 1)]->contentSize().width;
  list->setContentSize({l.widthScale * width, stacked});
  list->setPosition(l.parked);
  // The top end (the last thumbnails and "none") shows first.
  list->setContentOffset({0, -(stacked - l.viewSize.height)});
}

void ItemsScene::buildColourPanel() {
  const ColourPanel& c = tables_.colour;
  colourPanel_ = sprite(items::files::kColourPanel);
  colourPanel_->setPosition(c.position);
  colourPanel_->setRotation(c.rotation);
  colourPanel_->setScale(0);
  addChild(colourPanel_, 0);
  if (c.growDelaySeconds) {
    colourPanel_->runAction(eng::Sequence::create({
        eng::DelayTime::create(*c.growDelaySeconds),
        eng::EaseAction::create(eng::ScaleTo::create(c.growSeconds, 1), eng::Easing::kBackIn),
    }));
  }

  slider_ = eng::Slider::create(items::files::kSliderTrack, items::files::kSliderProgress,
                                items::files::kSliderThumb);
  if (!slider_)
    return;
  const eng::Size panel = colourPanel_->contentSize();
  slider_->setPosition(panel.width / 2, panel.height / 2);
  colourPanel_->addChild(slider_);
  slider_->setMinimumValue(0);
  slider_->setMaximumValue(1);
  slider_->setMinimumAllowedValue(0);
  slider_->setMaximumAllowedValue(1);
  slider_->addHandler(eng::Control::Event::kValueChanged,
                      [this](eng::Control* sender, eng::Control::Event event) {
                        valueChangedCallback(sender, event);
                      });
  showHueTrack(slider_.get(), c.categoryTrack, c.categoryProgress, 1);
  // The finger taking the slider is a tap that changes the colour.
  slider_->addHandler(eng::Control::Event::kTouchDown,
                      [](eng::Control*, eng::Control::Event) { helper_class::Tap_sound(); });
  // Runs the handler once now, which also shows the panel at full size from the start.
  if (c.valueAtBuild)
    slider_->setValue(*category(1).colour);
}

// --- thumbnails and categories ---

eng::Ref<eng::FiniteTimeAction> ItemsScene::pulse(float scale, float halfSeconds) {
  return eng::Sequence::create({
      eng::ScaleTo::create(halfSeconds, scale),
      eng::ScaleTo::create(halfSeconds, 1.0f),
  });
}

int ItemsScene::thumbnailAt(eng::Vec2 world, bool* inList) const {
  if (inList)
    *inList = false;
  const eng::ScrollView* list = lists_[static_cast<std::size_t>(current_)].get();
  if (!list)
    return 0;
  const eng::Rect frame(list->position().x, list->position().y, list->viewSize().width,
                        list->viewSize().height);
  if (!frame.containsPoint(thumbPanel_->convertToNodeSpace(world)))
    return 0;
  if (inList)
    *inList = true;
  // The point in the scrolled content, where the thumbnails sit.
  const eng::Vec2 inContent = list->convertToNodeSpace(world);
  const eng::Vec2 offset = list->contentOffset();
  const eng::Vec2 p{inContent.x - offset.x, inContent.y - offset.y};
  for (int j = 1; j <= tables_.lists.itemCount; ++j) {
    if (j == selected_)
      continue;  // the item already chosen does nothing
    const eng::Sprite* thumb = thumbnail(currentNumber(), j);
    if (thumb && thumb->boundingBox().containsPoint(p))
      return j;
  }
  return 0;
}

void ItemsScene::pulseThumbnail(int j) {
  if (eng::Sprite* thumb = thumbnail(currentNumber(), j))
    thumb->runAction(pulse(tables_.lists.pulseScale, tables_.lists.pulseSeconds));
}

void ItemsScene::showCategory(int i) {
  const Lists& l = tables_.lists;
  if (eng::ScrollView* list = lists_[static_cast<std::size_t>(current_)].get())
    list->setPosition(l.out);
  current_ = i;
  selected_ = 0;
  showHueTrack(slider_.get(), tables_.colour.categoryTrack, tables_.colour.categoryProgress,
               currentNumber());
  setSliderValue(*category(currentNumber()).colour);
  if (eng::ScrollView* list = lists_[static_cast<std::size_t>(current_)].get()) {
    const float top = -(list->contentSize().height - list->viewSize().height);
    list->setContentOffset({0, top}, l.scrollSeconds);
    list->setPosition(l.shown);
  }
}

// --- putting items on ---

void ItemsScene::emptyCategory() {
  // The layer empties at once: the tap sound tells the child the tap did something.
  helper_class::Tap_sound();
  selected_ = 0;
  wear(currentNumber(), 0);
  setSliderValue(0);
}

void ItemsScene::selectItem(int j) {
  selected_ = j;
  const int n = category(currentNumber()).layer;
  *tables_.figure.layers[static_cast<std::size_t>(n - 1)].itemNumber = j;
}

void ItemsScene::putOn(int j) {
  const int k = currentNumber();
  done_[index(k)] = true;
  playSound(itemOnSound());
  if (burst_) {
    burst_->setPosition(tables_.figure.position);
    burst_->resetSystem();
  }
  praise();
  dressing(k, j);
  wear(k, j);
  // Every newly chosen item starts in its own colours.
  setSliderValue(0);
}

void ItemsScene::wear(int k, int j) {
  const int n = category(k).layer;
  if (SpriteWithHue* l = itemLayer(n))
    l->setTexture(numbered(tables_.figure.layers[static_cast<std::size_t>(n - 1)].wornImage, j));
}

void ItemsScene::checkCompletion() {
  for (bool done : done_) {
    if (!done)
      return;
  }
  const bool first = background_->opacity() == kUnfinishedOpacity;
  if (first) {
    if (completion_)
      completion_->resetSystem();
    background_->setOpacity(kCompletedOpacity);
    if (panel_)
      panel_->penal_open();
  }
  if (!first && tables_.unlocksOnce)
    return;
  eng::SettingsStore& store = eng::engine().settings();
  store.setInt(keys::levelOpen(tables_.unlockedLevel), 1);
  store.flush();
}

// --- colour and sounds ---

void ItemsScene::setSliderValue(float value) {
  if (slider_)
    slider_->setValue(value);
}

void ItemsScene::valueChangedCallback(eng::Control* sender, eng::Control::Event) {
  const auto* slider = dynamic_cast<eng::Slider*>(sender);
  if (!slider)
    return;
  const float v = slider->value();
  const items::Category& c = category(currentNumber());
  *c.colour = v;
  if (SpriteWithHue* l = itemLayer(c.layer))
    l->setHue(static_cast<float>(static_cast<double>(v) * kFullTurn));
  if (colourPanel_)
    colourPanel_->setScale(1);
}

void ItemsScene::praise() {
  if (praiseLock_)
    return;
  praiseLock_ = true;
  unschedule(tables_.praiseUnlockKey);
  scheduleOnce([this](float) { unlockPraise(); }, tables_.praiseLockSeconds,
               tables_.praiseUnlockKey);
  const uint32_t r = eng::engine().random().next();
  playSound(numbered(tables_.praiseSound,
                     static_cast<int>(r % static_cast<uint32_t>(tables_.praiseCount)) + 1));
}

void ItemsScene::unlockPraise() {
  praiseLock_ = false;
}

void ItemsScene::playSound(const std::string& name) {
  eng::engine().audio().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

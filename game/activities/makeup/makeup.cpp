// The makeup scene's build.

#include "game/activities/makeup/makeup.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/app/scene_assets.h"

using namespace makeup;

namespace {

using scene_assets::emitter;
using scene_assets::numbered;
using scene_assets::sprite;

constexpr const char* kLogTag = "Makeup";

// The categories in drawing order (rank 1 first).
std::array<int, kCategoryCount> drawingOrder() {
  // Inverts the rank column of the table: category 6 has rank 1 and comes first, category 8 has
  // rank 9 and comes last, giving 6, 2, 4, 3, 1, 7, 9, 5, 8. The ranks must be a permutation of
  // 1..9; a duplicate would leave a 0 in the result, which is no valid category number.
  std::array<int, kCategoryCount> order{};
  for (int k = 1; k <= kCategoryCount; ++k)
    order[category(k).drawingRank - 1] = k;
  return order;
}

}  // namespace

eng::Ref<eng::Scene> Makeup::createScene() {
  return createSceneWith<Makeup>();
}

eng::Vec2 Makeup::offScreen() {
  eng::Random& random = eng::engine().random();
  // Two separate statements fix which draw becomes x and which y. A draw of 12345 gives 12345 %
  // 1000 = 345, so the coordinate is 9345.
  const uint32_t a = random.next();
  const uint32_t b = random.next();
  return {static_cast<float>(kOffScreenBase + a % kOffScreenSpan),
          static_cast<float>(kOffScreenBase + b % kOffScreenSpan)};
}

// The upper bound is excluded, matching offScreen, whose largest coordinate is 9999.
bool Makeup::isOffScreen(eng::Vec2 p) {
  const float low = static_cast<float>(kOffScreenBase);
  const float high = static_cast<float>(kOffScreenBase + kOffScreenSpan);
  return p.x >= low && p.x < high && p.y >= low && p.y < high;
}

bool Makeup::init() {
  // The numbers mark the build steps. Their order matters in places: the lists need the thumbnail
  // panel, and the slider's first value needs the girl's items.
  if (!GameLayer::init())  // 1
    return false;

  // 2: the panel before the touch listener, so that it hears touches first.
  panel_ = SettingPanel::create();
  if (panel_) {
    panel_->setPosition(kPanelPosition);
    addChild(panel_, kPanelZ);
    panel_->setLayoutMode(SettingPanel::kUnfoldRight);
  }
  addTouchListener();  // 3

  background_ = sprite(files::kBackground);  // 4
  background_->setPosition(kCentre);
  addChild(background_, 0);
  blink_ = emitter(files::kBlink);  // 5
  if (blink_) {
    blink_->setPosition(kCentre);
    addChild(blink_, 0);
  }

  buildPages();  // 6-8
  buildGirl();   // 9-10

  toolPanel_ = sprite(files::kToolPanel);  // 11
  toolPanel_->setAnchorPoint(kToolPanelAnchor);
  toolPanel_->setPosition(kToolPanelPosition);
  addChild(toolPanel_, kToolPanelZ);

  buildThumbnails();  // 12-15

  burst_ = emitter(files::kItemBurst);  // 16
  if (burst_) {
    burst_->setGlobalZOrder(kItemBurstGlobalZ);
    addChild(burst_, 0);
    // Added to the scene but stopped, so it stays quiet until something restarts it.
    burst_->stopSystem();
  }
  glow_ = emitter(files::kGlow);  // 17
  if (glow_) {
    // The button position is page-local, but page 0 sits at x 0 when the scene opens, so it can be
    // used here without converting.
    glow_->setPosition(category(1).button);
    // Duration and particle count are set in code and replace whatever the emitter file gives.
    glow_->setDuration(kGlowEndless);
    glow_->setTotalParticles(kGlowParticles);
    addChild(glow_, kGlowZ);
  }

  buildColourPanel();  // 18-19

  completion_ = emitter(files::kCompletion);  // 20
  if (completion_) {
    completion_->setPosition(kCompletionPosition);
    addChild(completion_, kCompletionZ);
    completion_->stopSystem();
  }

  // The thumbnail panel needs 0.8 + 0.6 = 1.4 seconds to arrive, just within this 1.5 second lock.
  setToucheOff(kTouchLockSeconds);  // 21
  addBannerPlaceholder();           // 22
  return true;
}

void Makeup::buildPages() {
  // The pages lie side by side on one strip, at x 0, 640, 1280, 1920 and 2560, so moving the strip
  // by one page width brings the neighbouring page into view.
  strip_ = eng::Layer::create();
  addChild(strip_, kPageStripZ);
  for (int p = 0; p < kPageCount; ++p) {
    pages_[p] = eng::Layer::create();
    pages_[p]->setPosition(kPageWidth * static_cast<float>(p), 0);
    strip_->addChild(pages_[p]);
  }

  next_ = sprite(files::kArrow);
  next_->setPosition(kNextArrowPosition);
  // Both arrows share one image; the one for the next page is mirrored.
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

void Makeup::buildGirl() {
  girl_ = eng::Layer::create();
  girl_->setPosition(kGirlLayerPosition);
  addChild(girl_, 0);
  girlWhitePart_ = sprite(files::kGirlWhitePart);
  girlWhitePart_->setPosition(kGirlPosition);
  girl_->addChild(girlWhitePart_);
  girlBody_ = sprite(files::kGirlBody);
  girlBody_->setPosition(kGirlPosition);
  girl_->addChild(girlBody_);

  // Items are added without a z value, so the order of adding decides which one covers another.
  for (int k : drawingOrder()) {
    // Read from the process-wide choice, so a later visit opens with what was put on before; 0
    // gives the picture with nothing worn.
    const int worn = *category(k).itemNumber;
    eng::Ref<SpriteWithHue> item = SpriteWithHue::create(numbered(category(k).wornImage, worn));
    if (!item) {
      // A number without an image (none is shipped past 9): show nothing worn, keep the
      // number for the dress-up scene.
      eng::logf(kLogTag, "category %d: no image for item %d; showing nothing", k, worn);
      item = SpriteWithHue::create(numbered(category(k).wornImage, 0));
    }
    // The slot in items_ stays null if even the empty picture fails, so callers of itemLayer must
    // check for null.
    if (!item)
      continue;
    item->setPosition(kGirlPosition);
    item->setScale(1);
    // The colour array is indexed from 1, unlike items_. A stored 0.5 becomes about 3.14 radians,
    // half a turn of hue.
    item->setHue(static_cast<float>(MakeUpItemColor[k] * kFullTurn));
    girl_->addChild(item);
    items_[k - 1] = item;
  }
}

void Makeup::buildThumbnails() {
  thumbPanel_ = sprite(files::kThumbPanel);  // 12
  thumbPanel_->setPosition(kThumbPanelStart);
  addChild(thumbPanel_, kThumbPanelZ);
  thumbPanel_->runAction(eng::Sequence::create({
      eng::DelayTime::create(kThumbPanelDelaySeconds),
      eng::EaseAction::create(eng::MoveTo::create(kThumbPanelSlideSeconds, kThumbPanelRest),
                              eng::Easing::kBackIn),
  }));

  for (int k = 1; k <= kCategoryCount; ++k)  // 13-14
    buildCategory(k);

  // Every list was built parked at x 300; only the first category's list is moved into the visible
  // place.
  current_ = 0;  // 15
  if (lists_[0])
    lists_[0]->setPosition(kListShown);
}

void Makeup::buildCategory(int k) {
  const Category& c = category(k);
  eng::Ref<eng::Sprite> button = sprite(numbered(files::kButton, k));
  // Opacity 254 against 255 is hardly visible but tells touch handling which buttons count.
  // Buttons on page 0 are switched to tappable below; the other pages wait until they are shown.
  button->setOpacity(kNotTappable);
  button->setPosition(c.button);
  pages_[c.page]->addChild(button);
  if (c.page == 0)
    button->setOpacity(kTappable);
  buttons_[k - 1] = button;

  eng::Ref<eng::ScrollView> list = eng::ScrollView::create(kListViewSize);
  // The list is a child of the thumbnail panel, so it slides in with it and its positions are in
  // the panel's space. The panel must therefore exist first.
  thumbPanel_->addChild(list);
  lists_[k - 1] = list;

  // Stacked bottom to top with a gap: the "none" thumbnail ends up at the top.
  float stacked = 0;
  for (int j = 1; j <= kItemCount; ++j) {
    // Numbers 1 to 9 have an image per category; number 10 is the "none" thumbnail all categories
    // share.
    eng::Ref<eng::Sprite> thumb = sprite(j < kItemCount ? numbered(files::kThumbnail, k, j)
                                                        : std::string(files::kThumbnailNone));
    const float height = thumb->contentSize().height;
    // The position is the thumbnail's centre, hence half the height. With thumbnails 100 high, the
    // first sits at y 50 and the second at 115 + 50 = 165.
    thumb->setPosition(kThumbnailX, stacked + height / 2);
    // The gap is also added after the last thumbnail. Ten thumbnails 100 high stack to 1150, and
    // the starting offset below becomes -(1150 - 570) = -580.
    stacked += height + kThumbnailGap;
    list->container()->addChild(thumb);
    thumbs_[k - 1][j - 1] = thumb;
  }

  list->setViewSize(kListViewSize);
  // Index 1 is thumbnail 2, whose width stands for all of them, so this has to follow the loop. A
  // width of 80 gives a content width of 120.
  list->setContentSize({kListWidthPerThumbnail * thumbs_[k - 1][1]->contentSize().width, stacked});
  list->setPosition(kListParked);
  // The top end (the last thumbnails) shows first.
  list->setContentOffset({0, -(stacked - kListViewSize.height)});
}

void Makeup::buildColourPanel() {
  colourPanel_ = sprite(files::kColourPanel);  // 18
  colourPanel_->setPosition(kColourPanelPosition);
  colourPanel_->setRotation(kColourPanelRotation);
  colourPanel_->setScale(0);
  addChild(colourPanel_, 0);
  // If the slider cannot be created, this delayed growth is what brings the panel up from scale 0.
  colourPanel_->runAction(eng::Sequence::create({
      eng::DelayTime::create(kColourPanelDelaySeconds),
      eng::EaseAction::create(eng::ScaleTo::create(kColourPanelGrowSeconds, 1),
                              eng::Easing::kBackIn),
  }));

  slider_ = eng::Slider::create(files::kSliderTrack, files::kSliderProgress,  // 19
                                files::kSliderThumb);
  if (!slider_)
    return;
  const eng::Size panel = colourPanel_->contentSize();
  // Centred in the panel's own unrotated space; as a child, the slider turns upright with the
  // panel.
  slider_->setPosition(panel.width / 2, panel.height / 2);
  colourPanel_->addChild(slider_);
  // The range 0..1 matches the stored colours, with 1 meaning a full turn of hue.
  slider_->setMinimumValue(0);
  slider_->setMaximumValue(1);
  slider_->setMinimumAllowedValue(0);
  slider_->setMaximumAllowedValue(1);
  // Registered before the first setValue below, which relies on it to run the handler. By then the
  // girl's items must exist, since the handler recolours the current one.
  slider_->addHandler(eng::Control::Event::kValueChanged,
                      [this](eng::Control* sender, eng::Control::Event event) {
                        valueChangedCallback(sender, event);
                      });
  // Runs the handler once now, which also shows the panel at full size from the start.
  slider_->setValue(MakeUpItemColor[1]);
}

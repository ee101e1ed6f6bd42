#include "game/menus/rate_popup.h"

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/bridge/common_bridge.h"
#include "game/common/parental_gate.h"

namespace {

constexpr const char* kDimmerImage = "RP_BG.png";
constexpr const char* kBackPanelImage = "RP_Back_Panel.png";
constexpr const char* kTitleImage = "RP_Rate_Us.png";
constexpr const char* kCloseImage = "Rate_Close_Button.png";
constexpr const char* kStarOffImage = "RP_Star_Off.png";
constexpr const char* kStarOnImage = "RP_Star_On.png";
constexpr const char* kContactImage = "RP_Contect.png";
constexpr const char* kRateImage = "RP_Rate.png";

constexpr eng::Vec2 kDimmerPosition{320, 568};
// Fractions of the back panel's size, and fixed points in its space.
constexpr eng::Vec2 kTitleAt{0.5f, 0.83f};
constexpr eng::Vec2 kClosePosition{537, 368};
constexpr float kStarX[RatePopup::kStarCount] = {93, 192, 291, 390, 489};
constexpr float kStarYAt = 0.55f;
// Fractions of a star's size.
constexpr eng::Vec2 kLitStarAt{0.5f, 0.49f};
constexpr eng::Vec2 kButtonsAt{0.5f, 0.25f};

constexpr eng::Vec2 kJellySquashX{0.9f, 1.0f};
constexpr eng::Vec2 kJellySquashY{1.0f, 0.9f};

// A missing image leaves an empty sprite: nothing drawn, nothing to hit, the layout intact
// (the texture cache has logged the file).
eng::Ref<eng::Sprite> spriteOf(const char* image) {
  eng::Ref<eng::Sprite> sprite = eng::Sprite::create(image);
  return sprite ? sprite : eng::Sprite::create();
}

// An item with the same image for its normal and pressed look; empty like spriteOf when the
// image is missing.
eng::Ref<eng::MenuItemImage> itemOf(const char* image) {
  eng::Ref<eng::MenuItemImage> item = eng::MenuItemImage::create(image, image);
  return item ? item : eng::make<eng::MenuItemImage>();
}

eng::Vec2 at(const eng::Node* node, eng::Vec2 fraction) {
  const eng::Size size = node->contentSize();
  return {size.width * fraction.x, size.height * fraction.y};
}

}  // namespace

eng::Ref<RatePopup> RatePopup::create() {
  eng::Ref<RatePopup> popup = eng::make<RatePopup>();
  return popup->init() ? popup : nullptr;
}

bool RatePopup::init() {
  if (!GameLayer::init())
    return false;
  addTouchListener();

  // The dimmer is a disabled item in a menu of its own: it shows and never reacts.
  dimmer_ = itemOf(kDimmerImage);
  dimmer_->setPosition(kDimmerPosition);
  dimmer_->setScale(1);
  for (eng::Sprite* image : {dimmer_->normalImage(), dimmer_->selectedImage()}) {
    if (image)
      image->setOpacity(kDimmerOpacity);
  }
  dimmer_->setEnabled(false);
  menu_ = eng::Menu::create({dimmer_});
  menu_->setPosition(0, 0);
  addChild(menu_);

  isReviewRunning = true;

  backPanel_ = spriteOf(kBackPanelImage);
  backPanel_->setPosition(at(dimmer_.get(), {0.5f, 0.5f}));
  backPanel_->setScale(1);
  dimmer_->addChild(backPanel_);

  title_ = spriteOf(kTitleImage);
  title_->setPosition(at(backPanel_.get(), kTitleAt));
  backPanel_->addChild(title_);

  close_ = spriteOf(kCloseImage);
  close_->setPosition(kClosePosition);
  backPanel_->addChild(close_);

  for (int i = 0; i < kStarCount; ++i) {
    stars_[i] = itemOf(kStarOffImage);
    stars_[i]->setPosition(kStarX[i], backPanel_->contentSize().height * kStarYAt);
    backPanel_->addChild(stars_[i]);
    litStars_[i] = spriteOf(kStarOnImage);
    litStars_[i]->setPosition(at(stars_[i].get(), kLitStarAt));
    litStars_[i]->setVisible(false);
    stars_[i]->addChild(litStars_[i]);
  }

  // Items of no menu: they never react by themselves, the touch handler decides.
  contact_ = itemOf(kContactImage);
  rate_ = itemOf(kRateImage);
  for (const eng::Ref<eng::MenuItemImage>& button : {contact_, rate_}) {
    button->setPosition(at(backPanel_.get(), kButtonsAt));
    button->setScale(0);
    backPanel_->addChild(button);
  }
  return true;
}

void RatePopup::jellyEffect(eng::Node* node) {
  node->runAction(eng::Sequence::create({
      eng::ScaleTo::create(kJellyStepSeconds, kJellySquashX.x, kJellySquashX.y),
      eng::ScaleTo::create(kJellyStepSeconds, kJellySquashY.x, kJellySquashY.y),
      eng::ScaleTo::create(kJellyStepSeconds, 1.0f),
  }));
}

bool RatePopup::pressable(const eng::Node* node, eng::Vec2 point) {
  const eng::Rect box = node->boundingBox();
  // A button at scale 0 has an empty box; one still jellying ignores the tap.
  return box.size.width > 0 && box.size.height > 0 && box.containsPoint(point) &&
         node->numberOfRunningActions() == 0;
}

void RatePopup::press(eng::Node* button) {
  eng::engine().audio().playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f);
  jellyEffect(button);
}

void RatePopup::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = firstTouch(touches);
  if (touch == nullptr)
    return;
  // The bridge may remove this popup; keep it alive until the handler has returned.
  eng::Ref<RatePopup> self(this);
  const eng::Vec2 point = backPanel_->convertToNodeSpace(touch->location());
  CommanBridge* bridge = CommanBridge::getInstance();
  if (pressable(contact_.get(), point)) {
    press(contact_.get());
    ParentalGate::ask([bridge] { bridge->contactUs(); });
  } else if (pressable(rate_.get(), point)) {
    press(rate_.get());
    ParentalGate::ask([bridge] { bridge->giveRate(); });
  } else if (pressable(close_.get(), point)) {
    press(close_.get());
    bridge->Remove_ReviewPopUP();
  } else {
    for (int n = 1; n <= kStarCount; ++n) {
      if (stars_[n - 1]->boundingBox().containsPoint(point)) {
        rateWith(n);
        break;
      }
    }
  }
}

void RatePopup::rateWith(int stars) {
  if (stars == rating_)
    return;
  // The stars light up with the tap sound (the same star again changes nothing and is quiet).
  eng::engine().audio().playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f);
  for (int j = 1; j <= kStarCount; ++j)
    litStars_[j - 1]->setVisible(j <= stars);
  rating_ = stars;
  eng::Node* shown = stars >= kRateFromStars ? rate_.get() : contact_.get();
  eng::Node* hidden = stars >= kRateFromStars ? contact_.get() : rate_.get();
  // A jelly still running on the button that goes would scale it back into view.
  hidden->stopAllActions();
  hidden->setScale(0);
  shown->setScale(1);
}

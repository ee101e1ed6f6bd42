#pragma once
// The rate-us popup: one to five stars; four or five offer the store page, fewer the support
// mail; a close button dismisses it. Made and removed by CommanBridge (showReviewPopUp,
// Remove_ReviewPopUP, giveRate, contactUs); never reused, each showing builds a new one.
//
// The stars and the two buttons never react by themselves: every reaction comes from the
// popup's touch handler, which takes the first rule that applies.

#include <array>

#include "engine/render/sprite.h"
#include "engine/ui/menu.h"
#include "game/app/scene_skeleton.h"

class RatePopup : public GameLayer {
 public:
  static constexpr int kStarCount = 5;
  // From this rating on the rate button is offered instead of the contact button.
  static constexpr int kRateFromStars = 4;
  static constexpr uint8_t kDimmerOpacity = 150;
  static constexpr float kJellyStepSeconds = 0.2f;
  static constexpr const char* kTapSound = "tap button.mp3";

  // A built popup (which sets isReviewRunning), or null if the base layer cannot be built.
  static eng::Ref<RatePopup> create();
  // Builds the popup and sets isReviewRunning; false only if the base layer cannot be built.
  bool init() override;

  // Three scale steps of kJellyStepSeconds: to (0.9, 1.0), to (1.0, 0.9), back to 1.
  static void jellyEffect(eng::Node* node);

  int rating() const { return rating_; }

  // The popup's parts, for the scene below and for tests. Stars are numbered 1..kStarCount.
  eng::Node* dimmer() const { return dimmer_.get(); }
  eng::Node* backPanel() const { return backPanel_.get(); }
  eng::Node* title() const { return title_.get(); }
  eng::Node* closeButton() const { return close_.get(); }
  eng::Node* star(int n) const { return stars_.at(n - 1).get(); }
  eng::Node* litStar(int n) const { return litStars_.at(n - 1).get(); }
  eng::Node* contactButton() const { return contact_.get(); }
  eng::Node* rateButton() const { return rate_.get(); }

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;

 private:
  // Whether the point (back panel space) is on the node and the node is free to react.
  static bool pressable(const eng::Node* node, eng::Vec2 point);
  // Tap sound and jelly; the caller then asks the bridge.
  void press(eng::Node* button);
  void rateWith(int stars);

  int rating_ = 0;
  eng::Ref<eng::Menu> menu_;
  eng::Ref<eng::MenuItemImage> dimmer_;
  eng::Ref<eng::Sprite> backPanel_;
  eng::Ref<eng::Sprite> title_;
  eng::Ref<eng::Sprite> close_;
  std::array<eng::Ref<eng::MenuItemImage>, kStarCount> stars_;
  std::array<eng::Ref<eng::Sprite>, kStarCount> litStars_;
  eng::Ref<eng::MenuItemImage> contact_;
  eng::Ref<eng::MenuItemImage> rate_;
};

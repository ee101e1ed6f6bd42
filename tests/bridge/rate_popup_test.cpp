// The rate-us popup on real GL: its layout, the star rules and the button swap, the jelly that
// blocks a button, and the order in which a tap is tried.

#include "engine/actions/actions.h"
#include "tests/bridge/bridge_fixture.h"

namespace bridge_test {
namespace {

class RatePopupTest : public BridgeFixture {
 protected:
  // The base must be ready before the popup is shown, and the assert keeps test bodies from using
  // a null popup_.
  void SetUp() override {
    BridgeFixture::SetUp();
    popup_ = showPopup();
    ASSERT_NE(popup_, nullptr);
  }
  void tapStar(int n) { tap(centreOf(popup_->star(n))); }
  // One character per star, counted from 1: a rating of 3 reads "***..".
  std::string litStars() const {
    std::string out;
    for (int n = 1; n <= RatePopup::kStarCount; ++n)
      out += popup_->litStar(n)->isVisible() ? '*' : '.';
    return out;
  }

  // A plain pointer that keeps nothing alive: tests that close the popup ask popup() afterwards
  // instead of using this.
  RatePopup* popup_ = nullptr;
};

TEST_F(RatePopupTest, PartsSitWhereTheLayoutPutsThem) {
  const eng::Node* panel = popup_->backPanel();
  const eng::Size p = panel->contentSize();
  struct Placed {
    const char* what;
    const eng::Node* node;
    const eng::Node* parent;
    eng::Vec2 position;
    float scale;
  };
  // Positions are relative to the parent, and a null parent means the parent is not checked.
  // Contact and rate share one place and start at scale 0, so neither shows before a star is
  // tapped.
  std::vector<Placed> expected = {
      {"dimmer", popup_->dimmer(), nullptr, {320, 568}, 1},
      {"back panel", panel, popup_->dimmer(), {320, 568}, 1},
      {"title", popup_->title(), panel, {0.5f * p.width, 0.83f * p.height}, 1},
      {"close", popup_->closeButton(), panel, {537, 368}, 1},
      {"contact", popup_->contactButton(), panel, {0.5f * p.width, 0.25f * p.height}, 0},
      {"rate", popup_->rateButton(), panel, {0.5f * p.width, 0.25f * p.height}, 0},
  };
  // Stars stand 99 apart: 93, 192, 291 and so on.
  const float starX[] = {93, 192, 291, 390, 489};
  for (int n = 1; n <= RatePopup::kStarCount; ++n) {
    expected.push_back({"star", popup_->star(n), panel, {starX[n - 1], 0.55f * p.height}, 1});
    const eng::Size s = popup_->star(n)->contentSize();
    expected.push_back(
        {"lit star", popup_->litStar(n), popup_->star(n), {0.5f * s.width, 0.49f * s.height}, 1});
  }
  for (const Placed& e : expected) {
    ASSERT_NE(e.node, nullptr) << e.what;
    if (e.parent) {
      EXPECT_EQ(e.node->parent(), e.parent) << e.what;
    }
    EXPECT_NEAR(e.node->position().x, e.position.x, 1e-3) << e.what;
    EXPECT_NEAR(e.node->position().y, e.position.y, 1e-3) << e.what;
    EXPECT_FLOAT_EQ(e.node->scaleX(), e.scale) << e.what;
  }
  EXPECT_EQ(litStars(), ".....");
  EXPECT_EQ(popup_->rating(), 0);
  EXPECT_EQ(popup_->name(), CommanBridge::kRatePopupName);
  EXPECT_EQ(popup_->localZOrder(), CommanBridge::kRatePopupZ);
}

TEST_F(RatePopupTest, DrawsTheDimmedScreenUnderAnOpaquePanel) {
  // White images over black: the red channel shows each image's opacity.
  view().renderer().setClearColor({0, 0, 0, 1});
  eng::Director::instance().drawScene();
  const eng::Image screen = view().readScreen();
  // Takes y from the bottom while image rows count from the top: y 5 is row kViewHeight - 6.
  auto redAt = [&](int x, int y) { return int{screen.pixel(x, kViewHeight - 1 - y)[0]}; };
  // White at opacity 150 over black gives red 150; the tolerance of 1 allows for rounding.
  EXPECT_NEAR(redAt(5, 5), RatePopup::kDimmerOpacity, 1) << "dimmer at opacity 150";
  // The panel is a child of the dimmer, so 255 here shows that the parent's opacity is not passed
  // down to it.
  EXPECT_EQ(redAt(320, 400), 255) << "the panel is not dimmed with the dimmer";
}

TEST_F(RatePopupTest, StarsLightUpToTheTappedOneAndChooseTheButton) {
  struct Step {
    int star;
    int rating;
    const char* lit;
    float contactScale, rateScale;
  };
  const Step steps[] = {
      {3, 3, "***..", 1, 0}, {5, 5, "*****", 0, 1}, {5, 5, "*****", 0, 1},
      {4, 4, "****.", 0, 1}, {1, 1, "*....", 1, 0}, {2, 2, "**...", 1, 0},
  };
  int rating = 0;
  for (const Step& s : steps) {
    eng::engine().audio().clearStartedEffects();
    tapStar(s.star);
    // A new rating is a change the child hears; the same star again changes nothing.
    EXPECT_EQ(eng::engine().audio().startedEffects().size(), s.rating != rating ? 1u : 0u)
        << "star " << s.star;
    rating = s.rating;
    EXPECT_EQ(popup_->rating(), s.rating) << "star " << s.star;
    EXPECT_EQ(litStars(), s.lit) << "star " << s.star;
    EXPECT_FLOAT_EQ(popup_->contactButton()->scaleX(), s.contactScale) << "star " << s.star;
    EXPECT_FLOAT_EQ(popup_->rateButton()->scaleX(), s.rateScale) << "star " << s.star;
  }
  EXPECT_TRUE(urls_.asked.empty()) << "a star opened a page";
}

TEST_F(RatePopupTest, BeforeAnyStarOnlyCloseAndStarsReact) {
  // Both buttons sit at scale 0 on the panel's lower middle: a tap there hits nothing.
  tap(popup_->backPanel()->convertToWorldSpace(popup_->contactButton()->position()));
  EXPECT_TRUE(urls_.asked.empty());
  EXPECT_EQ(popup(), popup_);
  EXPECT_EQ(popup_->rating(), 0);
}

TEST_F(RatePopupTest, AButtonStillJellyingIgnoresTaps) {
  tapStar(5);
  eng::engine().audio().clearStartedEffects();
  urls_.web.setOpens(false);  // the popup stays up, so the button can be tapped again
  const eng::Vec2 rate = centreOf(popup_->rateButton());
  struct Step {
    double atSeconds;  // since the first tap
    size_t asked;      // store pages asked so far
    float scaleX, scaleY;
  };
  const Step steps[] = {
      {0.0, 1, 1.0f, 1.0f}, {0.2, 1, 0.9f, 1.0f},    {0.3, 1, 0.95f, 0.95f},
      {0.4, 1, 1.0f, 0.9f}, {0.55, 1, 1.0f, 0.975f}, {0.65, 2, 1.0f, 1.0f},
  };
  double elapsed = 0;
  for (const Step& s : steps) {
    runFor(s.atSeconds - elapsed);
    elapsed = s.atSeconds;
    if (s.atSeconds == 0.0) {
      tap(rate);
    } else {
      EXPECT_NEAR(popup_->rateButton()->scaleX(), s.scaleX, 0.02) << s.atSeconds << " s";
      EXPECT_NEAR(popup_->rateButton()->scaleY(), s.scaleY, 0.02) << s.atSeconds << " s";
      tap(rate);
    }
    EXPECT_EQ(urls_.asked.size(), s.asked) << "tap at " << s.atSeconds << " s";
  }
  EXPECT_EQ(eng::engine().audio().startedEffects().size(), 2u) << "one tap sound per press";
  EXPECT_EQ(popup(), popup_);
  EXPECT_EQ(storedReviewCancle(), keys::kReviewMayAsk);
}

TEST_F(RatePopupTest, ATapTakesTheFirstRuleThatApplies) {
  // Contact and rate share their place; with three stars only contact is there to be hit.
  tapStar(3);
  urls_.mail.setOpens(false);
  urls_.web.setOpens(false);
  popup_->rateButton()->setScale(1);  // both on screen: contact still comes first
  tap(centreOf(popup_->contactButton()));
  // The whole list is compared: contact asks for the mail page, turns to the store when that does
  // not open, and a press of rate would add another entry.
  EXPECT_EQ(urls_.asked, (std::vector<std::string>{CommanBridge::supportMailUrl(),
                                                   CommanBridge::storeDetailsUrl()}))
      << "contactUs alone (mail, then the store)";
  // A press starts the jelly, so a button without running actions was not pressed.
  EXPECT_EQ(popup_->rateButton()->numberOfRunningActions(), 0u) << "rate was pressed too";
}

TEST_F(RatePopupTest, TheTapSoundFollowsTheEffectsVolume) {
  tapStar(4);
  // The page that does not open keeps the popup up for the second pass.
  urls_.web.setOpens(false);
  eng::AudioEngine& audio = eng::engine().audio();
  // At volume 0 the effect is still started: its gain stays 1 and the volume is recorded beside
  // it.
  for (float volume : {0.3f, 0.0f}) {
    audio.setEffectsVolume(volume);
    audio.clearStartedEffects();
    runFor(1.0);  // the previous jelly is over
    tap(centreOf(popup_->rateButton()));
    ASSERT_EQ(audio.startedEffects().size(), 1u);
    const eng::StartedEffect& e = audio.startedEffects().front();
    EXPECT_EQ(e.name, "tap button.mp3");
    EXPECT_FALSE(e.loop);
    EXPECT_FLOAT_EQ(e.pitch, 1.0f);
    EXPECT_FLOAT_EQ(e.pan, 0.0f);
    EXPECT_FLOAT_EQ(e.gain, 1.0f);
    EXPECT_FLOAT_EQ(e.effectsVolume, volume);
  }
}

TEST_F(RatePopupTest, CloseRemovesThePopupAndUnblocksLater) {
  tapStar(2);
  tap(centreOf(popup_->closeButton()));
  EXPECT_EQ(popup(), nullptr);
  EXPECT_TRUE(isReviewRunning);
  EXPECT_TRUE(urls_.asked.empty());
  // The flag outlives the popup: it is still set after 0.25 s and cleared by 0.35 s.
  runFor(0.25);
  EXPECT_TRUE(isReviewRunning);
  runFor(0.1);
  EXPECT_FALSE(isReviewRunning);
  EXPECT_EQ(storedReviewCancle(), keys::kReviewMayAsk) << "closing is not rating";
  EXPECT_NE(showPopup(), nullptr) << "a closed popup may be offered again";
  EXPECT_EQ(popup()->rating(), 0) << "each showing builds a fresh popup";
}

TEST_F(RatePopupTest, ASwapStopsTheJellyOfTheButtonThatGoes) {
  tapStar(2);
  urls_.mail.setOpens(false);
  urls_.web.setOpens(false);
  tap(centreOf(popup_->contactButton()));  // jelly starts, the popup stays
  // Well inside the jelly, which lasts over half a second, so the swap meets it half done.
  runFor(0.1);
  tapStar(5);
  // Long enough for a jelly left running to finish and bring contact back into view.
  runFor(1.0);
  EXPECT_FLOAT_EQ(popup_->contactButton()->scaleX(), 0.0f) << "the jelly brought it back";
  EXPECT_FLOAT_EQ(popup_->rateButton()->scaleX(), 1.0f);
}

TEST_F(RatePopupTest, MissingImagesLeaveAPopupThatStillCloses) {
  // This takes the popup from SetUp away, so popup_ must not be used from here on. The cached
  // textures go too, or they could still serve images the resolver no longer finds.
  scene_->removeAllChildren();
  eng::TextureCache::instance().removeAllTextures();
  eng::TextureCache::instance().setResolver([](const std::string&) { return std::string(); });
  RatePopup* bare = showPopup();
  ASSERT_NE(bare, nullptr);
  tap({320, 568});
  EXPECT_EQ(bare->rating(), 0) << "an image that is not there cannot be hit";
  // With no close button to hit, the popup is taken down through the bridge directly.
  CommanBridge::getInstance()->Remove_ReviewPopUP();
  EXPECT_EQ(popup(), nullptr);
}

}  // namespace
}  // namespace bridge_test

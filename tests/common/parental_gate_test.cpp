// The parental gate in front of the four ways out of the game (the more-games link of the main
// menu, the rate and contact buttons of the rate-us popup, the share button of the settings
// panel), on real GL with the generated resources, driven by real touches. URLs opened and
// photos shared are recorded where the host would open or share them.

#include "game/common/parental_gate.h"

#include <functional>
#include <memory>

#include "engine/platform/url_opener.h"
#include "game/bridge/build_settings.h"
#include "game/common/setting_panel.h"
#include "game/composition/composition.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_settings.h"
#include "game/menus/rate_popup.h"
#include "tests/common/activity_fixture.h"

namespace {

using activity_test::ActivityTest;

constexpr eng::Vec2 kMoreButton{580, 678};
constexpr eng::Vec2 kPlayButton{409, 775};
constexpr eng::Vec2 kSettingsButton{68, 1075};
constexpr eng::Vec2 kShareButton{68, 775};  // the fourth item unfolded downwards
// Places on the gate where nothing is: the dimmed corner, the panel between the words, a word.
constexpr eng::Vec2 kNothingThere[] = {{20, 20}, {409, 775}, {140, 750}, {320, 940}};

class ParentalGateTest : public ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    composeGame();
    opener_ = std::make_unique<eng::ScriptedUrlOpener>();
    eng::engine().setUrlOpener(opener_.get());
    host_.registerBool(AppActivityClassName, "isConnected", eng::kHostBoolSignature,
                       [] { return true; });
    ParentalGate::setOn(true);
    ParentalGate::forgetWrongAnswers();
  }
  void TearDown() override {
    ParentalGate::setOn(ParentalGate::isBuiltOn());
    ParentalGate::forgetWrongAnswers();
    eng::engine().setUrlOpener(nullptr);
    ActivityTest::TearDown();
  }

  // One way out of the game: how it is reached, and what leaving through it records.
  struct Way {
    const char* name;
    void (ParentalGateTest::*reach)();
    std::vector<std::string> expectedUrls;  // opened by a right answer
    int expectedShares;
  };

  void reachMoreGames() {
    run(Main_Scrren::createScene());
    seconds(Main_Scrren::kIntroSeconds + 0.1);
    tap(kMoreButton);
    seconds(1.3);  // the link's time: 1.2 s after the tap
  }
  void reachPopupButton(int stars, bool rate) {
    run(eng::Scene::create());
    // Offered again, also after an earlier case rated.
    eng::engine().settings().setInt(keys::kIsReviewCancle, keys::kReviewMayAsk);
    CommanBridge::getInstance()->showReviewPopUp();
    auto* popup = running()->getChildByName<RatePopup>(CommanBridge::kRatePopupName);
    ASSERT_NE(popup, nullptr);
    tap(centreOf(popup->star(stars)));
    tap(centreOf(rate ? popup->rateButton() : popup->contactButton()));
  }
  void reachRate() { reachPopupButton(5, true); }
  void reachContact() { reachPopupButton(2, false); }
  void reachShare() {
    eng::Ref<eng::Scene> scene = eng::Scene::create();
    eng::Ref<GameLayer> layer = eng::make<GameLayer>();
    layer->init();
    scene->addChild(layer);
    eng::Ref<SettingPanel> panel = SettingPanel::create();
    panel->setPosition(-320, 570);
    layer->addChild(panel, 100);
    run(scene);
    tap(kSettingsButton);
    seconds(0.9);
    tap(kShareButton);
  }

  static eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->contentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
  }
  std::vector<std::string> urlsOpened() const {
    std::vector<std::string> urls;
    for (const auto& request : opener_->requests())
      urls.push_back(request.url);
    return urls;
  }
  int sharesStarted() const { return static_cast<int>(shared_.size()) + loadingBars_; }

  // Taps the digits the gate asks for, from the first not yet answered.
  void answer(const ParentalGate& gate) {
    const auto digits = gate.answer();
    for (int i = gate.answered(); i < ParentalGate::kAnswerLength; ++i)
      tap(ParentalGate::onScreen()->keyCentre(digits[i]));
  }
  // A key the gate does not ask for next.
  static int wrongDigit(const ParentalGate& gate) {
    return (gate.answer()[gate.answered()] + 1) % ParentalGate::kDigitCount;
  }

  static std::vector<Way> ways() {
    const std::string store = CommanBridge::storeDetailsUrl();
    return {
        {"more games", &ParentalGateTest::reachMoreGames, {menu_settings::kDeveloperPageUrl}, 0},
        {"rate", &ParentalGateTest::reachRate, {store}, 0},
        {"contact", &ParentalGateTest::reachContact, {CommanBridge::supportMailUrl()}, 0},
        {"share", &ParentalGateTest::reachShare, {}, 2},  // the loading bar, then the sheet
    };
  }

  std::unique_ptr<eng::ScriptedUrlOpener> opener_;
};

TEST_F(ParentalGateTest, NoWayOutOpensWithoutTheAnswerAndEachOpensWithIt) {
  enum class Exit { TapsThenClose, WrongDigit, BackKey, RightAnswer };
  struct ExitCase {
    const char* what;
    Exit exit;
  };
  const ExitCase exits[] = {{"taps elsewhere, then close", Exit::TapsThenClose},
                            {"a wrong digit", Exit::WrongDigit},
                            {"the back key", Exit::BackKey},
                            {"the right answer", Exit::RightAnswer}};
  for (const Way& way : ways()) {
    for (const ExitCase& exit : exits) {
      SCOPED_TRACE(std::string(way.name) + ", " + exit.what);
      // Each case from a fresh start: new scene, data directory and records.
      TearDown();
      shared_.clear();
      loadingBars_ = 0;
      SetUp();
      (this->*way.reach)();
      ParentalGate* gate = ParentalGate::onScreen();
      ASSERT_NE(gate, nullptr) << "the button shows the gate";
      EXPECT_TRUE(urlsOpened().empty());
      EXPECT_EQ(sharesStarted(), 0);
      EXPECT_FALSE(gate->showsLockNotice());

      switch (exit.exit) {
        case Exit::TapsThenClose:
          for (eng::Vec2 place : kNothingThere)
            tap(place);
          ASSERT_EQ(ParentalGate::onScreen(), gate) << "a tap on nothing leaves it up";
          tap(gate->closeCentre());
          break;
        case Exit::WrongDigit:
          tap(gate->keyCentre(gate->answer()[0]));
          tap(gate->keyCentre(wrongDigit(*gate)));
          break;
        case Exit::BackKey:
          key(eng::KeyCode::kBack);
          break;
        case Exit::RightAnswer:
          answer(*gate);
          break;
      }
      seconds(2);
      EXPECT_EQ(ParentalGate::onScreen(), nullptr);
      const bool opens = exit.exit == Exit::RightAnswer;
      EXPECT_EQ(urlsOpened(), opens ? way.expectedUrls : std::vector<std::string>{});
      EXPECT_EQ(sharesStarted(), opens ? way.expectedShares : 0);
      EXPECT_EQ(ParentalGate::wrongAnswersInARow(), exit.exit == Exit::WrongDigit ? 1 : 0);
    }
  }
}

TEST_F(ParentalGateTest, NothingUnderTheGateHearsATouch) {
  reachMoreGames();
  ASSERT_NE(ParentalGate::onScreen(), nullptr);
  tap(kPlayButton);  // the main menu's play button lies under the panel
  seconds(2);
  EXPECT_NE(dynamic_cast<Main_Scrren*>(running()->children().front().get()), nullptr)
      << "the menu did not go to the level map";
  EXPECT_NE(ParentalGate::onScreen(), nullptr);
}

TEST_F(ParentalGateTest, ThreeWrongAnswersInARowLockTheGateForAWhile) {
  struct Round {
    bool rightAnswer;
    bool lockedAfter;
  };
  // Two wrong, a right one (the count starts again), then three wrong: locked.
  const Round rounds[] = {{false, false}, {false, false}, {true, false},
                          {false, false}, {false, false}, {false, true}};
  reachShare();
  for (const Round& round : rounds) {
    ParentalGate* gate = ParentalGate::onScreen();
    ASSERT_NE(gate, nullptr);
    if (round.rightAnswer) {
      answer(*gate);
      frames(2);
      isShareRunning = false;  // as the host's share sheet closing would
    } else {
      tap(gate->keyCentre(wrongDigit(*gate)));
    }
    EXPECT_EQ(ParentalGate::isLocked(), round.lockedAfter);
    seconds(0.4);
    tap(kShareButton);
  }
  ParentalGate* notice = ParentalGate::onScreen();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->showsLockNotice());
  const int sharesBefore = sharesStarted();
  // The digits would be no use: any touch closes the notice, nothing opens.
  tap(notice->keyCentre(0));
  EXPECT_EQ(ParentalGate::onScreen(), nullptr);
  EXPECT_EQ(sharesStarted(), sharesBefore);

  seconds(ParentalGate::kLockSeconds);
  EXPECT_FALSE(ParentalGate::isLocked());
  tap(kShareButton);
  ASSERT_NE(ParentalGate::onScreen(), nullptr);
  EXPECT_FALSE(ParentalGate::onScreen()->showsLockNotice());
}

TEST_F(ParentalGateTest, TheQuestionComesFromTheEnginesRandomNumbers) {
  reachShare();
  std::vector<std::array<int, ParentalGate::kAnswerLength>> asked;
  for (uint32_t seed : {7u, 7u, 8u}) {
    ParentalGate::onScreen()->removeFromParent();
    seconds(0.4);
    eng::engine().random().seed(seed);
    tap(kShareButton);
    const ParentalGate* gate = ParentalGate::onScreen();
    ASSERT_NE(gate, nullptr);
    const auto digits = gate->answer();
    EXPECT_NE(digits[0], digits[1]);
    EXPECT_NE(digits[1], digits[2]);
    EXPECT_NE(digits[0], digits[2]);
    asked.push_back(digits);
  }
  EXPECT_EQ(asked[0], asked[1]) << "the same seed asks the same digits";
  EXPECT_NE(asked[0], asked[2]);
}

TEST_F(ParentalGateTest, OffTheButtonsActAtOnce) {
  ParentalGate::setOn(false);
  reachShare();
  EXPECT_EQ(ParentalGate::onScreen(), nullptr);
  frames(1);
  EXPECT_EQ(sharesStarted(), 2);
  EXPECT_TRUE(ParentalGate::isBuiltOn()) << "the build setting is on by default";
}

// The gate as a parent sees it over the settings panel.
TEST_F(ParentalGateTest, LooksLikeAPanelOfWordsAndKeys) {
  reachShare();
  ParentalGate* gate = ParentalGate::onScreen();
  ASSERT_NE(gate, nullptr);
  tap(gate->keyCentre(gate->answer()[0]));
  view().drawFrame();
  const std::filesystem::path dir = GLIMMORA_BINARY_DIR "/screenshots/gate";
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(view().saveScreen((dir / "gate.png").string(), &error)) << error;
  const eng::Image shot = view().readScreen();
  // The key of the first digit is drawn where the gate says it is: its blue face, not the dim.
  const eng::Vec2 key = gate->keyCentre(gate->answer()[1]);
  const uint8_t* face = shot.pixel(static_cast<int>(key.x) + 30, 1136 - static_cast<int>(key.y));
  EXPECT_GT(face[2], face[0] + 40) << "blue key face";
}

}  // namespace

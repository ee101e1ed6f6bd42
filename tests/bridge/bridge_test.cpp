// CommanBridge with the desktop-style host methods and scripted URL outcomes: when the rate-us
// popup is offered, how rating and contact end, the mail URL, and the back key of a scene below.

#include "engine/input/events.h"
#include "game/app/scene_skeleton.h"
#include "game/bridge/build_settings.h"
#include "tests/bridge/bridge_fixture.h"

namespace bridge_test {
namespace {

using BridgeTest = BridgeFixture;

// Joins the URLs with commas inside square brackets for failure messages, so two URLs print as [a,
// b] and an empty list as [], which keeps "nothing was asked" readable.
std::string show(const std::vector<std::string>& urls) {
  std::string out;
  for (const std::string& url : urls)
    out += (out.empty() ? "" : ", ") + url;
  return "[" + out + "]";
}

// Walks six combinations of the stored review key and the network inside one test. SetUp runs once
// for the whole table, so each row has to put back by hand what the row before it changed.
TEST_F(BridgeTest, ThePopupIsOfferedOnlyToPlayersWhoHaveNotRatedAndAreOnline) {
  enum class Network { Connected, Offline, NoCheck };
  struct Case {
    int reviewCancle;
    Network network;
    bool shown;
  };
  const Case cases[] = {
      {keys::kReviewMayAsk, Network::Connected, true},
      {keys::kReviewMayAsk, Network::Offline, false},
      {keys::kReviewMayAsk, Network::NoCheck, false},  // a host without the check: offline
      {keys::kReviewDone, Network::Connected, false},
      {keys::kReviewDone, Network::Offline, false},
      {keys::kReviewAskedThisRun, Network::Connected, false},
  };
  const char* networkNames[] = {"connected", "offline", "no isConnected"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "isReviewCancle " << c.reviewCancle << ", "
                                    << networkNames[static_cast<int>(c.network)]);
    // popup() finds the popup by name in the running scene, so one left by the previous row would
    // count as shown in this one. The flag is lowered for the same reason.
    scene_->removeAllChildren();
    isReviewRunning = false;
    eng::engine().settings().setInt(keys::kIsReviewCancle, c.reviewCancle);
    // storedReviewCancle() opens the settings file afresh, so the row's value has to be on disk
    // before the check at the end of the loop can compare with it.
    eng::engine().settings().flush();
    if (c.network == Network::NoCheck) {
      // Taking the method away differs from answering false: the bridge has nothing to call and
      // must still treat the player as offline. The next row registers it again through
      // setConnected().
      host_.unregister(AppActivityClassName, "isConnected", eng::kHostBoolSignature);
    } else {
      setConnected(c.network == Network::Connected);
    }

    RatePopup* shown = showPopup();
    EXPECT_EQ(shown != nullptr, c.shown) << "expected " << (c.shown ? "shown" : "not shown");
    // The flag has to agree with the popup. If it were raised without one, a layer that ignores
    // touches while it is set would stay deaf.
    EXPECT_EQ(isReviewRunning, c.shown);
    if (shown) {
      EXPECT_EQ(shown->localZOrder(), CommanBridge::kRatePopupZ);
      EXPECT_EQ(shown->parent(), scene_.get());
    }
    EXPECT_EQ(storedReviewCancle(), c.reviewCancle) << "offering must not change the key";
  }
}

// What rating and contact leave behind, for each answer of the mail app and the store.
TEST_F(BridgeTest, RateAndContactCloseThePopupForGoodOnlyWhenAPageOpened) {
  // Both addresses are taken from the bridge itself, so this test is about which URLs are asked
  // and in what order; their text is checked in StoreAndMailUrlsAreWellFormed.
  const std::string mail = CommanBridge::supportMailUrl();
  const std::string store = CommanBridge::storeDetailsUrl();
  struct Case {
    const char* what;
    void (CommanBridge::*operation)();
    bool mailOpens, storeOpens;
    // The exact requests in order. With no mail app but a store, the mail URL is refused first and
    // the store URL follows, giving {mail, store}; a mail app that opens leaves the store unasked.
    std::vector<std::string> asked;
    bool closed;
  };
  const Case cases[] = {
      {"contact, mail app", &CommanBridge::contactUs, true, true, {mail}, true},
      {"contact, no mail app, a store", &CommanBridge::contactUs, false, true, {mail, store}, true},
      {"contact, neither", &CommanBridge::contactUs, false, false, {mail, store}, false},
      {"rate, a store", &CommanBridge::giveRate, true, true, {store}, true},
      {"rate, no store", &CommanBridge::giveRate, true, false, {store}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene_->removeAllChildren();
    eng::engine().settings().setInt(keys::kIsReviewCancle, keys::kReviewMayAsk);
    eng::engine().settings().flush();
    runFor(0.5);  // any earlier unblocking has run
    ASSERT_NE(showPopup(), nullptr);
    // The opener records every URL since SetUp, so the list is emptied to leave only this row's
    // requests.
    urls_.asked.clear();
    urls_.mail.setOpens(c.mailOpens);
    urls_.web.setOpens(c.storeOpens);

    (CommanBridge::getInstance()->*c.operation)();
    EXPECT_EQ(urls_.asked, c.asked)
        << "expected " << show(c.asked) << ", got " << show(urls_.asked);
    EXPECT_EQ(popup() == nullptr, c.closed) << "popup " << (popup() ? "still up" : "gone");
    // Read from the file, not from the live settings, so a rating has to be written out by the
    // operation itself. When no page opened the key stays at kReviewMayAsk and the player can be
    // offered the popup again.
    EXPECT_EQ(storedReviewCancle(), c.closed ? keys::kReviewDone : keys::kReviewMayAsk);
    // Still blocked for a moment after closing (and for good while it stays).
    EXPECT_TRUE(isReviewRunning);
    // 0.4 s outlasts the short block after closing, which the back key test below finds still on
    // at 0.25 s and gone at 0.35 s. A popup that stayed open keeps the flag up however long the
    // wait.
    runFor(0.4);
    EXPECT_EQ(isReviewRunning, !c.closed);
    // The host still reports a connection here, so the refusal can come only from the stored
    // kReviewDone.
    if (c.closed) {
      EXPECT_EQ(showPopup(), nullptr) << "offered again after a rating";
    }
  }
}

TEST_F(BridgeTest, StoreAndMailUrlsAreWellFormed) {
  EXPECT_EQ(CommanBridge::storeDetailsUrl(), build_settings::kStoreDetailsUrl);
  EXPECT_EQ(
      CommanBridge::storeDetailsUrl(),
      std::string("https://play.google.com/store/apps/details?id=") + build_settings::kPackageId)
      << "a configured store page other than the default";
  const std::string mail = CommanBridge::supportMailUrl();
  // Spaces in the subject and body have to appear as %20, and cc is present but empty. The
  // comparison is exact, so changing a word of the text means changing it here too.
  EXPECT_EQ(mail, std::string("mailto:") + build_settings::kSupportEmail +
                      "?cc=&subject=Glimmora%20Review&body=Write%20us%20your%20valuable%20review");
  EXPECT_TRUE(eng::isOpenableUrl(mail)) << mail;
  EXPECT_TRUE(eng::isOpenableUrl(CommanBridge::storeDetailsUrl()));
}

// Stands in for the level map: ignores touches while the popup is up, and its back key closes
// the popup instead of leaving.
class MapLikeLayer : public GameLayer {
 public:
  int touches = 0;
  int leaves = 0;
  bool init() override {
    addTouchListener();
    addKeyboardListener();
    return true;
  }

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>&, eng::TouchEvent&) override {
    // Tests the flag, not the popup's presence, so touches are also dropped in the short time
    // between the popup closing and the flag falling.
    if (!isReviewRunning)
      ++touches;
  }
  void onKeyReleased(eng::KeyCode key) override {
    if (key != eng::KeyCode::kBack)
      return;
    // A back key pressed while the flag is still up takes this branch too, even if the popup has
    // already gone, and does not count as leaving.
    if (isReviewRunning) {
      CommanBridge::getInstance()->Remove_ReviewPopUP();
    } else {
      ++leaves;
    }
  }
};

TEST_F(BridgeTest, BackKeyBelowThePopupClosesOnlyThePopupAndTouchesWaitAMoment) {
  eng::Ref<MapLikeLayer> map = eng::make<MapLikeLayer>();
  ASSERT_TRUE(map->init());
  scene_->addChild(map);
  runFor(1.0);
  const eng::Vec2 somewhere{100, 100};  // on the dimmer, off the panel
  ASSERT_NE(showPopup(), nullptr);
  tap(somewhere);
  EXPECT_EQ(map->touches, 0) << "the map reacted while the popup was up";

  backKey();
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(map->leaves, 0);
  EXPECT_EQ(map->parent(), scene_.get());
  struct Step {
    double afterSeconds;  // since the back key
    int touches;
  };
  double elapsed = 0;
  // Times count from the back key, so the loop runs 0.1, then 0.15, then 0.1 s. Taps at 0.1 and
  // 0.25 s are ignored and the one at 0.35 s counts, which places the release between the last
  // two.
  for (const Step& step : {Step{0.1, 0}, Step{0.25, 0}, Step{0.35, 1}}) {
    runFor(step.afterSeconds - elapsed);
    elapsed = step.afterSeconds;
    tap(somewhere);
    EXPECT_EQ(map->touches, step.touches) << elapsed << " s after the back key";
  }
  backKey();
  EXPECT_EQ(map->leaves, 1) << "with the popup gone the back key leaves";
}

TEST_F(BridgeTest, HostMethodsAreCalledByNameAndSignatureAndMissingOnesAreSkipped) {
  std::vector<std::string> calls;
  // The callbacks hold a reference to the local list, so they may run only while this test body
  // does.
  host_.registerVoid(AppActivityClassName, "showExitPop", eng::kHostVoidSignature,
                     [&] { calls.push_back("showExitPop"); });
  host_.registerVoid(AppActivityClassName, "showLoadingBar", eng::kHostVoidSignature,
                     [&] { calls.push_back("showLoadingBar"); });
  host_.registerVoidWithString(AppActivityClassName, "sharePhoto", eng::kHostStringArgSignature,
                               [&](const std::string& path) { calls.push_back("share " + path); });
  CommanBridge* bridge = CommanBridge::getInstance();
  bridge->showExitDialog();
  bridge->showLoadingBar();
  bridge->openShareSheet("/data/Saved_Image.png");
  // A null path must not reach the host: the list expected below has a single share entry.
  bridge->openShareSheet(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"showExitPop", "showLoadingBar",
                                             "share /data/Saved_Image.png"}));

  // A host with nothing registered replaces the first one. The void calls must simply return, the
  // network check must answer false, and the list must stay at three entries because the old host
  // is no longer reached.
  eng::InProcessHostMethods empty;
  eng::engine().setHostMethods(&empty);
  bridge->showExitDialog();
  bridge->showLoadingBar();
  bridge->openShareSheet("/data/Saved_Image.png");
  EXPECT_FALSE(bridge->isInternetConnected());
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(BridgeTest, HostMuteAndUnmuteFollowTheMusicSwitch) {
  eng::AudioEngine& audio = eng::engine().audio();
  struct Case {
    bool musicOn;
    void (CommanBridge::*operation)();
    float music, effects;  // from 0.3 / 0.3
  };
  // Muting works whatever the music switch says, while unmuting needs it on and sets both volumes
  // to 0.5 instead of going back to the earlier 0.3. isSoundOn stays true in all rows, so the last
  // one shows that effects follow the music switch as well.
  const Case cases[] = {
      {true, &CommanBridge::volumeOff, 0.0f, 0.0f},
      {false, &CommanBridge::volumeOff, 0.0f, 0.0f},
      {true, &CommanBridge::volumeOn, 0.5f, 0.5f},
      {false, &CommanBridge::volumeOn, 0.3f, 0.3f},  // unmute with music off changes nothing
  };
  for (const Case& c : cases) {
    isMusicOn = c.musicOn;
    // Set again for each row, since the previous operation may have left 0 or 0.5 behind.
    audio.setBackgroundMusicVolume(0.3f);
    audio.setEffectsVolume(0.3f);
    (CommanBridge::getInstance()->*c.operation)();
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), c.music) << "music on " << c.musicOn;
    EXPECT_FLOAT_EQ(audio.effectsVolume(), c.effects) << "music on " << c.musicOn;
  }
}

}  // namespace
}  // namespace bridge_test

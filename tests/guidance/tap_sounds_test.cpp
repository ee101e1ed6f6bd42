// Every tap that changes something gives a sound. The game is played in each of its scenes and
// states (all levels open); every image on screen is tapped at its centre, one tap per fresh
// state; what the child sees and what the game keeps is compared before and after, and the
// audio engine's log tells whether a sound came with it. A locked level, which by design gives
// no feedback, changes nothing, so it is not counted.

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <typeinfo>

#include "engine/particles/particle_system.h"
#include "engine/render/transition_fade.h"
#include "engine/ui/scroll_view.h"
#include "game/activities/decoration/box_decoration.h"
#include "game/activities/decoration/tree_decoration.h"
#include "game/activities/dressup/dressup.h"
#include "game/activities/makeup/makeup.h"
#include "game/activities/spa/spa_view.h"
#include "game/app/settings_keys.h"
#include "game/common/activity_hint.h"
#include "game/common/celebration.h"
#include "game/common/parental_gate.h"
#include "game/common/pointing_hand.h"
#include "game/common/sprite_with_hue.h"
#include "game/menus/game_over_scene.h"
#include "game/menus/level_screen.h"
#include "game/menus/main_menu.h"
#include "game/menus/rate_popup.h"
#include "tests/guidance/scene_fingerprint.h"
#include "tests/menus/menu_fixture.h"

namespace {

using guidance_test::describe;
using guidance_test::firstDifference;
using guidance_test::isGuide;
using menus_test::MenuTest;

// Long enough for every reaction to a tap to have shown: pulses, slides, a fade begun, the
// more-games link's gate (1.2 s).
constexpr double kSettleSeconds = 1.35;
constexpr eng::Size kScreen{640, 1136};
constexpr eng::Vec2 kSettingsButton{68, 1075};
struct Target {
  eng::Vec2 at;
  std::string what;
};

// The centre of every image shown on screen, once per place.
void collectTargets(const eng::Node& node, std::vector<Target>& out,
                    std::set<std::pair<int, int>>& seen) {
  if (!node.isVisible() || node.scaleX() == 0 || node.scaleY() == 0 || isGuide(node))
    return;
  if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) {
    const eng::Size size = sprite->contentSize();
    const eng::Vec2 centre = sprite->convertToWorldSpace({size.width / 2, size.height / 2});
    const bool onScreen =
        centre.x >= 0 && centre.x <= kScreen.width && centre.y >= 0 && centre.y <= kScreen.height;
    if (size.width > 0 && size.height > 0 && onScreen && sprite->opacity() > 0 &&
        seen.insert({std::lround(centre.x), std::lround(centre.y)}).second) {
      out.push_back({centre, sprite->imageName()});
    }
  }
  for (const auto& child : node.children())
    collectTargets(*child, out, seen);
}

class TapSoundTest : public MenuTest {
 protected:
  struct State {
    std::string name;
    std::function<void()> reach;
  };

  void SetUp() override {
    MenuTest::SetUp();
    // A grown-up at the gate: the gate is part of what is tapped.
    ParentalGate::setOn(true);
    host_.registerVoidWithString(AppActivityClassName, "sharePhoto", eng::kHostStringArgSignature,
                                 [this](const std::string&) { ++shares_; });
  }

  // A launch with every level open, then `factory`'s scene, settled.
  void enter(eng::Ref<eng::Scene> (*factory)(), double settleSeconds, bool mayReview = false) {
    std::filesystem::remove(settingsPath());
    launch();
    for (int level = 1; level <= keys::kLevelCount; ++level)
      eng::engine().settings().setInt(keys::levelOpen(level), 1);
    eng::engine().settings().setInt(keys::kIsReviewCancle,
                                    mayReview ? keys::kReviewMayAsk : keys::kReviewDone);
    eng::engine().settings().flush();
    show(factory());
    run(settleSeconds);
  }
  static eng::Node* layer() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    return scene && !scene->children().empty() ? scene->children().front().get() : nullptr;
  }
  static eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->contentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
  }
  void tapAndWait(eng::Vec2 at, double seconds) {
    tap(at);
    run(seconds);
  }

  // What a tap may change: the picture, the scene, what is stored, the music, what left.
  std::string fingerprint() {
    std::ostringstream out;
    eng::Scene* scene = eng::Director::instance().runningScene();
    out << (inTransition() ? "transition\n" : "");
    if (scene)
      describe(*scene, out);
    for (const auto& [key, value] : eng::engine().settings().entries())
      out << key << '=' << value << '\n';
    eng::AudioEngine& audio = eng::engine().audio();
    out << "music " << audio.backgroundMusic() << ' ' << audio.isBackgroundMusicPlaying() << ' '
        << std::lround(audio.backgroundMusicVolume() * 10) << '\n';
    out << "urls " << opener_.requests().size() << " shares " << shares_ << " exits "
        << exitDialogs_ << '\n';
    return out.str();
  }
  // A sound came: an effect started, or the music started or grew louder.
  bool heardSince(const std::string& musicBefore) {
    return !eng::engine().audio().startedEffects().empty() || musicLine() > musicBefore;
  }
  static std::string musicLine() {
    eng::AudioEngine& audio = eng::engine().audio();
    return std::to_string(audio.isBackgroundMusicPlaying()) +
           std::to_string(std::lround(audio.backgroundMusicVolume() * 10));
  }

  std::vector<State> states();

  int shares_ = 0;
};

std::vector<TapSoundTest::State> TapSoundTest::states() {
  std::vector<State> all;
  all.push_back({"main menu", [this] { enter(&Main_Scrren::createScene, 3.2); }});
  all.push_back({"parental gate", [this] {
                   enter(&Main_Scrren::createScene, 3.2);
                   tapAndWait({580, 678}, 1.3);  // more games: the gate
                 }});
  all.push_back({"level map", [this] { enter(&Level_Screen::createScene, 2.2); }});
  for (int stars : {0, 2, 5}) {
    all.push_back({"rate-us popup, " + std::to_string(stars) + " stars", [this, stars] {
                     enter(&Level_Screen::createScene, 2.2, true);
                     CommanBridge::getInstance()->showReviewPopUp();
                     run(0.1);
                     auto* popup =
                         eng::Director::instance().runningScene()->getChildByName<RatePopup>(
                             CommanBridge::kRatePopupName);
                     if (popup && stars > 0)
                       tapAndWait(centreOf(popup->star(stars)), 0.7);
                   }});
  }
  for (int page = 0; page <= 5; ++page) {
    all.push_back({"spa, page " + std::to_string(page), [this, page] {
                     enter(&spa_View::createScene, 0.5);
                     for (int i = 0; i < page; ++i)
                       tapAndWait({590, 250}, 0.7);
                   }});
  }
  all.push_back({"spa, settings unfolded", [this] {
                   enter(&spa_View::createScene, 0.5);
                   tapAndWait(kSettingsButton, 1.0);
                 }});
  for (int page = 0; page <= 4; ++page) {
    all.push_back({"makeup, page " + std::to_string(page), [this, page] {
                     enter(&Makeup::createScene, 2.5);
                     for (int i = 0; i < page; ++i)
                       tapAndWait({605, 90}, 0.7);
                   }});
  }
  all.push_back({"makeup, settings unfolded", [this] {
                   enter(&Makeup::createScene, 2.5);
                   tapAndWait(kSettingsButton, 1.0);
                 }});
  for (int category = 1; category <= Dressup::kCategoryCount; ++category) {
    all.push_back({"dress-up, category " + std::to_string(category), [this, category] {
                     enter(&Dressup::createScene, 2.5);
                     if (category > 1)
                       tapAndWait(centreOf(running<Dressup>()->categoryButton(category)), 1.2);
                   }});
  }
  struct Deco {
    const char* name;
    eng::Ref<eng::Scene> (*factory)();
    int categories;
  };
  for (const Deco& deco : {Deco{"gift box", &Box_Decoration::createScene, 6},
                           Deco{"tree", &Tree_Decoration::createScene, 5}}) {
    for (int category = 1; category <= deco.categories; ++category) {
      for (int page = 1; page <= 2; ++page) {
        all.push_back({std::string(deco.name) + ", category " + std::to_string(category) +
                           ", page " + std::to_string(page),
                       [this, deco, category, page] {
                         enter(deco.factory, 2.2);
                         auto* scene = running<DecorationLayer>();
                         if (category > 1)
                           tapAndWait(centreOf(scene->strip().categoryButton(category)), 0.5);
                         if (page == 2)
                           tapAndWait(centreOf(scene->strip().nextArrow()), 0.5);
                       }});
        if (!(deco.factory == &Box_Decoration::createScene ? category == 6
                                                           : category == 3 || category == 5))
          break;  // one page only
      }
    }
  }
  all.push_back({"gift box, settings unfolded", [this] {
                   enter(&Box_Decoration::createScene, 2.2);
                   tapAndWait(kSettingsButton, 1.0);
                 }});
  all.push_back({"gallery", [this] { enter(&Game_Over_Scean::createScene, 4.5); }});
  return all;
}

TEST_F(TapSoundTest, EveryTapThatChangesSomethingGivesASound) {
  int taps = 0;
  int changing = 0;
  std::vector<std::string> silent;
  for (const State& state : states()) {
    SCOPED_TRACE(state.name);
    state.reach();
    ASSERT_NE(layer(), nullptr);
    std::vector<Target> targets;
    std::set<std::pair<int, int>> seen;
    collectTargets(*eng::Director::instance().runningScene(), targets, seen);
    // The state at rest must not change by itself, or every tap would look like a change.
    std::string before = fingerprint();
    run(kSettleSeconds);
    ASSERT_EQ(fingerprint(), before) << "the state changes by itself";
    bool fresh = true;
    for (const Target& target : targets) {
      if (!fresh) {
        state.reach();
        before = fingerprint();
      }
      eng::engine().audio().clearStartedEffects();
      const std::string musicBefore = musicLine();
      tap(target.at);
      run(kSettleSeconds);
      ++taps;
      const std::string after = fingerprint();
      const bool changed = after != before;
      fresh = !changed;
      if (!changed)
        continue;
      ++changing;
      if (!heardSince(musicBefore)) {
        std::ostringstream line;
        line << state.name << ": " << target.what << " at (" << std::lround(target.at.x) << ", "
             << std::lround(target.at.y) << "): " << firstDifference(before, after);
        silent.push_back(line.str());
      }
    }
  }
  std::cout << "taps: " << taps << ", changing something: " << changing
            << ", changing something without a sound: " << silent.size() << "\n";
  for (const std::string& line : silent)
    std::cout << "  silent: " << line << "\n";
  EXPECT_TRUE(silent.empty()) << silent.size() << " taps change something without a sound";
}

}  // namespace

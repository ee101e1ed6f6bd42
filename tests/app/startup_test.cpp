#include <gtest/gtest.h>

#include <optional>

#include "app_fixture.h"
#include "engine/storage/plist.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"

namespace {

using Store = eng::SettingsStore;

TEST_F(AppFixture, FirstLaunchSeedsExactlyTheListedKeys) {
  launch();
  // Opened after the launch, because a store reads the file when it is constructed.
  Store disk = storeOnDisk();
  // The whole list is compared, so an extra key fails the test just as a missing one does. The
  // pairs must stay in the order entries() returns them, here sorted by name with capitals first.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"AdScaleRatio", "1"},
      {"Level_1_open", "1"},
      {"Level_2_open", "0"},
      {"Level_3_open", "0"},
      {"Level_4_open", "0"},
      {"Level_5_open", "0"},
      {"isGameLaunchFirstTime", "true"},
      {"isMusicOn", "true"},
      {"isReviewCancle", "0"},
      {"isSoundOn", "true"},
  };
  EXPECT_EQ(disk.entries(), expected);
  EXPECT_FLOAT_EQ(eng::engine().audio().backgroundMusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(eng::engine().audio().effectsVolume(), 0.3f);
  EXPECT_EQ(screenSize, eng::Size(640, 1136));
  EXPECT_TRUE(eng::FileUtils::fileExists((root_ / "data" / "LevelInfo.plist").string()));
  EXPECT_NE(eng::Director::instance().runningScene(), nullptr);
}

// Values left by an earlier run, and what the next launch makes of them.
TEST_F(AppFixture, LaterLaunchesKeepProgressAndResetPerLaunchKeys) {
  // `before` edits the file between the two launches and `check` looks at it after the second.
  struct Case {
    const char* name;
    std::function<void(Store&)> before;
    std::function<void(Store&)> check;
  };
  const Case cases[] = {
      {"unlocked levels stay, seeding does not run again",
       [](Store& s) {
         // Music is switched off as well, because a second seeding would turn it back on.
         s.setInt("Level_2_open", 1);
         s.setInt("Level_3_open", 1);
         s.setBool("isMusicOn", false);
       },
       [](Store& s) {
         EXPECT_EQ(s.getInt("Level_2_open"), 1);
         EXPECT_EQ(s.getInt("Level_3_open"), 1);
         EXPECT_EQ(s.getInt("Level_4_open"), 0);
         EXPECT_FALSE(s.getBool("isMusicOn"));
         EXPECT_FALSE(isMusicOn);
       }},
      {"review asked this run becomes may-ask", [](Store& s) { s.setInt("isReviewCancle", 2); },
       [](Store& s) { EXPECT_EQ(s.getInt("isReviewCancle"), 0); }},
      {"review done stays done", [](Store& s) { s.setInt("isReviewCancle", 1); },
       [](Store& s) { EXPECT_EQ(s.getInt("isReviewCancle"), 1); }},
      {"a squeeze of the last run is gone", [](Store& s) { s.setFloat("AdScaleRatio", 0.8f); },
       [](Store& s) { EXPECT_FLOAT_EQ(s.getFloat("AdScaleRatio"), 1.0f); }},
      {"level 1 is always open", [](Store& s) { s.setInt("Level_1_open", 0); },
       [](Store& s) { EXPECT_EQ(s.getInt("Level_1_open"), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the old data directory the next launch is a first one again, so no case sees the
    // values of the case before it.
    std::filesystem::remove_all(root_ / "data");
    eng::engine().files().setWritableDirectory((root_ / "data").string());
    launch();
    {
      // The edit has to be flushed before the next launch, which opens a new store from the same
      // file.
      Store s = storeOnDisk();
      c.before(s);
      s.flush();
    }
    launch();
    Store after = storeOnDisk();
    c.check(after);
    // Holds after the second launch too: the key keeps its seeded value and does not turn false.
    EXPECT_TRUE(after.getBool("isGameLaunchFirstTime"));
  }
}

// A settings file with progress in it and the first-launch flag damaged, missing or false:
// the levels the player opened and the switches they chose are never seeded over.
TEST_F(AppFixture, ADamagedFirstLaunchFlagNeverClosesOpenLevels) {
  struct Case {
    const char* name;
    std::optional<eng::PlistValue> flag;  // nullopt: the key is missing
  };
  const Case cases[] = {
      {"a word", eng::PlistValue("garbage")},
      {"an empty string", eng::PlistValue("")},
      {"the integer 0", eng::PlistValue(0)},
      {"a real", eng::PlistValue(0.0)},
      {"an array", eng::PlistValue::makeArray()},
      {"a dictionary", eng::PlistValue::makeDict()},
      {"a date", eng::PlistValue::makeDate("2026-12-24T18:00:00Z")},
      {"false", eng::PlistValue(false)},
      {"missing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_ / "data");
    std::filesystem::create_directories(root_ / "data");
    eng::PlistValue file = eng::PlistValue::makeDict();
    if (c.flag)
      file.set("isGameLaunchFirstTime", *c.flag);
    file.set("isMusicOn", false);
    file.set("isSoundOn", false);
    file.set("isReviewCancle", 1);
    for (int level = 1; level <= 5; ++level)
      file.set("Level_" + std::to_string(level) + "_open", level <= 4 ? 1 : 0);
    ASSERT_TRUE(eng::writePlistFile(settingsPath(), file));

    launch();
    Store after = storeOnDisk();
    for (int level = 1; level <= 4; ++level)
      EXPECT_EQ(after.getInt("Level_" + std::to_string(level) + "_open"), 1) << level;
    EXPECT_EQ(after.getInt("Level_5_open"), 0);
    EXPECT_FALSE(after.getBool("isMusicOn"));
    EXPECT_FALSE(after.getBool("isSoundOn"));
    EXPECT_EQ(after.getInt("isReviewCancle"), 1);
    EXPECT_TRUE(after.getBool("isGameLaunchFirstTime"));
    EXPECT_EQ(after.typeOf("isGameLaunchFirstTime"), eng::PlistValue::Type::Bool);
  }
}

TEST_F(AppFixture, AnExistingLevelFileCopyIsNeverOverwritten) {
  std::filesystem::create_directories(root_ / "data");
  const std::string copy = (root_ / "data" / "LevelInfo.plist").string();
  // This text is not a valid plist, so any copy or rewrite of the file would show.
  std::ofstream(copy) << "kept as it is";
  launch();
  // A file that cannot be read gives an empty string, which fails the comparison.
  EXPECT_EQ(eng::FileUtils::readFile(copy).value_or(""), "kept as it is");
}

TEST_F(AppFixture, AMissingLevelFileIsLoggedAndTheGameStillStarts) {
  // Removed before the launch, so there is nothing to copy from. The launch must still succeed,
  // since launch() asserts it, and the seeding must still happen.
  std::filesystem::remove(root_ / "resources" / "LevelInfo.plist");
  launch();
  EXPECT_FALSE(eng::FileUtils::fileExists((root_ / "data" / "LevelInfo.plist").string()));
  EXPECT_EQ(storeOnDisk().getInt("Level_1_open"), 1);
}

// (switches, event) -> (music, effects) volumes.
TEST_F(AppFixture, VolumeRules) {
  // One event is applied to each case after its two switches are set.
  enum class Event {
    kMusicOn,
    kMusicOff,
    kSoundOn,
    kSoundOff,
    kBackground,
    kBackAndForth,
    kHostMute,
    kHostUnmute
  };
  struct Case {
    const char* name;
    bool music, sound;
    Event event;
    float musicVolume, effectsVolume;
  };
  // Coming back from the background does not restore the 0.3 of the switches: with music on it
  // gives 0.1 and 1.0, even when sound is off, and with music off both stay at 0. A host unmute
  // with music on sets both to 0.5, also regardless of the sound switch. With music off it leaves
  // the values the switches had set.
  const Case cases[] = {
      {"music switched off", true, true, Event::kMusicOff, 0.0f, 0.3f},
      {"music switched on", false, true, Event::kMusicOn, 0.3f, 0.3f},
      {"sound switched off", true, true, Event::kSoundOff, 0.3f, 0.0f},
      {"sound switched on", true, false, Event::kSoundOn, 0.3f, 0.3f},
      {"to the background", true, true, Event::kBackground, 0.0f, 0.0f},
      {"back with music on", true, true, Event::kBackAndForth, 0.1f, 1.0f},
      {"back with music on, sound off", true, false, Event::kBackAndForth, 0.1f, 1.0f},
      {"back with music off, sound on", false, true, Event::kBackAndForth, 0.0f, 0.0f},
      {"host mutes", true, true, Event::kHostMute, 0.0f, 0.0f},
      {"host unmutes, music on", true, false, Event::kHostUnmute, 0.5f, 0.5f},
      {"host unmutes, music off", false, true, Event::kHostUnmute, 0.0f, 0.3f},
  };
  // One launch serves all cases, so each must set both switches itself and leave the app in the
  // foreground.
  launch();
  eng::AudioEngine& audio = eng::engine().audio();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppDelegate::setMusicStatus(c.music ? 1.0f : 0.0f);
    AppDelegate::setSoundStatus(c.sound ? 1.0f : 0.0f);
    switch (c.event) {
      case Event::kMusicOn:
        AppDelegate::setMusicStatus(1.0f);
        break;
      case Event::kMusicOff:
        AppDelegate::setMusicStatus(0.0f);
        break;
      case Event::kSoundOn:
        AppDelegate::setSoundStatus(1.0f);
        break;
      case Event::kSoundOff:
        AppDelegate::setSoundStatus(0.0f);
        break;
      case Event::kBackground:
        application()->applicationDidEnterBackground();
        break;
      case Event::kBackAndForth:
        application()->applicationDidEnterBackground();
        // The frame loop must stop in the background and run again afterwards, which the volumes
        // alone would not show.
        EXPECT_FALSE(eng::Director::instance().isAnimating());
        application()->applicationWillEnterForeground();
        EXPECT_TRUE(eng::Director::instance().isAnimating());
        break;
      case Event::kHostMute:
        AppDelegate::hostVolumeOff();
        break;
      case Event::kHostUnmute:
        AppDelegate::hostVolumeOn();
        break;
    }
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), c.musicVolume);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), c.effectsVolume);
    // Undoes the background case, which would otherwise leave the director stopped for the next
    // one. The volumes it changes do not matter, as the next case sets both switches first.
    application()->applicationWillEnterForeground();
  }
  // The switches are stored as they were last applied.
  AppDelegate::setMusicStatus(0.0f);
  // Read from disk without a flush here, so the switch itself has to write the file.
  EXPECT_FALSE(storeOnDisk().getBool("isMusicOn"));
}

}  // namespace

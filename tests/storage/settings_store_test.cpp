#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/plist.h"
#include "tests/storage/storage_test_support.h"

namespace eng {
namespace {

using test::LogCapture;
using test::TempDir;
using Entries = std::vector<std::pair<std::string, std::string>>;
using State = SettingsStore::StartState;

constexpr const char* kFile = "settings.plist";

TEST(SettingsStore, KeysNeverWrittenReadEmptyValues) {
  TempDir dir;
  LogCapture log;
  SettingsStore store(dir.file(kFile));
  // Neither the file nor a copy exists, which counts as an ordinary first start: nothing is
  // logged, and reading a key does not create it.
  EXPECT_EQ(store.startState(), State::Fresh);
  EXPECT_FALSE(store.getBool("isGameLaunchFirstTime"));
  EXPECT_EQ(store.getInt("Level_2_open"), 0);
  EXPECT_EQ(store.getFloat("AdScaleRatio"), 0.0f);
  EXPECT_EQ(store.getString("bannerAdSequence_1"), "");
  EXPECT_FALSE(store.contains("isGameLaunchFirstTime"));
  EXPECT_TRUE(store.entries().empty());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(dir.list().empty()) << "nothing is written before a flush";
}

// What the four typed getters return for one and the same key.
struct Reads {
  bool b;
  std::int32_t i;
  float f;
  std::string s;
};

// Used only in failure messages. std::to_string prints a float with six decimals, so two floats
// that differ by less look alike here although the test compares them exactly.
std::string describe(const Reads& r) {
  return "bool " + std::string(r.b ? "true" : "false") + ", int " + std::to_string(r.i) +
         ", float " + std::to_string(r.f) + ", string '" + r.s + "'";
}

// Each case writes one type and reads the key as all four. The reads must agree whether the value
// was just set or came from the file, so a conversion may not depend on anything that the file
// loses.
TEST(SettingsStore, ValuesConvertBetweenTypesBeforeAndAfterARestart) {
  constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* written;
    // Held as a function so that the same write can be repeated on a second store under the same
    // key.
    std::function<void(SettingsStore&, const std::string&)> write;
    Reads expected;
  };
  using S = SettingsStore;
  // Floats go to int by cutting towards zero (2.9 gives 2, -2.9 gives -2) and stop at the int
  // range (1e10 gives 2147483647). A bool is true for any nonzero number, so 0.3 is true although
  // its int is 0. Strings count as numbers only as a whole: " -12 " reads as -12, but "3abc" gives
  // 0. The text itself comes back unchanged, blanks included. The int maximum reads as
  // 2147483648.0f, because a float has 24 significant bits and rounds 2147483647 up.
  const Case cases[] = {
      {"bool true", [](S& s, auto& k) { s.setBool(k, true); }, {true, 1, 1.0f, "true"}},
      {"bool false", [](S& s, auto& k) { s.setBool(k, false); }, {false, 0, 0.0f, "false"}},
      {"int 1", [](S& s, auto& k) { s.setInt(k, 1); }, {true, 1, 1.0f, "1"}},
      {"int 0", [](S& s, auto& k) { s.setInt(k, 0); }, {false, 0, 0.0f, "0"}},
      {"int -7", [](S& s, auto& k) { s.setInt(k, -7); }, {true, -7, -7.0f, "-7"}},
      {"int max",
       [](S& s, auto& k) { s.setInt(k, kIntMax); },
       {true, kIntMax, 2147483648.0f, "2147483647"}},
      {"int min",
       [](S& s, auto& k) { s.setInt(k, kIntMin); },
       {true, kIntMin, -2147483648.0f, "-2147483648"}},
      {"float 0.3", [](S& s, auto& k) { s.setFloat(k, 0.3f); }, {true, 0, 0.3f, "0.3"}},
      {"float 2.9", [](S& s, auto& k) { s.setFloat(k, 2.9f); }, {true, 2, 2.9f, "2.9"}},
      {"float -2.9", [](S& s, auto& k) { s.setFloat(k, -2.9f); }, {true, -2, -2.9f, "-2.9"}},
      {"float 0", [](S& s, auto& k) { s.setFloat(k, 0.0f); }, {false, 0, 0.0f, "0"}},
      {"float 1e10", [](S& s, auto& k) { s.setFloat(k, 1e10f); }, {true, kIntMax, 1e10f, "1e+10"}},
      {"float -1e10",
       [](S& s, auto& k) { s.setFloat(k, -1e10f); },
       {true, kIntMin, -1e10f, "-1e+10"}},
      {"float 0.1", [](S& s, auto& k) { s.setFloat(k, 0.1f); }, {true, 0, 0.1f, "0.1"}},
      {"string 3", [](S& s, auto& k) { s.setString(k, "3"); }, {true, 3, 3.0f, "3"}},
      {"string -12 padded",
       [](S& s, auto& k) { s.setString(k, " -12 "); },
       {true, -12, -12.0f, " -12 "}},
      {"string 2.5", [](S& s, auto& k) { s.setString(k, "2.5"); }, {true, 2, 2.5f, "2.5"}},
      {"string 0", [](S& s, auto& k) { s.setString(k, "0"); }, {false, 0, 0.0f, "0"}},
      {"string true", [](S& s, auto& k) { s.setString(k, "TRUE"); }, {true, 1, 1.0f, "TRUE"}},
      {"string no", [](S& s, auto& k) { s.setString(k, "no"); }, {false, 0, 0.0f, "no"}},
      {"string word", [](S& s, auto& k) { s.setString(k, "AdMob"); }, {false, 0, 0.0f, "AdMob"}},
      {"string 3abc", [](S& s, auto& k) { s.setString(k, "3abc"); }, {false, 0, 0.0f, "3abc"}},
      {"string empty", [](S& s, auto& k) { s.setString(k, ""); }, {false, 0, 0.0f, ""}},
      {"string huge number",
       [](S& s, auto& k) { s.setString(k, "99999999999"); },
       {true, kIntMax, 99999999999.0f, "99999999999"}},
      {"string markup",
       [](S& s, auto& k) { s.setString(k, " <a & b> \n"); },
       {false, 0, 0.0f, " <a & b> \n"}},
  };

  TempDir dir;
  const std::string path = dir.file(kFile);
  const auto keyOf = [](int n) { return "key_" + std::to_string(n); };
  {
    // This store provides the file; its scope ends before the other stores open it.
    SettingsStore store(path);
    for (int n = 0; n < static_cast<int>(std::size(cases)); ++n) {
      cases[n].write(store, keyOf(n));
    }
    ASSERT_TRUE(store.flush());
  }
  // Loads the file and then sets every key again, so its reads come from values set in memory. It
  // is still open and not flushed when the next store loads, which therefore sees what the first
  // store wrote.
  SettingsStore live(path);
  for (int n = 0; n < static_cast<int>(std::size(cases)); ++n) {
    cases[n].write(live, keyOf(n));
  }
  SettingsStore restarted(path);
  ASSERT_EQ(restarted.startState(), State::Loaded);
  for (const auto* store : {&live, &restarted}) {
    const char* when = store == &live ? "before restart" : "after restart";
    for (int n = 0; n < static_cast<int>(std::size(cases)); ++n) {
      const std::string key = keyOf(n);
      const Reads got{store->getBool(key), store->getInt(key), store->getFloat(key),
                      store->getString(key)};
      const Reads& want = cases[n].expected;
      // Floats are compared exactly and not within a tolerance: 0.3f is kept as the text 0.3, and
      // reading that back must give the very same float.
      EXPECT_TRUE(got.b == want.b && got.i == want.i && got.f == want.f && got.s == want.s)
          << when << ", written " << cases[n].written << "\n  expected " << describe(want)
          << "\n  got      " << describe(got);
    }
  }
}

TEST(SettingsStore, GameKeysSurviveARestartListedInKeyOrder) {
  TempDir dir;
  {
    SettingsStore store(dir.file(kFile));
    store.setBool("isGameLaunchFirstTime", true);
    store.setInt("Level_2_open", 1);
    store.setFloat("AdScaleRatio", 0.8f);
    store.setString("bannerAdSequence_1", "AdMob");
    store.setInt("isReviewCancle", 2);
    store.setInt("isReviewCancle", 0);  // written again: replaced, not added
    store.setInt("Level_3_open", 1);
    // The string replaces the integer under this key, type included, so the key is listed once
    // with its new value.
    store.setString("Level_3_open", "changed type");
    ASSERT_TRUE(store.flush());
  }
  SettingsStore store(dir.file(kFile));
  EXPECT_EQ(store.startState(), State::Loaded);
  EXPECT_TRUE(store.contains("Level_2_open"));
  EXPECT_FALSE(store.contains("Level_4_open"));
  // Keys are in byte order, not alphabetical without regard to case: capitals sort before small
  // letters, so "Level_3_open" comes before "bannerAdSequence_1". The order in which they were set
  // has no effect.
  EXPECT_EQ(store.entries(), (Entries{{"AdScaleRatio", "0.8"},
                                      {"Level_2_open", "1"},
                                      {"Level_3_open", "changed type"},
                                      {"bannerAdSequence_1", "AdMob"},
                                      {"isGameLaunchFirstTime", "true"},
                                      {"isReviewCancle", "0"}}));
  EXPECT_EQ(store.getFloat("AdScaleRatio"), 0.8f);
}

// A file cannot hold a NUL: such a write is refused on its own, so every other value, written
// before or after it, is still saved.
TEST(SettingsStore, AValueThatCannotBeStoredIsRefusedAndTheRestIsSaved) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::function<void(SettingsStore&)> write;
    std::string logged;  // the refusal line, escaped
  };
  const Case cases[] = {
      {"NUL in a string value",
       [](SettingsStore& s) { s.setString("bannerAdSequence_1", "AD\0MOB"s); },
       "settings: refused the value for 'bannerAdSequence_1': it holds a NUL character "
       "(\"AD\\x00MOB\"); the old value stays"},
      {"NUL in a key", [](SettingsStore& s) { s.setInt("Level\0_2_open"s, 1); },
       "settings: refused the key 'Level\\x00_2_open': it holds a NUL character"},
      {"NUL in a key, string value", [](SettingsStore& s) { s.setString("a\0"s, "b"); },
       "settings: refused the key 'a\\x00': it holds a NUL character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LogCapture log;
    {
      SettingsStore store(dir.file(kFile));
      store.setString("bannerAdSequence_1", "ADMOB");
      c.write(store);
      store.setInt("Level_2_open", 1);
      EXPECT_TRUE(store.flush());
      EXPECT_EQ(store.getString("bannerAdSequence_1"), "ADMOB");
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{c.logged});
    SettingsStore restarted(dir.file(kFile));
    EXPECT_EQ(restarted.entries(),
              (Entries{{"Level_2_open", "1"}, {"bannerAdSequence_1", "ADMOB"}}));
  }
}

TEST(SettingsStore, FlushWritesAPropertyListOtherReadersParse) {
  TempDir dir;
  SettingsStore store(dir.file(kFile));
  store.setBool("isMusicOn", true);
  store.setInt("Level_1_open", 1);
  store.setFloat("AdScaleRatio", 0.9f);
  store.setString("rewardAdSequence_1", "Unity Ads");
  ASSERT_TRUE(store.flush());

  const auto value = readPlistFile(dir.file(kFile));
  ASSERT_TRUE(value);
  PlistValue expected = PlistValue::makeDict();
  expected.set("isMusicOn", PlistValue(true));
  expected.set("Level_1_open", PlistValue(1));
  // A double 0.9, although the store was given 0.9f. Widened directly, that float would be about
  // 0.89999998; the file has to hold the short decimal that stands for it.
  expected.set("AdScaleRatio", PlistValue(0.9));
  expected.set("rewardAdSequence_1", PlistValue("Unity Ads"));
  EXPECT_TRUE(*value == expected);
  const std::string text = test::readText(dir.file(kFile));
  EXPECT_NE(text.find("<key>AdScaleRatio</key>\n\t\t<real>0.9</real>"), std::string::npos) << text;
  // No ".bak" yet: this store started without a file, so there was no good load to copy, and the
  // flush left no temporary file.
  EXPECT_EQ(dir.list(), std::vector<std::string>{kFile});
}

// The store has no setter for lists or 64-bit integers, but a file may hold them. Setting another
// key and flushing rewrites the whole file, and these values must pass through it unchanged.
TEST(SettingsStore, ValuesOfOtherKindsInTheFileAreKeptOnFlush) {
  TempDir dir;
  PlistValue edited = PlistValue::makeDict();
  PlistValue list = PlistValue::makeArray();
  list.push(PlistValue("a"));
  edited.set("someList", list);
  edited.set("big", PlistValue(std::int64_t{1} << 40));
  ASSERT_TRUE(writePlistFile(dir.file(kFile), edited));
  {
    SettingsStore store(dir.file(kFile));
    // 1 << 40 is 1099511627776, beyond 32 bits, so getInt stops at 2147483647. Only the read is
    // limited: the value in the file keeps its full size, as checked after the flush.
    EXPECT_EQ(store.getInt("big"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.getInt("someList"), 0);
    store.setInt("Level_1_open", 1);
    ASSERT_TRUE(store.flush());
  }
  const auto back = readPlistFile(dir.file(kFile));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->find("someList") && *back->find("someList") == list);
  EXPECT_TRUE(back->find("big") && back->find("big")->integerValue() == std::int64_t{1} << 40);
}

// Writes the damage into place of the settings file.
using Damage = std::function<void(const std::string& path)>;

// Runs every kind of damage twice, with and without a copy to fall back on. In both runs the
// damaged content must survive under another name, exactly one line must be logged, and the store
// must be usable afterwards.
TEST(SettingsStore, DamagedFileAtStartUpIsKeptAsideAndTheLastGoodCopyTaken) {
  struct Case {
    const char* name;
    Damage damage;
  };
  const Case damages[] = {
      {"garbage", [](auto& p) { test::writeText(p, "\x89PNG\r\n\x1a\n garbage \x01\x02"); }},
      {"truncated XML",
       [](auto& p) {
         // Read before the write, since writeText truncates the file. Half of the text leaves
         // elements unclosed, so it does not parse.
         const std::string good = test::readText(p);
         test::writeText(p, good.substr(0, good.size() / 2));
       }},
      {"empty file", [](auto& p) { test::writeText(p, ""); }},
      {"not a dictionary", [](auto& p) { test::writeText(p, "<plist><array/></plist>"); }},
      {"directory in its place",
       [](auto& p) {
         // The file has to go first, as a directory cannot be made where a file stands. The file
         // placed inside shows later that the directory was moved with its contents.
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
         test::writeText(p + "/inside", "x");
       }},
  };
  for (const bool withGoodCopy : {true, false}) {
    for (const Case& c : damages) {
      const std::string label =
          std::string(c.name) + (withGoodCopy ? ", with a good copy" : ", without a good copy");
      TempDir dir;
      const std::string path = dir.file(kFile);
      {
        // Starts without a file, so this store makes no copy. That is what leaves the runs without
        // a good copy truly without one.
        SettingsStore first(path);
        first.setBool("isGameLaunchFirstTime", true);
        first.setInt("Level_2_open", 1);
        ASSERT_TRUE(first.flush());
      }
      if (withGoodCopy) {
        SettingsStore second(path);  // a good load refreshes the copy
        ASSERT_EQ(second.startState(), State::Loaded) << label;
        second.setInt("Level_3_open", 1);  // after the copy: lost with the damaged file
        ASSERT_TRUE(second.flush());
      }
      // Confirms the setup before the damage is done: the copy must come from the second start-up
      // and from nothing else.
      ASSERT_EQ(std::filesystem::exists(path + ".bak"), withGoodCopy) << label;
      c.damage(path);
      // The kind and the bytes are noted before the next store opens, because its constructor
      // moves the damaged item away from this path.
      const bool wasDirectory = std::filesystem::is_directory(path);
      const std::string damagedBytes = wasDirectory ? "" : test::readText(path);

      LogCapture log;
      SettingsStore store(path);
      // One line must cover both the damage and what was done about it; the checks below look for
      // each part in that same line.
      ASSERT_EQ(log.lines.size(), 1u) << label;
      const std::string& line = log.lines.front();
      EXPECT_EQ(line.rfind("settings: settings file '" + path + "' is damaged", 0), 0u)
          << label << ": " << line;

      // Number 1, since the directory is new for each run and holds no earlier damaged copy.
      const std::string aside = path + ".damaged-1";
      EXPECT_EQ(store.keptAsidePath(), aside) << label;
      EXPECT_NE(line.find(aside), std::string::npos) << label << ": " << line;
      if (wasDirectory) {
        EXPECT_TRUE(std::filesystem::exists(aside + "/inside")) << label;
      } else {
        EXPECT_EQ(test::readText(aside), damagedBytes) << label;
      }

      if (withGoodCopy) {
        EXPECT_EQ(store.startState(), State::RestoredFromBackup) << label;
        // "Level_3_open" is absent: it was set after the copy had been made, so only the damaged
        // file held it.
        EXPECT_EQ(store.entries(),
                  (Entries{{"Level_2_open", "1"}, {"isGameLaunchFirstTime", "true"}}))
            << label;
        EXPECT_NE(line.find("restored the last good copy"), std::string::npos) << line;
      } else {
        EXPECT_EQ(store.startState(), State::DamagedStartedEmpty) << label;
        EXPECT_TRUE(store.entries().empty()) << label;
        EXPECT_FALSE(store.getBool("isGameLaunchFirstTime")) << label << ": a first launch";
        EXPECT_NE(line.find("starting with empty settings"), std::string::npos) << line;
      }

      // The store works from here on, and the next start-up is an ordinary one.
      store.setInt("Level_4_open", 1);
      EXPECT_TRUE(store.flush()) << label;
      LogCapture nextLog;
      SettingsStore next(path);
      EXPECT_EQ(next.startState(), State::Loaded) << label;
      EXPECT_EQ(next.getInt("Level_4_open"), 1) << label;
      // The restored value must have reached the file with the flush: 1 when the copy was used, 0
      // when the store started empty.
      EXPECT_EQ(next.getInt("Level_2_open"), withGoodCopy ? 1 : 0) << label;
      // front() is reached only if the check fails, and then there is at least one line; gtest
      // does not evaluate the message otherwise.
      EXPECT_TRUE(nextLog.lines.empty()) << label << ": " << nextLog.lines.front();
    }
  }
}

// The second round finds ".damaged-1" taken and must move on to the next number; reusing the name
// would lose the first junk.
TEST(SettingsStore, RepeatedDamageKeepsEveryDamagedCopy) {
  TempDir dir;
  const std::string path = dir.file(kFile);
  // Outside the loop, so it gathers the lines of both start-ups: one for each.
  LogCapture log;
  for (const char* junk : {"first junk", "second junk"}) {
    test::writeText(path, junk);
    SettingsStore store(path);
    EXPECT_EQ(store.startState(), State::DamagedStartedEmpty);
  }
  EXPECT_EQ(test::readText(path + ".damaged-1"), "first junk");
  EXPECT_EQ(test::readText(path + ".damaged-2"), "second junk");
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(SettingsStore, DamagedFileAndDamagedCopyBothKeptStartsEmpty) {
  TempDir dir;
  const std::string path = dir.file(kFile);
  test::writeText(path, "junk");
  // Well-formed XML, but the key has no value. The copy thus has to be read as a property list
  // before it is trusted; a check that it parses as XML would accept it.
  test::writeText(path + ".bak", "<plist><dict><key>a</key></dict></plist>");
  LogCapture log;
  SettingsStore store(path);
  EXPECT_EQ(store.startState(), State::DamagedStartedEmpty);
  EXPECT_TRUE(store.entries().empty());
  // Two damaged files, still one line. The copy is kept aside under its own name with its own
  // number, so neither file overwrites the other.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("damaged too"), std::string::npos) << log.lines[0];
  EXPECT_EQ(test::readText(path + ".damaged-1"), "junk");
  EXPECT_EQ(test::readText(path + ".bak.damaged-1"), "<plist><dict><key>a</key></dict></plist>");
}

TEST(SettingsStore, MissingFileWithALastGoodCopyIsRestored) {
  TempDir dir;
  const std::string path = dir.file(kFile);
  {
    // This start-up finds no file and so makes no copy. The short-lived store after it loads the
    // flushed file and creates the ".bak"; without that step there would be nothing to restore.
    SettingsStore store(path);
    store.setInt("Level_2_open", 1);
    ASSERT_TRUE(store.flush());
  }
  { SettingsStore refreshCopy(path); }
  std::filesystem::remove(path);
  LogCapture log;
  SettingsStore store(path);
  // A missing file alone means a fresh start, but with a copy beside it the start counts as a
  // loss: the copy is taken and a line is logged.
  EXPECT_EQ(store.startState(), State::RestoredFromBackup);
  EXPECT_EQ(store.getInt("Level_2_open"), 1);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("is missing; restored the last good copy"), std::string::npos)
      << log.lines[0];
  EXPECT_TRUE(std::filesystem::exists(path)) << "the restored values are written back at once";
}

}  // namespace
}  // namespace eng

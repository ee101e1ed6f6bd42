// The configuration request and its answer against the local configuration server, with the
// settings file on disk between starts.
#include <gtest/gtest.h>

#include <memory>

#include "tests/ads/ads_fixture.h"
#include "tests/support/config_server.h"

namespace ads_test {
namespace {

using nlohmann::json;
using test_support::ConfigServer;
using Names = std::vector<std::string>;

// The lists a start falls back on when nothing is stored. Order counts, as the tests compare
// element by element.
const Names kDefaultBanner = {"APPLOVIN", "ADMOB"};
const Names kDefaultList = {"UNITY", "APPLOVIN", "ADMOB"};

// Stored entries of one list (counter, then entries 1..counter) as a later start reads them.
Names storedList(const eng::SettingsStore& store, const char* counterKey,
                 std::string (*entryKey)(int)) {
  // Entries are numbered from 1, and the counter alone decides how many are read, so leftovers
  // from a longer list stay out of the result.
  Names names;
  for (int i = 1; i <= store.getInt(counterKey); ++i)
    names.push_back(store.getString(entryKey(i)));
  return names;
}

// Wraps the part a test varies in the outer object of a server answer.
std::string adsAnswer(const json& ads) {
  return json{{"status", 1}, {"message", "ok"}, {"ads", ads}}.dump();
}

// Builds a list in the server's form: {"ADMOB"} gives one object with "ad_name" "ADMOB" and
// "ad_id" "id-ADMOB". Starting from json::array() makes an empty list come out as [] and not as
// null.
json entries(const Names& names) {
  json array = json::array();
  for (const std::string& name : names)
    array.push_back({{"ad_name", name}, {"ad_id", "id-" + name}});
  return array;
}

// One server serves the whole suite, and its record of requests is cleared before each test, so a
// test counts only its own. A test is a series of starts, online or offline, with the lists in
// memory and the file on disk checked after them.
class AdConfigTest : public AdsFixture {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<ConfigServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    AdsFixture::SetUp();
    ASSERT_TRUE(server_->ok()) << server_->error();
    ASSERT_TRUE(server_->clearRequests());
  }

  // One start of the process against the server, which answers `body` (status 200).
  std::string startAnswering(const std::string& body) {
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and can't
    // be used in a function that returns a string.
    EXPECT_TRUE(server_->configure({{"mode", "fixture"}, {"fixture", ""}, {"body", body}}));
    ads::setServerBaseUrl(server_->baseUrl());
    newProcess();
    return startAndWait();
  }
  // The request of this start fails, so what the lists hold afterwards comes from the settings
  // file or the defaults.
  std::string startOffline() {
    ads::setServerBaseUrl(offlineBaseUrl());
    newProcess();
    return startAndWait();
  }

  static std::unique_ptr<ConfigServer> server_;
};

std::unique_ptr<ConfigServer> AdConfigTest::server_;

TEST_F(AdConfigTest, FirstStartWithoutNetworkSeedsTheDefaults) {
  const std::string out = startOffline();
  EXPECT_EQ(out, "Failed\n");
  EXPECT_EQ(bannerAdSequence, kDefaultBanner);
  EXPECT_EQ(intertialAdSequence, kDefaultList);
  EXPECT_EQ(rewardAdSequence, kDefaultList);
  EXPECT_EQ(AD_SHOW_COUNTER, 30);

  const eng::SettingsStore disk = storeOnDisk();
  EXPECT_EQ(disk.getInt(keys::kBannerAdSequenceCounter), 2);
  EXPECT_EQ(disk.getInt(keys::kIntertialAdSequenceCounter), 3);
  EXPECT_EQ(disk.getInt(keys::kRewardAdSequenceCounter), 3);
  EXPECT_EQ(storedList(disk, keys::kBannerAdSequenceCounter, keys::bannerAdSequence),
            kDefaultBanner);
  EXPECT_EQ(storedList(disk, keys::kIntertialAdSequenceCounter, keys::intertialAdSequence),
            kDefaultList);
  EXPECT_EQ(storedList(disk, keys::kRewardAdSequenceCounter, keys::rewardAdSequence), kDefaultList);
  EXPECT_EQ(disk.getInt(keys::kAdShowCounter), 30);
  EXPECT_EQ(store().writeCount(), 1u) << "the seeded configuration is stored in one write";

  // A failure lists the banner and full-screen entries and the gap, without the rewarded ones.
  const std::vector<std::string> expected = {
      "ads: Banner Ad Sequence 0 : APPLOVIN", "ads: Banner Ad Sequence 1 : ADMOB",
      "ads: Intertial Ad Sequence 0 : UNITY", "ads: Intertial Ad Sequence 1 : APPLOVIN",
      "ads: Intertial Ad Sequence 2 : ADMOB", "ads: AdCounter : 30"};
  std::vector<std::string> listing;
  for (const std::string& line : logLines()) {
    if (line.find(" Ad Sequence ") != std::string::npos ||
        line.find("AdCounter") != std::string::npos)
      listing.push_back(line);
  }
  EXPECT_EQ(listing, expected);
  EXPECT_EQ(countLines("ads: Get Ad Values Call"), 1);
}

TEST_F(AdConfigTest, RequestIsOneFormEncodedPost) {
  startAnswering("");
  const auto requests = server_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/advertisement/ads/list");
  EXPECT_EQ(requests[0].body, "platform=android&package_name=" + ads::packageIdentifier());
  // Nothing about the player goes with it: no cookie, no agent string, no identifier.
  for (const auto& [name, value] : requests[0].headers) {
    EXPECT_TRUE(name == "host" || name == "accept" || name == "content-length" ||
                name == "content-type")
        << name << ": " << value;
  }
  EXPECT_EQ(ads::formEncode("org.a b&c=d/é"), "org.a+b%26c%3Dd%2F%C3%A9");
}

TEST_F(AdConfigTest, AnswerReplacesTheListsItCarriesAndIsUsedByLaterStarts) {
  const std::string out = startAnswering(
      adsAnswer({{"id", "7"}, {"adTimer", "45"}, {"bannerAdSequence", entries({"ADMOB"})}}));
  EXPECT_EQ(out, "Succeeded\n");
  EXPECT_EQ(bannerAdSequence, Names{"ADMOB"});
  EXPECT_EQ(intertialAdSequence, kDefaultList);  // not in the answer: kept
  EXPECT_EQ(AD_SHOW_COUNTER, 45);
  // A success does list the rewarded entries. The log counts from 0 while the stored keys count
  // from 1, so "2" here is the third default entry.
  EXPECT_EQ(countLines("ads: Reward Ad Sequence 2 : ADMOB"), 1);
  {
    const eng::SettingsStore disk = storeOnDisk();
    EXPECT_EQ(disk.getInt(keys::kBannerAdSequenceCounter), 1);
    EXPECT_EQ(disk.getString(keys::bannerAdSequence(1)), "ADMOB");
    EXPECT_EQ(disk.getInt(keys::kIntertialAdSequenceCounter), 3);
    EXPECT_EQ(disk.getInt(keys::kAdShowCounter), 45);
  }

  // The next start without network works with what the answer left.
  startOffline();
  EXPECT_EQ(bannerAdSequence, Names{"ADMOB"});
  EXPECT_EQ(AD_SHOW_COUNTER, 45);
}

// An answer of 64 KiB holds some 21,000 entries; flushed one by one they held the frame loop
// for over a minute. The lists are cut to what a walk can use and stored in one write.
TEST_F(AdConfigTest, LongListsAreCutToTheLimitAndTheAnswerIsStoredInOneWrite) {
  constexpr std::size_t kHugeCount = 21000;
  const json huge(kHugeCount, json::object());  // [{}, {}, ...]: every name the default
  Names longList;
  for (std::size_t i = 0; i < ads::kMaxSequenceLength + 1; ++i)
    longList.push_back(i % 2 ? "ADMOB" : "UNITY");
  const std::string answer = adsAnswer(
      {{"adTimer", "20"}, {"bannerAdSequence", huge}, {"intertialAdSequence", entries(longList)}});
  ASSERT_LE(answer.size(), eng::kDefaultMaxBodyBytes);
  // Stored first, so that the start itself seeds nothing and writes nothing.
  storeLists({"ADMOB"}, {"UNITY"}, {"UNITY"}, 12);
  EXPECT_EQ(startAnswering(answer), "Succeeded\n");
  EXPECT_EQ(store().writeCount(), 1u);

  const Names cutLongList(longList.begin(), longList.begin() + ads::kMaxSequenceLength);
  EXPECT_EQ(bannerAdSequence, Names(ads::kMaxSequenceLength, "ad_name Not Set"));
  EXPECT_EQ(intertialAdSequence, cutLongList);
  const std::string limit = std::to_string(ads::kMaxSequenceLength);
  EXPECT_EQ(countLines("ads: \"bannerAdSequence\" has " + std::to_string(kHugeCount) +
                       " entries; only the first " + limit + " are kept"),
            1);
  EXPECT_EQ(countLines("ads: \"intertialAdSequence\" has " + std::to_string(longList.size()) +
                       " entries; only the first " + limit + " are kept"),
            1);
  const eng::SettingsStore disk = storeOnDisk();
  EXPECT_EQ(storedList(disk, keys::kBannerAdSequenceCounter, keys::bannerAdSequence),
            bannerAdSequence);
  EXPECT_EQ(storedList(disk, keys::kIntertialAdSequenceCounter, keys::intertialAdSequence),
            cutLongList);
  EXPECT_FALSE(disk.contains(keys::bannerAdSequence(ads::kMaxSequenceLength + 1)));
  EXPECT_EQ(disk.getInt(keys::kAdShowCounter), 20);
}

TEST_F(AdConfigTest, ShorterListLeavesOldEntriesThatAreNeverRead) {
  startAnswering(adsAnswer({{"adTimer", "30"},
                            {"intertialAdSequence", entries({"STARTAPP", "ADMOB", "UNITY"})},
                            {"rewardedAdSequence", entries({"ADMOB", "UNITY"})}}));
  EXPECT_EQ(intertialAdSequence, (Names{"STARTAPP", "ADMOB", "UNITY"}));
  EXPECT_EQ(rewardAdSequence, (Names{"ADMOB", "UNITY"}));
  EXPECT_EQ(storeOnDisk().getString(keys::rewardAdSequence(1)), "ADMOB");

  // Writes entry 1 and sets the counter to 1; entries 2 and 3 of the first answer are not erased.
  startAnswering(adsAnswer({{"adTimer", "30"}, {"intertialAdSequence", entries({"APPLOVIN"})}}));
  EXPECT_EQ(intertialAdSequence, Names{"APPLOVIN"});
  {
    const eng::SettingsStore disk = storeOnDisk();
    EXPECT_EQ(disk.getInt(keys::kIntertialAdSequenceCounter), 1);
    EXPECT_EQ(disk.getString(keys::intertialAdSequence(2)), "ADMOB");
    EXPECT_EQ(disk.getString(keys::intertialAdSequence(3)), "UNITY");
  }
  startOffline();
  // If the start read on past the counter, ADMOB and UNITY would follow here. The rewarded list
  // was not in the second answer, so it still has the names from the first.
  EXPECT_EQ(intertialAdSequence, Names{"APPLOVIN"});
  EXPECT_EQ(rewardAdSequence, (Names{"ADMOB", "UNITY"}));
}

TEST_F(AdConfigTest, MissingTimerMeansNoGapThisRunAndThirtyAfterRestart) {
  startAnswering(adsAnswer({{"id", "1"}}));
  // -1 marks an answer without a timer. It is stored as it is, and the next start puts 30 in its
  // place, so this state lasts for one run.
  EXPECT_EQ(AD_SHOW_COUNTER, -1);
  EXPECT_EQ(storeOnDisk().getInt(keys::kAdShowCounter), -1);
  startOffline();
  EXPECT_EQ(AD_SHOW_COUNTER, 30);
  EXPECT_EQ(storeOnDisk().getInt(keys::kAdShowCounter), 30);
}

TEST_F(AdConfigTest, EmptyArrayEmptiesTheListUntilTheNextStartSeedsItAgain) {
  startAnswering(adsAnswer({{"adTimer", "20"}, {"bannerAdSequence", json::array()}}));
  EXPECT_TRUE(bannerAdSequence.empty());
  // A stored counter of 0 looks to the next start like a list that was never set, so the defaults
  // return: an emptied list can't outlive a restart.
  EXPECT_EQ(storeOnDisk().getInt(keys::kBannerAdSequenceCounter), 0);
  EXPECT_EQ(countLines("ads: Banner Ad Sequence"), 0);
  startOffline();
  EXPECT_EQ(bannerAdSequence, kDefaultBanner);
}

TEST_F(AdConfigTest, EmptyBodyIsSuccessWithNothingToApply) {
  // This first start writes the defaults. Without it the seeding itself would change the file and
  // the comparison of entries below would fail.
  startOffline();
  const auto before = storeOnDisk().entries();
  EXPECT_EQ(startAnswering(""), "Succeeded\n");
  EXPECT_EQ(storeOnDisk().entries(), before);
  EXPECT_EQ(AD_SHOW_COUNTER, 30);
}

// Answers that cannot be used change nothing, in memory or on disk, and say why on one line.
TEST_F(AdConfigTest, UnusableAnswersChangeNothing) {
  struct Case {
    const char* what;
    json serverSetup;  // control changes; fixture mode with `body` unless given
    std::string body;
    std::string printed;  // the line on standard output; ending in ':' only its start
  };
  const json goodList = entries({"STARTAPP"});
  const Case cases[] = {
      {"not JSON", {}, "<html>oops</html>", "Failed: not JSON:"},
      {"truncated JSON", {}, R"({"ads": {"adTimer": "4)", "Failed: not JSON:"},
      {"no ads object", {}, R"({"status": 1})", "Failed: no \"ads\" object"},
      {"ads not an object", {}, R"({"ads": [1, 2]})", "Failed: no \"ads\" object"},
      {"adTimer a number",
       {},
       adsAnswer({{"adTimer", 45}, {"bannerAdSequence", goodList}}),
       "Failed: \"adTimer\" is not a string"},
      {"adTimer not decimal",
       {},
       adsAnswer({{"adTimer", "4x5"}, {"bannerAdSequence", goodList}}),
       "Failed: \"adTimer\" \"4x5\" is not a decimal number"},
      {"adTimer empty",
       {},
       adsAnswer({{"adTimer", ""}}),
       "Failed: \"adTimer\" \"\" is not a decimal number"},
      {"adTimer beyond int",
       {},
       adsAnswer({{"adTimer", "99999999999"}}),
       "Failed: \"adTimer\" \"99999999999\" is not a decimal number"},
      {"ad_name a number",
       {},
       adsAnswer({{"adTimer", "10"},
                  {"bannerAdSequence", goodList},
                  {"rewardedAdSequence", json::array({{{"ad_name", 3}}})}}),
       "Failed: \"rewardedAdSequence\" element 0: \"ad_name\" is not a string"},
      {"ad_name with a NUL",
       {},
       adsAnswer({{"adTimer", "10"},
                  {"bannerAdSequence", json::array({{{"ad_name", std::string("AD\0MOB", 6)}}})}}),
       "Failed: \"bannerAdSequence\" element 0: \"ad_name\" \"AD\\x00MOB\" holds a control "
       "character"},
      {"ad_name with a terminal escape",
       {},
       adsAnswer({{"intertialAdSequence", entries({"UNITY", "\x1b[2JADMOB\r"})}}),
       "Failed: \"intertialAdSequence\" element 1: \"ad_name\" \"\\x1b[2JADMOB\\r\" holds a "
       "control character"},
      {"list not an array",
       {},
       adsAnswer({{"adTimer", "10"}, {"bannerAdSequence", "ADMOB"}}),
       "Failed: \"bannerAdSequence\" is not an array"},
      {"element not an object",
       {},
       adsAnswer({{"adTimer", "10"}, {"intertialAdSequence", json::array({"ADMOB"})}}),
       "Failed: \"intertialAdSequence\" element 0 is not an object"},
      {"status 500", {{"mode", "status"}, {"status", 500}}, "", "Failed"},
      {"connection closed", {{"mode", "close"}}, "", "Failed"},
  };

  // A configuration that differs from the defaults, so a reset would show.
  storeLists({"STARTAPP", "ADMOB"}, {"ADMOB"}, {"APPLOVIN", "UNITY"}, 12);
  const auto before = storeOnDisk().entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json setup =
        c.serverSetup.is_null() ? json{{"mode", "fixture"}, {"fixture", ""}} : c.serverSetup;
    setup["body"] = c.body;
    ASSERT_TRUE(server_->configure(setup));
    ads::setServerBaseUrl(server_->baseUrl());
    newProcess();
    const std::string out = startAndWait();
    const std::string line = out.substr(0, out.find('\n'));
    EXPECT_EQ(c.printed.back() == ':' ? line.substr(0, c.printed.size()) : line, c.printed)
        << "input: " << c.body;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    constexpr std::string_view kFailedWhy = "Failed: ";
    if (line.rfind(kFailedWhy, 0) == 0) {
      // The log holds the same reason, as escaped.
      EXPECT_EQ(countLines("ads: ad configuration refused: " + line.substr(kFailedWhy.size())), 1);
    }
    EXPECT_EQ(storeOnDisk().entries(), before);
    EXPECT_EQ(bannerAdSequence, (Names{"STARTAPP", "ADMOB"}));
    EXPECT_EQ(intertialAdSequence, Names{"ADMOB"});
    EXPECT_EQ(rewardAdSequence, (Names{"APPLOVIN", "UNITY"}));
    EXPECT_EQ(AD_SHOW_COUNTER, 12);
  }
}

TEST_F(AdConfigTest, MissingNamesAndUnreadFieldsTakeTheirDefaults) {
  std::string reason;
  // Calls the reader directly, without a server. A status of the wrong type and a numeric game
  // name fall back to defaults instead of failing the answer, and elements without "ad_name" still
  // count, which gives two placeholder names. A name that is present but not a string is an error,
  // as the table above shows.
  const auto answer = ads::readAdConfigAnswer(
      R"({"status": "x", "ads": {"game_name": 5, "bannerAdSequence": [{"ad_id": "1"}, {}]}})",
      &reason);
  ASSERT_TRUE(answer) << reason;
  EXPECT_EQ(answer->adTimer, -1);
  EXPECT_EQ(answer->status, -1);
  EXPECT_EQ(answer->gameName, "Game Name Not Set");
  EXPECT_EQ(answer->bannerAdSequence, (Names{"ad_name Not Set", "ad_name Not Set"}));
  // A list missing from the answer is unset, not empty; that keeps "leave the list alone" apart
  // from "empty the list".
  EXPECT_FALSE(answer->intertialAdSequence);
}

}  // namespace
}  // namespace ads_test

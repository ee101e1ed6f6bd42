// What the glimmora executable makes of input from outside: the ad-configuration server's
// answers over HTTP and HTTPS (a test CA given with --ad-ca), a damaged settings file, hostile
// script lines. Each run is headless and real: the local configuration server, openssl's
// certificates, the settings file on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/plist.h"
#include "tests/support/config_server.h"
#include "tests/support/glimmora_runner.h"
#include "tests/support/test_certificates.h"

namespace host_test {
namespace {

using nlohmann::json;
using test_support::ConfigServer;
using test_support::ConfigServerOptions;

// Long enough for the request and its answer on a loaded machine; the script waits only as
// long as the answer takes.
constexpr const char* kAnswerWait = "wait-http 60\n";
// The ad layer starts when the splash hands over to the main menu, at 3.1 s.
constexpr const char* kPastTheSplash = "wait 4\n";

std::string runText(const std::vector<std::string>& args, const RunResult& r) {
  return describe(args) + "\n  exit " + std::to_string(r.exitCode) + "\n  stdout: " + r.out +
         "\n  stderr: " + r.err;
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

RunOptions withInput(std::string text) {
  RunOptions options;
  options.stdinText = std::move(text);
  return options;
}

int countOf(const std::string& haystack, const std::string& needle) {
  int count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++count;
  return count;
}

std::string adsAnswer(const json& ads) {
  return json{{"status", 1}, {"message", "ok"}, {"ads", ads}}.dump();
}

// A settings file as an earlier run that received a configuration leaves it.
void writeCachedConfiguration(const Sandbox& sandbox) {
  eng::PlistValue file = eng::PlistValue::makeDict();
  file.set("isGameLaunchFirstTime", true);
  file.set("isMusicOn", true);
  file.set("isSoundOn", true);
  file.set("AD_SHOW_COUNTER", 12);
  file.set("bannerAdSequence_counter", 1);
  file.set("bannerAdSequence_1", "STARTAPP");
  std::filesystem::create_directories(sandbox.dataDir());
  ASSERT_TRUE(eng::writePlistFile(sandbox.dataDir() + "/settings.plist", file));
}

// --- HTTPS with a test certificate authority ---

TEST(HostAdServer, HttpsIsVerifiedAgainstTheSystemAndTheGivenCa) {
  test_support::TestCertificates certificates;
  ASSERT_TRUE(certificates.ok()) << certificates.error();
  test_support::TestCertificates another;  // did not sign the server's certificate
  ASSERT_TRUE(another.ok()) << another.error();
  ConfigServerOptions options;
  options.body = adsAnswer({{"adTimer", "45"}, {"bannerAdSequence", {{{"ad_name", "ADMOB"}}}}});
  options.certFile = certificates.certFile();
  options.keyFile = certificates.keyFile();
  ConfigServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  const std::string byAddress = server.baseUrl();
  const std::string byName = "https://localhost:" + std::to_string(server.port());

  struct Case {
    const char* what;
    std::string url;
    std::string caFile;  // empty: no --ad-ca
    bool accepted;
    std::string logged;  // in the refusal's log line
  };
  const std::string refused =
      "ads: ad configuration not received: curl error 60 (the server's certificate was refused)";
  const Case cases[] = {
      {"the server's CA given", byAddress, certificates.caFile(), true, ""},
      {"a host name the certificate does not name", byName, certificates.caFile(), false,
       "no alternative certificate subject name matches target host name 'localhost'"},
      {"another CA given", byAddress, another.caFile(), false,
       "unable to get local issuer certificate"},
      {"only the system's CAs", byAddress, "", false, "unable to get local issuer certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sandbox;
    writeCachedConfiguration(sandbox);
    const std::string script =
        sandbox.write("ads.script", std::string(kPastTheSplash) + kAnswerWait + "settings\nquit\n");
    std::vector<std::string> args = {"--headless", "--script", script, "--ad-server", c.url};
    if (!c.caFile.empty()) {
      args.push_back("--ad-ca");
      args.push_back(c.caFile);
    }
    const RunResult r = runGlimmora(args, sandbox);
    ASSERT_EQ(r.exitCode, 0) << runText(args, r);
    EXPECT_EQ(r.out.rfind(c.accepted ? "Succeeded\n" : "Failed\n", 0), 0u) << runText(args, r);
    // The answer's configuration, or the one the file kept from before.
    EXPECT_TRUE(contains(
        r.out, c.accepted ? "bannerAdSequence_1 = ADMOB\n" : "bannerAdSequence_1 = STARTAPP\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, c.accepted ? "AD_SHOW_COUNTER = 45\n" : "AD_SHOW_COUNTER = 12\n"))
        << r.out;
    if (!c.accepted) {
      EXPECT_TRUE(contains(r.err, refused)) << r.err;
      EXPECT_TRUE(contains(r.err, c.logged)) << r.err;
    }
  }
  EXPECT_EQ(server.requests().size(), 1u) << "only the verified connection sends its request";
}

TEST(HostAdServer, ACaBundleThatCannotBeUsedStopsTheStart) {
  Sandbox sandbox;
  const std::string notPem = sandbox.write("not-a-bundle.pem", "hello\n");
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {sandbox.root() + "missing.pem",
       "glimmora: cannot use the CA bundle " + sandbox.root() + "missing.pem: "},
      {notPem, "glimmora: cannot use the CA bundle " + notPem + ": no PEM certificate in it"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> args = {"--headless",          "--script", "-",   "--ad-server",
                                           "https://127.0.0.1:1", "--ad-ca",  c.file};
    const RunResult r = runGlimmora(args, sandbox, withInput("quit\n"));
    EXPECT_EQ(r.exitCode, 1) << runText(args, r);
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << runText(args, r);
  }
}

// --- hostile answers ---

class HostAnswers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<ConfigServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->ok()) << server_->error(); }

  RunResult runAgainst(const std::string& answer, const std::string& script,
                       const Sandbox& sandbox) {
    EXPECT_TRUE(server_->configure({{"mode", "fixture"}, {"fixture", ""}, {"body", answer}}));
    args_ = {"--headless", "--script", sandbox.write("run.script", script), "--ad-server",
             server_->baseUrl()};
    return runGlimmora(args_, sandbox);
  }

  static std::unique_ptr<ConfigServer> server_;
  std::vector<std::string> args_;
};

std::unique_ptr<ConfigServer> HostAnswers::server_;

// An ad name with a NUL once made every later save fail, so the sound switch the child chose
// was lost at the next start.
TEST_F(HostAnswers, AControlCharacterInAnAdNameLosesNoProgress) {
  Sandbox sandbox;
  const std::string nulName = std::string("AD\0MOB", 6);
  const std::string answer = adsAnswer({{"bannerAdSequence", {{{"ad_name", nulName}}}}});
  // The main menu's buttons answer 3 s after it opens: the sound switch, then off.
  const RunResult first = runAgainst(
      answer, std::string(kPastTheSplash) + kAnswerWait + "wait 3\ntap 579 572\nwait 0.1\nquit\n",
      sandbox);
  ASSERT_EQ(first.exitCode, 0) << runText(args_, first);
  EXPECT_EQ(first.out,
            "Failed: \"bannerAdSequence\" element 0: \"ad_name\" \"AD\\x00MOB\" holds a control "
            "character\n");
  EXPECT_FALSE(contains(first.err, "cannot save")) << first.err;

  const std::vector<std::string> args = {"--headless", "--script", "-"};
  const RunResult second =
      runGlimmora(args, sandbox,
                  withInput("expect-setting isMusicOn false\nexpect-setting isSoundOn false\n"
                            "expect-setting bannerAdSequence_1 APPLOVIN\nquit\n"));
  EXPECT_EQ(second.exitCode, 0) << runText(args, second);
}

// Some 21,000 list entries fit the 64 KiB an answer may have; flushed one by one they held
// the frame loop for over a minute. They are cut to what a walk can use.
TEST_F(HostAnswers, AHugeListIsCutToWhatTheMediationCanUse) {
  Sandbox sandbox;
  const std::string answer =
      adsAnswer({{"adTimer", "20"}, {"bannerAdSequence", json(21000, json::object())}});
  const RunResult r = runAgainst(
      answer, std::string(kPastTheSplash) + kAnswerWait + "wait 8\nsettings\nquit\n", sandbox);
  ASSERT_EQ(r.exitCode, 0) << runText(args_, r);
  EXPECT_EQ(r.out.rfind("Succeeded\n", 0), 0u) << r.out;
  EXPECT_TRUE(contains(r.out, "bannerAdSequence_counter = 16\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "bannerAdSequence_16 = ad_name Not Set\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "bannerAdSequence_17")) << r.out;
  EXPECT_TRUE(contains(r.err,
                       "ads: \"bannerAdSequence\" has 21000 entries; only the first 16 "
                       "are kept"))
      << r.err;
}

// --- the full-screen gap on the wall clock ---

// The gap is measured on the wall clock, which headless runs drive with their frames, in the
// background too: a child who leaves for a while sees the next ad when the gap allows.
TEST(HostAdGap, TimeInTheBackgroundCountsTowardsTheGap) {
  struct Case {
    int backgroundSeconds;
    int adsShown;  // over two visits of the level map, the gap being 30 s
  };
  const Case cases[] = {{40, 2}, {5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backgroundSeconds);
    Sandbox sandbox;
    const std::string adsFile = sandbox.write("ads.json", "{}");
    const std::string script =
        sandbox.write("gap.script",
                      // The first ad 0.7 s into the level map; its buttons answer after its intro.
                      "wait 6.5\ntap 409 775\nwait 2.5\nexpect-scene Level_Screen\nwait 3\n"
                      "tap 64 1075\nwait 1.1\nexpect-scene Main_Scrren\n"  // home
                      "background\nwait " +
                          std::to_string(c.backgroundSeconds) +
                          "\nforeground\n"
                          "wait 3\ntap 409 775\nwait 2.5\nexpect-scene Level_Screen\nquit\n");
    const std::vector<std::string> args = {"--headless", "--script", script, "--ads", adsFile};
    const RunResult r = runGlimmora(args, sandbox);
    ASSERT_EQ(r.exitCode, 0) << runText(args, r);
    EXPECT_EQ(countOf(r.err, "ads-sim: Unity Ads: showing \"video\""), c.adsShown) << r.err;
  }
}

// --- outside text in the logs ---

TEST(HostOutsideText, ControlCharactersFromFilesAndScriptsAreShownEscaped) {
  Sandbox sandbox;
  // A settings file damaged with a duplicate key that holds an escape sequence.
  std::filesystem::create_directories(sandbox.dataDir());
  sandbox.write("data/settings.plist",
                "<plist><dict><key>a&#27;[2J</key><true/><key>a&#27;[2J</key><true/>"
                "</dict></plist>");
  const std::vector<std::string> args = {"--headless", "--script", "-"};
  const RunResult damaged = runGlimmora(args, sandbox, withInput("quit\n"));
  EXPECT_EQ(damaged.exitCode, 0) << runText(args, damaged);
  EXPECT_TRUE(contains(damaged.err, "duplicate key 'a\\x1b[2J'")) << damaged.err;

  // A script line with an escape sequence and a NUL: all of it is shown, escaped.
  const RunResult bad =
      runGlimmora(args, sandbox, withInput(std::string("jump\x1b[31m\0rest\nquit\n", 15)));
  EXPECT_EQ(bad.exitCode, 2) << runText(args, bad);
  EXPECT_TRUE(contains(bad.err, "jump\\x1b[31m\\x00rest")) << bad.err;
  for (const RunResult* r : {&damaged, &bad})
    EXPECT_FALSE(contains(r->err, "\x1b")) << "a raw escape reached standard error";
}

}  // namespace
}  // namespace host_test

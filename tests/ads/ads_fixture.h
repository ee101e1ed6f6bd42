#pragma once
// One start of the ad layer after another against a settings file on disk, with the log lines
// captured and the frame loop run as fast as it goes (virtual time).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/adsdk/ad_plugins.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/ads/ad_config.h"
#include "game/ads/ad_network.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/composition/composition.h"
#include "tests/support/temp_dir.h"

namespace ads_test {

// Only a safety net for a broken client; every wait ends as soon as its condition holds.
constexpr double kWaitLimitSeconds = 10.0;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr std::chrono::milliseconds kIdleStep{1};
constexpr eng::Size kWindowPixels{480, 800};
// Where the tests' wall clock starts: a whole number of seconds, so that sums stay exact.
constexpr double kTestEpochSeconds = 1798070400;  // 2026-12-24 00:00 UTC

// A port on 127.0.0.1 where nothing listens (bound once, then released).
inline int unusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

inline std::string offlineBaseUrl() {
  return "http://127.0.0.1:" + std::to_string(unusedPort());
}

class AdsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The full-screen walk offers the rate-us popup through the bridge.
    composeGame();
    eng::initHttpGlobal();
    eng::setLogSink([this](std::string_view tag, std::string_view line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(std::string(tag) + ": " + std::string(line));
    });
    CurscreenSize = kWindowPixels;
    newProcess();
  }

  void TearDown() override {
    AdNetwork::discardInstance();
    eng::ads::setAdMob(nullptr);
    eng::ads::setUnityAds(nullptr);
    eng::Director::instance().reset();
    eng::engine().shutdown();
    eng::setLogSink({});
    ads::setServerBaseUrl("");
  }

  // What a new run of the process starts from: no ad singleton, empty lists, the store read
  // from disk, a fresh HTTP client.
  void newProcess() {
    AdNetwork::discardInstance();
    eng::Director::instance().reset();
    eng::engine().shutdown();
    eng::HttpSettings http;
    http.allowPlainHttp = true;
    http.connectTimeoutSeconds = kWaitLimitSeconds / 2;
    http.totalTimeoutSeconds = kWaitLimitSeconds / 2;
    eng::engine().setHttpSettings(http);
    eng::engine().openSettings(settingsPath());
    eng::Director::instance().runWithScene(eng::Scene::create());
    // The wall clock of these tests: moved by the frames they run and by passWallTime().
    wallSecondsBesideFrames_ = kTestEpochSeconds;
    eng::engine().setWallClock(
        [this] { return wallSecondsBesideFrames_ + eng::Director::instance().time(); });
  }

  // Wall-clock time passes with no frame run, as while the app is in the background.
  void passWallTime(double seconds) { wallSecondsBesideFrames_ += seconds; }

  std::string settingsPath() const { return (root_ / "settings.plist").string(); }
  eng::SettingsStore& store() { return eng::engine().settings(); }
  eng::SettingsStore storeOnDisk() const { return eng::SettingsStore(settingsPath()); }

  // Runs frames until `done` holds; false when the real-time limit passed first.
  bool runUntil(const std::function<bool()>& done) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitLimitSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      eng::Director::instance().mainLoop(static_cast<float>(kFrameSeconds));
      std::this_thread::sleep_for(kIdleStep);
    }
    return true;
  }

  // The last line of every answer's handling, success or not.
  bool answerHandled() { return countLines("ads: AdCounter : ") > 0; }

  // Creates the singleton (which sends the request) and waits for the answer's handling.
  // Returns what it printed to standard output.
  std::string startAndWait() {
    clearLog();
    ::testing::internal::CaptureStdout();
    AdNetwork::getInstance();
    const bool handled = runUntil([this] { return answerHandled(); });
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(handled) << "no answer handled within the time limit";
    return out;
  }

  std::vector<std::string> logLines() {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  void clearLog() {
    std::lock_guard lock(logMutex_);
    log_.clear();
  }
  int countLines(std::string_view prefix) {
    std::lock_guard lock(logMutex_);
    int count = 0;
    for (const std::string& line : log_)
      count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  // Stores the three lists and the gap the way an earlier run would have left them.
  void storeLists(const std::vector<std::string>& banner, const std::vector<std::string>& full,
                  const std::vector<std::string>& reward, int gapSeconds) {
    struct List {
      const std::vector<std::string>& names;
      const char* counterKey;
      std::string (*entryKey)(int);
    };
    for (const List& list :
         {List{banner, keys::kBannerAdSequenceCounter, keys::bannerAdSequence},
          List{full, keys::kIntertialAdSequenceCounter, keys::intertialAdSequence},
          List{reward, keys::kRewardAdSequenceCounter, keys::rewardAdSequence}}) {
      store().setInt(list.counterKey, static_cast<int>(list.names.size()));
      for (std::size_t i = 0; i < list.names.size(); ++i)
        store().setString(list.entryKey(static_cast<int>(i) + 1), list.names[i]);
    }
    store().setInt(keys::kAdShowCounter, gapSeconds);
    store().flush();
  }

  double wallSecondsBesideFrames_ = 0;
  test_support::TempDir tmp_{"ads"};
  std::filesystem::path root_ = tmp_.folder();
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

}  // namespace ads_test

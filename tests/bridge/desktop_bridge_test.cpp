// The desktop host's answers to the bridge's host methods, and its script commands, driven
// through CommanBridge as the game calls them.

#include <mutex>

#include "engine/core/log.h"
#include "host/desktop/bridge_methods.h"
#include "tests/bridge/bridge_fixture.h"

namespace bridge_test {
namespace {

// Swaps the fixture's scripted host for one filled by the desktop registration and collects the
// log lines it produces. A test adjusts options_ first and then calls install(), again for each
// case that needs other options.
class DesktopBridgeTest : public BridgeFixture {
 protected:
  void SetUp() override {
    // Must come first: it sets root_, from which the output directory is built.
    BridgeFixture::SetUp();
    options_.outputDirectory = (root_ / "out").string();
    // A fixed stamp makes the names of shared copies predictable and forces two shares to compete
    // for the same name.
    options_.timestamp = [] { return std::string("20240105-101500-250"); };
    eng::setLogSink([this](std::string_view tag, std::string_view line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(std::string(tag) + ": " + std::string(line));
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed before anything is torn down.
    eng::setLogSink(nullptr);
    BridgeFixture::TearDown();
  }
  void install() {
    desktop_ = std::make_unique<eng::InProcessHostMethods>();
    registerBridgeHostMethods(*desktop_, options_);
    // The engine gets a plain pointer while desktop_ keeps ownership, so the host has to live
    // until the engine is given another one or null.
    eng::engine().setHostMethods(desktop_.get());
  }
  // Searches everything logged since SetUp, earlier steps included, so a check proves something
  // only if its text could not come from a previous step.
  bool logged(const std::string& text) {
    std::lock_guard lock(logMutex_);
    for (const std::string& line : log_) {
      if (line.find(text) != std::string::npos)
        return true;
    }
    return false;
  }
  std::string writeScreenshot() {
    const std::string path = (root_ / "data" / "Saved_Image.png").string();
    // Not a real image: sharing is expected to copy the bytes unchanged, and the test compares
    // them exactly.
    std::ofstream(path, std::ios::binary) << "png bytes";
    return path;
  }

  BridgeHostOptions options_;
  std::unique_ptr<eng::InProcessHostMethods> desktop_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

TEST_F(DesktopBridgeTest, NetworkCheckAnswersTrueUnlessOffline) {
  for (bool offline : {false, true}) {
    options_.offline = offline;
    install();
    EXPECT_EQ(CommanBridge::getInstance()->isInternetConnected(), !offline) << offline;
    EXPECT_EQ(showPopup() != nullptr, !offline) << "offline " << offline;
    // The online pass comes first and leaves its popup up; without this the offline pass would
    // find it and fail.
    scene_->removeAllChildren();
  }
}

TEST_F(DesktopBridgeTest, ShareCopiesUnderATimeStampedNameAndFinishesAtTheNextFrame) {
  install();
  const std::string shot = writeScreenshot();
  const std::filesystem::path out = root_ / "out";
  struct Step {
    std::string source;
    std::string copy;  // empty: none expected
  };
  // The steps share one output directory. The first takes the plain name, the second finds it in
  // use and gets the suffix -2, and the third has no source file to copy.
  const Step steps[] = {
      {shot, "Shared_20240105-101500-250.png"},
      {shot, "Shared_20240105-101500-250-2.png"},  // same stamp: never overwritten
      {(root_ / "missing.png").string(), ""},      // fails, and sharing is released anyway
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.source);
    isShareRunning = true;
    CommanBridge::getInstance()->openShareSheet(s.source.c_str());
    EXPECT_TRUE(isShareRunning) << "finished before the sheet could close";
    // One frame with no time passing is enough, so the release is tied to the next frame and not
    // to a delay.
    eng::Director::instance().mainLoop(0);
    EXPECT_FALSE(isShareRunning);
    if (!s.copy.empty()) {
      EXPECT_EQ(eng::FileUtils::readFile((out / s.copy).string()),
                std::optional<std::string>("png bytes"));
      EXPECT_TRUE(logged((out / s.copy).string())) << "the copy's path is logged";
    } else {
      EXPECT_TRUE(logged("could not be shared"));
    }
  }
  // Two copies from three shares: the failed one must leave no file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 2);
}

TEST_F(DesktopBridgeTest, ExitDialogQuitsOnlyWhenQuitIsChosen) {
  struct Case {
    bool windowed;
    bool choosesQuit;
    bool quits;
    const char* logLine;
  };
  // In the headless row the player would choose Quit, yet nothing quits because the question is
  // never put. The windowed rows ask exactly once and follow the answer.
  const Case cases[] = {
      {false, true, false, "headless"},
      {true, false, false, "Stay chosen"},
      {true, true, true, "Quit chosen"},
  };
  for (const Case& c : cases) {
    int asked = 0, quits = 0;
    options_.windowed = c.windowed;
    options_.confirmExit = [&] {
      ++asked;
      return c.choosesQuit;
    };
    options_.quit = [&] { ++quits; };
    install();
    CommanBridge::getInstance()->showExitDialog();
    EXPECT_EQ(asked, c.windowed ? 1 : 0) << c.logLine;
    EXPECT_EQ(quits, c.quits ? 1 : 0) << c.logLine;
    EXPECT_TRUE(logged(c.logLine)) << c.logLine;
  }
}

TEST_F(DesktopBridgeTest, LoadingBarIsALogLine) {
  install();
  CommanBridge::getInstance()->showLoadingBar();
  EXPECT_TRUE(logged("showLoadingBar"));
}

TEST_F(DesktopBridgeTest, ScriptCommandsActAtTheNextFrame) {
  install();
  eng::AudioEngine& audio = eng::engine().audio();
  audio.setBackgroundMusicVolume(0.3f);
  audio.setEffectsVolume(0.3f);
  isShareRunning = true;
  struct Step {
    const char* word;
    float music, effects;
    bool shareRunning, popupUp;
  };
  // Each step starts from the state the last one left: the volumes stay at 0.5 after volume-on,
  // and sharing stays on until share-done clears it. Reordering the rows changes the expected
  // values.
  const Step steps[] = {
      {"volume-off", 0.0f, 0.0f, true, false},
      {"volume-on", 0.5f, 0.5f, true, false},
      {"share-done", 0.5f, 0.5f, false, false},
      {"review-popup", 0.5f, 0.5f, false, true},
  };
  for (const Step& s : steps) {
    std::string error;
    ASSERT_TRUE(runBridgeHostCommand(s.word, &error)) << s.word << ": " << error;
    eng::Director::instance().mainLoop(0);
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), s.music) << s.word;
    EXPECT_FLOAT_EQ(audio.effectsVolume(), s.effects) << s.word;
    EXPECT_EQ(isShareRunning, s.shareRunning) << s.word;
    EXPECT_EQ(popup() != nullptr, s.popupUp) << s.word;
  }
  std::string error;
  // The beginning of two valid words is not accepted as either of them, and the error has to name
  // the word that was refused.
  EXPECT_FALSE(runBridgeHostCommand("volume", &error));
  EXPECT_NE(error.find("volume"), std::string::npos) << error;
  // Matches the four steps above, so a new command breaks this count until the test is extended.
  EXPECT_EQ(bridgeHostCommandWords().size(), 4u);
}

}  // namespace
}  // namespace bridge_test

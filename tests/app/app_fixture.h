#pragma once
// A fresh writable directory and resources folder per test, and launches of the real
// application object against them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/engine.h"
#include "game/app/app_delegate.h"
#include "game/composition/composition.h"
#include "tests/support/temp_dir.h"

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_ / "resources");
    std::ofstream(root_ / "resources" / "LevelInfo.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>levels</key><array><string>Spa</string></array></dict></plist>\n";
    auto& files = eng::engine().files();
    files.setWritableDirectory((root_ / "data").string());
    files.setResourcesDirectory((root_ / "resources").string());
    eng::engine().audio().open();
  }
  void TearDown() override { eng::Director::instance().reset(); }

  std::string settingsPath() const { return (root_ / "data" / "settings.plist").string(); }
  // One start of the app: a new store read from disk, app-init, launch finished.
  void launch() {
    eng::Director::instance().reset();
    eng::engine().openSettings(settingsPath());
    appInit();
    ASSERT_TRUE(application()->applicationDidFinishLaunching());
  }
  // The file as a later run would find it.
  eng::SettingsStore storeOnDisk() const { return eng::SettingsStore(settingsPath()); }

  test_support::TempDir tmp_{"app"};
  std::filesystem::path root_ = tmp_.folder();
};

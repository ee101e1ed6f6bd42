#pragma once
// A fresh writable directory and resources folder per test, and launches of the real
// application object against them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/engine.h"
#include "game/app/app_delegate.h"
#include "game/composition/composition.h"

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("glimmora-app-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "resources");
    std::ofstream(root_ / "resources" / "LevelInfo.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>levels</key><array><string>Spa</string></array></dict></plist>\n";
    auto& files = eng::engine().files();
    files.setWritableDirectory((root_ / "data").string());
    files.setResourcesDirectory((root_ / "resources").string());
    eng::engine().audio().open();
  }
  void TearDown() override {
    eng::Director::instance().reset();
    std::filesystem::remove_all(root_);
  }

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

  std::filesystem::path root_;
};

#pragma once
// Shared by the rendering tests: one headless GL view per test process (context creation costs
// tens of milliseconds), PNG fixtures written at test time into a fresh directory, and pixel
// look-ups in design coordinates (origin bottom-left; the view is 640 x 1136, one pixel per
// unit).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/headless_view.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "tests/support/headless_engine.h"
#include "tests/support/pixels.h"
#include "tests/support/temp_dir.h"

namespace eng::test {

using test_support::kViewHeight;
using test_support::kViewWidth;

using test_support::near;
using test_support::pixelAt;
using test_support::Rgba;
using test_support::screenDifference;

class GlTest : public ::testing::Test {
 public:
  static HeadlessView& view() { return test_support::sharedView(); }

 protected:
  void SetUp() override {
    view();
    Director::instance().reset();
    view().renderer().installInto(Director::instance());
    view().renderer().setClearColor({0, 0, 0, 1});
    TextureCache::instance().removeAllTextures();
    const std::string base = dir_.string() + "/";
    TextureCache::instance().setResolver([base](const std::string& name) {
      const std::string path = base + name;
      return std::filesystem::exists(path) ? path : std::string();
    });
  }

  void TearDown() override {
    Director::instance().reset();
    TextureCache::instance().removeAllTextures();
    TextureCache::instance().setResolver(nullptr);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // A `w` x `h` PNG of one straight-alpha colour in the test directory.
  void writeSolidPng(const std::string& name, int w, int h, Rgba c) const {
    std::string error;
    ASSERT_TRUE(savePngFile(path(name), test_support::solidImage(w, h, c), &error)) << error;
  }

  // Runs `scene` and draws one frame; returns the screen (premultiplied, top row first).
  Image drawScene(const Ref<Scene>& scene) {
    Director& d = Director::instance();
    if (d.runningScene() != scene.get()) {
      d.runWithScene(scene);
      d.mainLoop(0);
    } else {
      d.drawScene();
    }
    return view().readScreen();
  }

  // Saves what is on screen for a person to look at (GLIMMORA_RENDER_OUTPUT=dir).
  void keepScreenshot(const std::string& name) const {
    if (const char* out = std::getenv("GLIMMORA_RENDER_OUTPUT")) {
      std::filesystem::create_directories(out);
      view().saveScreen(std::string(out) + "/" + name + ".png");
    }
  }

  test_support::TempDir tmp_{"render"};
  std::filesystem::path dir_ = tmp_.folder();
};

}  // namespace eng::test

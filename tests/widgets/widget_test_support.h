#pragma once
// Shared by the widget tests: one headless GL view for the process (640 x 1136 pixels, one per
// design unit), a running scene per test, fixtures written at test time into a fresh
// directory, touches given in design coordinates, captured log lines and pixel look-ups.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/headless_view.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/storage/file_utils.h"
#include "tests/support/headless_engine.h"
#include "tests/support/pixels.h"
#include "tests/support/temp_dir.h"

namespace eng::test {

using test_support::kFrameSeconds;
using test_support::kViewHeight;
using test_support::kViewWidth;

using test_support::pixelAt;
using test_support::Rgba;

// Pixels in the design rectangle [x0, x1) x [y0, y1) for which `test` holds.
inline int countPixels(const Image& image, int x0, int y0, int x1, int y1,
                       const std::function<bool(Rgba)>& test) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x)
      n += test(pixelAt(image, x, y)) ? 1 : 0;
  }
  return n;
}

inline bool isLit(Rgba c) {
  return c.r + c.g + c.b > 60;
}

class WidgetTest : public ::testing::Test {
 public:
  static HeadlessView& view() { return test_support::sharedView(); }

 protected:
  void SetUp() override {
    view();
    Director& d = Director::instance();
    d.reset();
    d.setDesignResolution({kViewWidth, kViewHeight});
    d.setViewSize({kViewWidth, kViewHeight});
    d.random().seed(1);
    view().renderer().installInto(d);
    view().renderer().setClearColor({0, 0, 0, 1});
    TextureCache::instance().removeAllTextures();
    scene = Scene::create();
    d.runWithScene(scene);
    d.mainLoop(0);
  }

  void TearDown() override {
    setLogSink(nullptr);
    Director::instance().reset();
    scene = nullptr;
    TextureCache::instance().removeAllTextures();
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string writeFile(const std::string& name, const std::string& text) const {
    const std::string p = path(name);
    EXPECT_TRUE(writeFileAtomically(p, text));
    return p;
  }

  // A `w` x `h` PNG; `colour(x, y)` gives each pixel (straight alpha, y down as in the file).
  std::string writePng(const std::string& name, int w, int h,
                       const std::function<Rgba(int x, int y)>& colour) const {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Rgba c = colour(x, y);
        uint8_t* p = image.pixel(x, y);
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
        p[3] = static_cast<uint8_t>(c.a);
      }
    }
    std::string error;
    EXPECT_TRUE(savePngFile(path(name), image, &error)) << error;
    return path(name);
  }
  std::string writeSolidPng(const std::string& name, int w, int h, Rgba c) const {
    return writePng(name, w, h, [c](int, int) { return c; });
  }

  // Draws the running scene now and reads the screen (premultiplied, top row first).
  Image drawAndRead() {
    Director::instance().drawScene();
    return view().readScreen();
  }

  // Saves the screen for a person to look at (GLIMMORA_WIDGETS_OUTPUT=dir).
  void keepScreenshot(const std::string& name) const {
    if (const char* out = std::getenv("GLIMMORA_WIDGETS_OUTPUT")) {
      std::filesystem::create_directories(out);
      view().saveScreen(std::string(out) + "/" + name + ".png");
    }
  }

  // --- touches, in design coordinates ---
  void touch(TouchPhase phase, Vec2 design, int id = 1) {
    Director& d = Director::instance();
    d.eventDispatcher().dispatchTouches(phase, {{id, d.convertToUI(design)}});
  }
  void tap(Vec2 design) {
    touch(TouchPhase::kBegan, design);
    touch(TouchPhase::kEnded, design);
  }
  // Down at `from`, `steps` moves with one frame each towards `to`, up at `to`.
  void drag(Vec2 from, Vec2 to, int steps) {
    touch(TouchPhase::kBegan, from);
    for (int i = 1; i <= steps; ++i) {
      Director::instance().runFor(kFrameSeconds);
      touch(TouchPhase::kMoved, from + (to - from) * (static_cast<float>(i) / steps));
    }
    touch(TouchPhase::kEnded, to);
  }

  // Log lines written from now on.
  std::vector<std::string>& captureLog() {
    logLines_.clear();
    setLogSink([this](std::string_view tag, std::string_view line) {
      logLines_.push_back(std::string(tag) + ": " + std::string(line));
    });
    return logLines_;
  }

  Ref<Scene> scene;
  test_support::TempDir tmp_{"widgets"};
  std::filesystem::path dir_ = tmp_.folder();
  std::vector<std::string> logLines_;
};

// A node under the widgets with a listener that records what reaches it.
struct TouchRecorder {
  explicit TouchRecorder(Node& parent, int z = 0) : node(Node::create()) {
    parent.addChild(node, z);
    listener = TouchListener::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>&, TouchEvent&) {
      heard.push_back("began");
    };
    listener->onTouchesMoved = [this](const std::vector<Touch*>&, TouchEvent&) {
      if (heard.empty() || heard.back() != "moved")
        heard.push_back("moved");
    };
    listener->onTouchesEnded = [this](const std::vector<Touch*>&, TouchEvent&) {
      heard.push_back("ended");
    };
    Director::instance().eventDispatcher().addListener(listener, node.get());
  }
  Ref<Node> node;
  Ref<TouchListener> listener;
  std::vector<std::string> heard;
};

}  // namespace eng::test

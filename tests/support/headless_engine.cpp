#include "tests/support/headless_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/app/engine.h"
#include "engine/scene/director.h"

namespace test_support {

eng::HeadlessView& sharedView() {
  static eng::HeadlessView* shared = [] {
    std::string error;
    auto view = eng::HeadlessView::create(kViewWidth, kViewHeight, &error);
    if (!view) {
      std::fprintf(stderr, "no headless GL: %s\n", error.c_str());
      std::abort();
    }
    return view.release();
  }();
  return *shared;
}

void useResources(const std::string& directory) {
  eng::Engine& engine = eng::engine();
  engine.files().setResourcesDirectory(directory);
  const auto resolve = [](const std::string& name) {
    return eng::engine().files().fullPathForResource(name);
  };
  eng::TextureCache::instance().removeAllTextures();
  eng::TextureCache::instance().setResolver(resolve);
  engine.audio().setPathResolver(resolve);
  engine.audio().open();
  engine.audio().stopAllEffects();
  engine.audio().clearStartedEffects();
}

std::string useDataDirectory(const std::string& directory) {
  std::filesystem::create_directories(directory);
  eng::Engine& engine = eng::engine();
  engine.files().setWritableDirectory(directory);
  const std::string settings = (std::filesystem::path(directory) / "settings.plist").string();
  engine.openSettings(settings);
  return settings;
}

void frames(int n) {
  for (int i = 0; i < n; ++i)
    eng::Director::instance().mainLoop(static_cast<float>(kFrameSeconds));
}

void seconds(double s) {
  frames(static_cast<int>(std::lround(s / kFrameSeconds)));
}

void touch(eng::TouchPhase phase, eng::Vec2 design, int id) {
  eng::Director& d = eng::Director::instance();
  d.eventDispatcher().dispatchTouches(phase, {{id, d.convertToUI(design)}});
}

void tap(eng::Vec2 design, int id) {
  touch(eng::TouchPhase::kBegan, design, id);
  frames(1);
  touch(eng::TouchPhase::kEnded, design, id);
  frames(1);
}

void pressKey(eng::KeyCode key) {
  eng::EventDispatcher& events = eng::Director::instance().eventDispatcher();
  events.dispatchKey(key, true);
  events.dispatchKey(key, false);
}

int effectsStarted(const std::string& name) {
  int n = 0;
  for (const eng::StartedEffect& e : eng::engine().audio().startedEffects())
    n += e.name == name;
  return n;
}

int effectsStarted(const std::string& name, bool loop) {
  int n = 0;
  for (const eng::StartedEffect& e : eng::engine().audio().startedEffects())
    n += e.name == name && e.loop == loop;
  return n;
}

eng::Image screenshot(const std::string& folder, const std::string& name) {
  eng::Director& d = eng::Director::instance();
  sharedView().renderer().installInto(d);
  sharedView().drawFrame();
  d.setFrameDrawer(nullptr);
  const std::filesystem::path dir =
      std::filesystem::path(GLIMMORA_BINARY_DIR) / "screenshots" / folder;
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_TRUE(sharedView().saveScreen((dir / name).string(), &error)) << error;
  return sharedView().readScreen();
}

}  // namespace test_support

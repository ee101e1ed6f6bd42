// The SDL2 window context on SDL's offscreen video driver: the same renderer draws into it.

#include <gtest/gtest.h>

#include "engine/render/layer_color.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_window_context.h"
#include "engine/scene/director.h"

namespace eng {

SdlWindowContext* keptWindow = nullptr;

namespace {

TEST(WindowContext, OpensAndDrawsAFrame) {
  std::string error;
  auto window = SdlWindowContext::create("glimmora test", 64, 96, GlAttributes{}, &error);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(window->pixelSize(), Size(64, 96));
  Renderer renderer;
  ASSERT_TRUE(renderer.init(&error)) << error;
  renderer.setScreenFramebuffer(window->framebuffer());
  Director& d = Director::instance();
  d.setViewSize(window->pixelSize());
  renderer.installInto(d);
  Ref<Scene> scene = Scene::create();
  Ref<LayerColor> lower = LayerColor::create({0, 255, 0, 255}, 640, 568);
  scene->addChild(lower);
  d.runWithScene(scene);
  d.mainLoop(0);
  const Image frame = readFramebuffer(window->framebuffer(), 0, 0, 64, 96);
  // Bottom half green (design 640 x 1136 stretched over 64 x 96), top half the clear colour.
  const uint8_t* bottom = frame.pixel(32, 90);
  const uint8_t* top = frame.pixel(32, 5);
  EXPECT_EQ(bottom[1], 255);
  EXPECT_EQ(bottom[0], 0);
  EXPECT_EQ(top[1], 0);
  window->swapBuffers();
  d.reset();
  // Kept open until exit: closing it unloads Mesa's driver, whose last allocations the leak
  // checker then cannot attribute.
  keptWindow = window.release();
}

}  // namespace
}  // namespace eng

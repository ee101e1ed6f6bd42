// The host's native methods called from several threads at once while the game runs frames:
// each effect reaches the game on the main thread, in each caller's order. Meant for
// ThreadSanitizer (label "threads"), which reports any access made off the main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "engine/app/engine.h"
#include "engine/scene/director.h"
#include "game/app/globals.h"
#include "game/bridge/common_bridge.h"
#include "game/bridge/host_callbacks.h"

namespace {

using Native = void(JNICALL*)(JNIEnv*, jobject);

Native nativeNamed(const char* name) {
  for (const eng::JniNativeMethod& method : bridge::bridgeNativeMethods()) {
    if (std::string_view(method.name) == name)
      return reinterpret_cast<Native>(method.function);
  }
  ADD_FAILURE() << "no native " << name;
  return nullptr;
}

TEST(BridgeThreadsTest, NativesFromManyThreadsLandOnTheMainThreadWhileFramesRun) {
  constexpr int kThreads = 6;
  constexpr int kRoundsEach = 200;
  eng::Director& director = eng::Director::instance();
  director.reset();
  director.runWithScene(eng::Scene::create());
  eng::AudioEngine& audio = eng::engine().audio();
  isMusicOn = true;
  audio.setBackgroundMusicVolume(0.3f);
  audio.setEffectsVolume(0.3f);

  const Native volumeOff = nativeNamed("volumeOff");
  const Native volumeOn = nativeNamed("volumeOn");
  const Native shareDone = nativeNamed("saveShareCallback");
  ASSERT_TRUE(volumeOff && volumeOn && shareDone);

  std::latch start(kThreads + 1);
  std::atomic<int> finished{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t) {
    callers.emplace_back([&] {
      start.arrive_and_wait();
      // Every caller ends on unmute, so the last effect of all is an unmute.
      for (int i = 0; i < kRoundsEach; ++i) {
        volumeOff(nullptr, nullptr);
        shareDone(nullptr, nullptr);
        volumeOn(nullptr, nullptr);
      }
      ++finished;
    });
  }
  isShareRunning = true;
  start.arrive_and_wait();
  int frames = 0;
  int framesSharing = 0;
  // At least one frame: on a busy machine the callers may all be done before the first.
  do {
    director.mainLoop(1.0f / 60);
    ++frames;
    // The game's own use of the same state, on the main thread, between the callers' posts.
    framesSharing += isShareRunning ? 1 : 0;
  } while (finished.load() < kThreads);
  for (std::thread& caller : callers)
    caller.join();
  director.mainLoop(1.0f / 60);

  EXPECT_FALSE(isShareRunning);
  EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
  EXPECT_TRUE(director.mainQueue().empty());
  EXPECT_GT(frames, 0);
  EXPECT_LE(framesSharing, frames);
  director.reset();
}

}  // namespace

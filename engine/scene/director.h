#pragma once
// The director runs the frame loop on the engine clock and owns the running scene, the
// scheduler, the actions, input dispatch and the main-thread queue. The host creates the view
// and feeds frames, touches, keys and lifecycle events.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/core/main_queue.h"
#include "engine/core/random.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scheduler/scheduler.h"

namespace eng {

class Renderer;

class Director {
 public:
  static Director& instance();

  Scheduler& scheduler() { return scheduler_; }
  ActionManager& actionManager() { return actions_; }
  EventDispatcher& eventDispatcher() { return events_; }
  MainQueue& mainQueue() { return mainQueue_; }
  Random& random() { return random_; }

  // --- view: exact fit, the design space is stretched over the whole view ---
  void setViewSize(Size pixels);
  Size viewSize() const { return viewSize_; }
  void setDesignResolution(Size design);
  Size designSize() const { return designSize_; }
  // View pixels (origin top-left) to design space (origin bottom-left) and back.
  Vec2 convertToGL(Vec2 viewPoint) const;
  Vec2 convertToUI(Vec2 designPoint) const;

  // --- scenes ---
  void runWithScene(Ref<Scene> scene);
  // Takes effect at the end of the current (or next) frame's update.
  void replaceScene(Ref<Scene> scene);
  void pushScene(Ref<Scene> scene);
  void popScene();
  Scene* runningScene() const { return running_.get(); }
  // The vertical scale new scenes get (values below 1 squeeze); read on every switch.
  void setSceneSqueeze(std::function<float()> ratio) { squeeze_ = std::move(ratio); }
  // Runs after a switch lets go of the scene that was running (replaced or popped, not pushed
  // below the new one), once the director no longer holds it: what only it used can go. One
  // hook per owner (the renderer's textures, the audio's decoded sounds); setting an owner's
  // hook again replaces it, an empty one removes it.
  void setSceneReleasedHook(const std::string& owner, std::function<void()> hook) {
    if (hook)
      sceneReleased_[owner] = std::move(hook);
    else
      sceneReleased_.erase(owner);
  }

  // --- clock ---
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double animationInterval() const { return interval_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // One frame of `deltaSeconds`: queued tasks, actions, timers, the pending scene switch,
  // then drawing when a renderer is installed. Does nothing while animation is stopped.
  void mainLoop(float deltaSeconds);
  // Runs frames of one animation interval until `seconds` of engine time have passed.
  void runFor(double seconds);
  // Engine time since start, in seconds, and frames run.
  double time() const { return time_; }
  uint64_t frameCount() const { return frames_; }

  // --- drawing (installed by the rendering module; without one, frames only update) ---
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* renderer() const { return renderer_; }
  void setFrameDrawer(std::function<void(Scene* running)> drawer) { drawer_ = std::move(drawer); }
  // Draws the running scene now (the frame loop does this after each update).
  void drawScene();

  // Ends every scene and forgets all timers, actions and listeners (a new app start, tests).
  void reset();

 private:
  Director();
  void applyPendingSwitch();
  void setNextScene(Ref<Scene> next);
  float squeezeRatio() const;
  void squeeze(Scene* scene, float ratio);

  Scheduler scheduler_;
  ActionManager actions_;
  EventDispatcher events_;
  MainQueue mainQueue_;
  Random random_;

  Size viewSize_{640, 1136};
  Size designSize_{640, 1136};
  Ref<Scene> running_;
  Ref<Scene> next_;
  bool nextWasEntered_ = false;
  std::vector<Ref<Scene>> stack_;  // pushed scenes below the running one
  bool popPending_ = false;
  std::function<float()> squeeze_;
  std::map<std::string, std::function<void()>> sceneReleased_;

  double interval_ = 1.0 / 60.0;
  bool animating_ = true;
  double time_ = 0;
  uint64_t frames_ = 0;
  Renderer* renderer_ = nullptr;
  std::function<void(Scene*)> drawer_;

  friend class TransitionScene;
};

}  // namespace eng

#pragma once
// The first scene: a background with a loading bar that fills in 3 s; 3.1 s after it is built
// it starts the ad plug-ins and hands over to the main menu. No interaction.

#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/progress_timer.h"
#include "game/app/scene_skeleton.h"

class SplashScreen : public GameLayer {
 public:
  static constexpr Place kPlace = Place::Splash;
  static constexpr float kLoadingSeconds = 3.0f;
  static constexpr float kHandOverSeconds = 3.1f;

  static eng::Ref<eng::Scene> createScene();
  // The image files it shows.
  static std::vector<std::string> images();
  bool init() override;

  // Starts the ad plug-in layers, then the main menu replaces the splash (no transition).
  void gotoHome();

  // For tests and tools: null where an image is missing.
  eng::Sprite* loadingFrame() const { return frame_.get(); }
  eng::ProgressTimer* loadingBar() const { return bar_.get(); }

 private:
  eng::Ref<eng::Sprite> frame_;
  eng::Ref<eng::ProgressTimer> bar_;
};

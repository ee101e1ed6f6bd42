/*
 * Ties start-up to the splash screen, so AppDelegate need not include it.
 */
#include "game/app/first_scene.h"

#include "game/menus/splash_screen.h"

eng::Ref<eng::Scene> createFirstScene() {
  return SplashScreen::createScene();
}

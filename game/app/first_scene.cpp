#include "game/app/first_scene.h"

// The splash screen goes here once it exists; until then the game starts on an empty scene.
eng::Ref<eng::Scene> createFirstScene() {
  return eng::Scene::create();
}

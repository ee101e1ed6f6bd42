#include "game/app/banner_space.h"

#include "engine/app/engine.h"
#include "game/app/settings_keys.h"

namespace banner_space {

float ratio() {
  const float stored = eng::engine().settings().getFloat(keys::kAdScaleRatio);
  return stored > 0.0f && stored < 1.0f ? stored : 1.0f;
}

bool store(float ratio) {
  eng::SettingsStore& settings = eng::engine().settings();
  if (settings.contains(keys::kAdScaleRatio) && settings.getFloat(keys::kAdScaleRatio) == ratio)
    return false;
  settings.setFloat(keys::kAdScaleRatio, ratio);
  settings.flush();
  return true;
}

void clear() {
  eng::SettingsStore& settings = eng::engine().settings();
  settings.setFloat(keys::kAdScaleRatio, 1.0f);
  settings.flush();
}

void squeeze(eng::Scene* scene) {
  if (scene)
    scene->setScaleY(ratio());
}

void lift(eng::Scene* scene) {
  if (scene)
    scene->setScaleY(1.0f);
}

void keepOnSceneSwitches(eng::Director& director) {
  director.setSceneSqueeze(&ratio);
}

}  // namespace banner_space

#include "game/common/backdrop.h"

#include "game/layout/placements.h"

eng::Ref<eng::Sprite> addBackground(eng::Node* scene, const char* file) {
  eng::Ref<eng::Sprite> background = eng::Sprite::create(file);
  if (!background)
    return nullptr;
  background->setPosition(layout::kScreenCentre);
  scene->addChild(background, 0);
  return background;
}

eng::Ref<eng::ParticleSnow> addSnowfall(eng::Node* scene) {
  eng::Ref<eng::ParticleSnow> snow = eng::ParticleSnow::create();
  if (!snow)
    return nullptr;
  snow->setPosition(kSnowfallPosition);
  snow->setSpeed(kSnowfallSpeed);
  scene->addChild(snow, kSnowfallZ);
  return snow;
}

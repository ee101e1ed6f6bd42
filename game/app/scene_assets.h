#pragma once
// Small helpers the scenes share for their assets: numbered file names, sprites that stay in
// place when their image is missing, and emitters found among the resources.

#include <cstdio>
#include <string>

#include "engine/app/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"

namespace scene_assets {

// A name built from a pattern and its numbers ("MV_use_item_%d_%d.png").
template <class... Numbers>
std::string numbered(const char* pattern, Numbers... numbers) {
  char name[128];
  std::snprintf(name, sizeof name, pattern, numbers...);
  return name;
}

// A missing image leaves a sprite that draws nothing, so the scene's rules still hold.
inline eng::Ref<eng::Sprite> sprite(const std::string& file) {
  eng::Ref<eng::Sprite> s = eng::Sprite::create(file);
  return s ? s : eng::Sprite::create();
}

// Particle files are read by path; by the name alone when the file is missing, so the
// engine's log names what was asked for.
inline eng::Ref<eng::ParticleSystem> emitter(const char* file) {
  const std::string path = eng::engine().files().fullPathForResource(file);
  return eng::ParticleSystem::create(path.empty() ? std::string(file) : path);
}

}  // namespace scene_assets

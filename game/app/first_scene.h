#pragma once
// The scene start-up runs first.

#include "engine/scene/scene.h"

eng::Ref<eng::Scene> createFirstScene();

#pragma once
// Where the game goes next. A scene asks for a place (goTo(Place::LevelMap), or
// goTo(Place::Activity, 3) for level 3) and never builds another scene: the move table in
// flow.cpp says which place follows which and how the switch is made, and the composition
// (game/composition) gives every place its scene. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "game/app/place.h"

// Leaves the place on screen for `place` (for Place::Activity, the activity of level 1..5) as
// the move table says. A place without a scene changes nothing; a move the table does not hold
// is not made and is logged.
void goTo(Place place, int level = 0);

namespace flow {

using SceneFactory = eng::Ref<eng::Scene> (*)();

// Every switch that is not made at once fades through black for this long.
inline constexpr float kFadeSeconds = 0.5f;

// The scene of a place; `level` 1..5 picks the activity of Place::Activity and is ignored for
// the other places. A null factory leaves the place without a scene.
void setScene(Place place, int level, SceneFactory factory);
SceneFactory sceneOf(Place place, int level = 0);

// Runs the first place, the splash, without a transition.
void start();
// The image files the splash shows (given with its scene; empty without).
using ImageList = std::vector<std::string> (*)();
void setFirstImages(ImageList images);
std::vector<std::string> firstImages();

// The place of the scene on screen: the running scene's layer tells it, while no transition
// runs and the layer was made by a place's createScene.
std::optional<Place> placeOnScreen();

// "Splash", "MainMenu", ... for log lines.
const char* nameOf(Place place);

}  // namespace flow

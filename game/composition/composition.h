#pragma once
// The one file that knows every scene: it gives each place (game/app/flow.h) its scene and
// hands the bridge the rate-us popup and the ad layer it starts. A new scene is one row here and
// its moves in the flow's table; a new activity level is one row here.

#include "engine/app/engine.h"

// Puts the game together; appInit does it first. Tools and tests that build scenes without the
// application object call it themselves. Calling it again changes nothing.
void composeGame();

// The native app-init entry: composes the game, writes one log line under "main" and creates
// the application object, replacing an earlier one.
void appInit();
// The application object made by appInit (null before).
eng::Application* application();

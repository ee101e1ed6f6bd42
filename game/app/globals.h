#pragma once
// Process-wide state of the application shell. Main thread only.

#include "engine/core/math.h"

// Music switch as last applied; also the master switch of the volume rules.
extern bool isMusicOn;
// Sound-effect switch as last applied.
extern bool isSoundOn;
// The design space, (640, 1136) from launch on; every layout number is in these units.
extern eng::Size screenSize;
// The window size in pixels as the engine reported it at launch (read by the ad layer).
extern eng::Size CurscreenSize;

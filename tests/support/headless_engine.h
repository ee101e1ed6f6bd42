#pragma once
// The engine as the tests drive it without a window: one headless GL view per process, the
// build's generated resources, a data directory with its settings file, frames of virtual time,
// touches and keys through the real dispatcher, the effects the audio engine started, and
// screenshots saved for a person to look at.

#include <string>

#include "engine/core/math.h"
#include "engine/input/events.h"
#include "engine/render/headless_view.h"
#include "engine/render/texture.h"

namespace test_support {

inline constexpr int kViewWidth = 640;
inline constexpr int kViewHeight = 1136;
inline constexpr double kFrameSeconds = 1.0 / 60.0;

// The process's headless view, kViewWidth x kViewHeight, made on first use (aborts with a
// message when there is no GL). Never destroyed: tearing the context down at exit unloads
// Mesa's driver under allocations the leak checker then cannot attribute.
eng::HeadlessView& sharedView();

// Images, sounds and particle files come from `directory` (normally the build's resources):
// the texture cache starts empty and finds files there, the audio engine opens (SDL's dummy
// driver in tests) with no started effects recorded.
void useResources(const std::string& directory);

// Settings and photos go to `directory` (made if missing); the settings store is opened from
// its settings.plist, whose path comes back.
std::string useDataDirectory(const std::string& directory);

// Frames of virtual time through the director's main loop.
void frames(int n);
// Whole frames nearest to `seconds`.
void seconds(double seconds);

// One finger in design units (origin bottom-left), through the event dispatcher.
void touch(eng::TouchPhase phase, eng::Vec2 design, int id = 0);
// Down, one frame, up, one frame.
void tap(eng::Vec2 design, int id = 0);
// A key pressed and released.
void pressKey(eng::KeyCode key);

// Effects started since the audio engine's record was last cleared: by name, and by name and
// whether they loop.
int effectsStarted(const std::string& name);
int effectsStarted(const std::string& name, bool loop);

// Draws the running scene into the shared view, saves it as
// <build>/screenshots/<folder>/<name> and returns it (premultiplied, top row first). The
// director's frames only update afterwards, as in the scene tests that take screenshots.
eng::Image screenshot(const std::string& folder, const std::string& name);

}  // namespace test_support

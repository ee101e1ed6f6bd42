#pragma once
// The room kept for a bottom banner. While the ad layer shows a banner, every scene is squeezed
// vertically to ratio() so that the banner covers nothing; captures and off-screen drawings lift
// the squeeze for a moment and put it back. The ratio lives in the settings store under
// "AdScaleRatio" (the host's side may read it there); nothing else reads or writes that key.
// Main thread only.

namespace eng {
class Director;
class Scene;
}  // namespace eng

namespace banner_space {

// The vertical scale of a squeezed scene: the stored ratio when it lies between 0 and 1,
// otherwise 1 (no banner, or a value that cannot be one).
float ratio();
// Stores a banner's ratio (1 when it has gone) and flushes; false, and nothing written, when it
// is stored already.
bool store(float ratio);
// No banner: 1 stored and flushed whatever was there (every launch).
void clear();

// Gives `scene` the squeeze: vertical scale ratio(). Nothing for a null scene.
void squeeze(eng::Scene* scene);
// Full height for a capture: vertical scale 1. squeeze() puts the room back.
void lift(eng::Scene* scene);
// Every scene switch gives the new scene the squeeze and the leaving one full height.
void keepOnSceneSwitches(eng::Director& director);

}  // namespace banner_space

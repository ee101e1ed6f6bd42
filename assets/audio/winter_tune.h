#pragma once
// The looping background tune: "Jingle Bells" (J. L. Pierpont, 1857, public domain), verse and
// chorus, arranged here for music box, glockenspiel, bass, pad and sleigh bells.

#include "assets/audio/pcm.h"
#include "assets/audio/tools.h"

namespace snd {

// Seconds of one pass through the score (the loop length).
double winterTuneSeconds();

// Renders exactly one loop. Notes that ring past the end continue at the start, and the room
// reverb is taken from a second pass, so the end runs into the start without a seam.
bool renderWinterTune(Toolbox& tools, Samples* loop);

}  // namespace snd

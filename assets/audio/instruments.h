#pragma once
// Percussive instruments built from sox tones: each partial is a sox-generated waveform at a
// multiple of the note's pitch, shaped here by a short linear attack and an exponential decay
// (sox's fades have no exponential shape, and struck bells decay exponentially).

#include <vector>

#include "assets/audio/pcm.h"
#include "assets/audio/tools.h"

namespace snd {

struct Partial {
  const char* wave;           // sox synth type: "sine", "triangle", "pluck", "whitenoise", ...
  double ratio;               // frequency relative to the note; 0 for noise (no pitch)
  float gain;                 // relative loudness
  double decaySeconds;        // time constant of the exponential decay
  Args filter;                // sox effects applied to this partial's raw tone (may be empty)
  double sweepToRatio = 0.0;  // when set, the pitch glides linearly to this ratio over the note
};

struct Instrument {
  std::vector<Partial> partials;
  double attackSeconds;
  double ringSeconds;  // rendered length of one note; the last 10 % fade to silence
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiToHz(double midi);

// One note of `instrument` at `hz`, `ringSeconds` long (0 = the instrument's own ring).
bool renderNote(Toolbox& tools, const Instrument& instrument, double hz, Samples* out,
                double ringSeconds = 0.0);

// The instruments shared by the tune and the effects.
const Instrument& musicBox();      // plucked, soft and warm: the tune's melody
const Instrument& glockenspiel();  // bright struck bar: doublings, chimes and sparkles
const Instrument& softBass();      // round, short: the oom-pah under the tune
const Instrument& warmPad();       // slow sine chord tones, very soft
const Instrument& sleighBell();    // bright noise shake (pitch ignored)

}  // namespace snd

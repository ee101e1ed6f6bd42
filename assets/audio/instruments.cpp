/*
 * Renders one note at a time as a sum of partials. For each partial, renderNote describes the raw
 * tone as sox arguments, gets it from the Toolbox under a cache key, then applies the envelope and
 * gain while adding it to the output. The instrument functions return shared constant tables that
 * supply partials, attack and ring length.
 */
#include "assets/audio/instruments.h"

#include <algorithm>
#include <cmath>

namespace snd {

namespace {

// The part of a note's ring over which it fades to exact silence, so no note ends with a click.
constexpr double kTailFraction = 0.1;

}  // namespace

double midiToHz(double midi) {
  // Twelve semitones double the frequency: 69 gives 440 Hz, 81 gives 880 Hz.
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

bool renderNote(Toolbox& tools, const Instrument& instrument, double hz, Samples* out,
                double ringSeconds) {
  const double ring = ringSeconds > 0.0 ? ringSeconds : instrument.ringSeconds;
  const int64_t length = toSamples(ring);
  // With at least one attack sample, sample 0 is multiplied by 0/attack, so a note starts from
  // zero even without an attack time.
  const int64_t attack = std::max<int64_t>(1, toSamples(instrument.attackSeconds));
  // A 1.4 s ring has 61740 samples and a 6174-sample tail from 55566; the tail factor falls from 1
  // to 1/6174 at the last sample.
  const int64_t tailStart = length - toSamples(ring * kTailFraction);
  out->assign(static_cast<size_t>(length), 0.0f);
  for (const Partial& partial : instrument.partials) {
    Args effects = {"synth", std::to_string(length) + "s", partial.wave};
    // The key must name whatever changes the raw tone: wave, length, pitch and filter. Gain,
    // attack and decay stay out because they are applied below, so partials differing only in
    // those share a tone.
    std::string key = std::string(partial.wave) + "/" + std::to_string(length);
    if (partial.ratio > 0.0) {
      std::string freq = num(hz * partial.ratio);
      // A note at 1250 Hz with ratio 1.0 and sweep ratio 0.45 glides from 1250 to 562.5 Hz.
      if (partial.sweepToRatio > 0.0) {
        freq += "-" + num(hz * partial.sweepToRatio);
      }
      effects.push_back(freq);
      key += "/" + freq;
    }
    effects.insert(effects.end(), partial.filter.begin(), partial.filter.end());
    for (const std::string& f : partial.filter) {
      key += "/" + f;
    }
    const Samples* tone = nullptr;
    if (!tools.cachedSynth(key, effects, &tone)) {
      return false;
    }
    const double decayPerSample = 1.0 / (partial.decaySeconds * kSampleRate);
    // A tone shorter than the note leaves zeros behind it; a longer one is cut off.
    const int64_t n = std::min<int64_t>(length, static_cast<int64_t>(tone->size()));
    for (int64_t i = 0; i < n; ++i) {
      double envelope = std::exp(-static_cast<double>(i) * decayPerSample);
      if (i < attack) {
        envelope *= static_cast<double>(i) / static_cast<double>(attack);
      }
      if (i >= tailStart) {
        envelope *= static_cast<double>(length - i) / static_cast<double>(length - tailStart);
      }
      (*out)[static_cast<size_t>(i)] +=
          static_cast<float>((*tone)[static_cast<size_t>(i)] * partial.gain * envelope);
    }
  }
  return true;
}

// The static is initialised once, even when render threads call this together, and the reference
// stays valid afterwards.
const Instrument& musicBox() {
  static const Instrument kInstrument{{{"pluck", 1.0, 0.8f, 0.9, {"lowpass", "3200"}},
                                       {"sine", 2.0, 0.18f, 0.35, {}},
                                       {"sine", 4.0, 0.05f, 0.12, {}}},
                                      0.004,
                                      1.4};
  return kInstrument;
}

const Instrument& glockenspiel() {
  // Partials of a struck bar: the fundamental and two inharmonic overtones that die fast.
  static const Instrument kInstrument{{{"sine", 1.0, 0.7f, 0.6, {}},
                                       {"sine", 2.756, 0.25f, 0.18, {}},
                                       {"sine", 5.404, 0.1f, 0.07, {}}},
                                      0.002,
                                      1.2};
  return kInstrument;
}

const Instrument& softBass() {
  static const Instrument kInstrument{
      {{"triangle", 1.0, 0.55f, 0.45, {"lowpass", "700"}}, {"sine", 2.0, 0.15f, 0.25, {}}},
      0.008,
      0.75};
  return kInstrument;
}

const Instrument& warmPad() {
  // The decay already runs during the 0.18 s attack. About 37 % of the level remains when the tail
  // begins at 1.575 s, so here the tail fade does audible work.
  static const Instrument kInstrument{
      {{"sine", 1.0, 0.5f, 1.6, {}}, {"sine", 2.0, 0.1f, 0.8, {}}}, 0.18, 1.75};
  return kInstrument;
}

const Instrument& sleighBell() {
  static const Instrument kInstrument{
      {{"whitenoise", 0.0, 0.5f, 0.035, {"highpass", "5500", "equalizer", "8000", "1q", "6"}}},
      0.001,
      0.16};
  return kInstrument;
}

}  // namespace snd

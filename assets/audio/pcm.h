#pragma once
// Mono sample buffers of the sound generator: float samples in [-1, 1] at one fixed rate, the
// raw-float files exchanged with sox, and the 16-bit WAV handed to the MP3 encoder.

#include <cstdint>
#include <string>
#include <vector>

namespace snd {

inline constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

// Whole samples in `seconds` (rounded to the nearest sample).
int64_t toSamples(double seconds);
double toSeconds(int64_t samples);

// Headerless little-endian 32-bit float, the format every intermediate sox call reads and writes.
bool readRawFloat(const std::string& path, Samples* out, std::string* error);
bool writeRawFloat(const std::string& path, const Samples& samples, std::string* error);

// 16-bit PCM mono WAV. Samples beyond [-1, 1] are an error, not silently clipped.
bool writeWav16(const std::string& path, const Samples& samples, std::string* error);

// Adds `src` * `gain` into `dst` starting at `offset`. With `wrap`, what runs past the end of
// `dst` continues at its start (a note ringing over the loop point of a loop); otherwise `dst`
// grows to hold it.
void mixInto(Samples& dst, const Samples& src, int64_t offset, float gain, bool wrap);

// A seamless loop of `loopLength` samples from `src`, which must hold loopLength + fade samples:
// the `fade` samples after the loop are cross-faded (equal power) into its beginning, so the
// end of the loop runs straight into its start.
bool crossfadeLoop(const Samples& src, int64_t loopLength, int64_t fade, Samples* out,
                   std::string* error);

float peakOf(const Samples& samples);
// Scales so that the peak becomes `peak` (no-op on silence).
void normalizePeak(Samples& samples, float peak);
// Linear fade over the first `in` and the last `out` samples.
void fadeEdges(Samples& samples, int64_t in, int64_t out);

}  // namespace snd

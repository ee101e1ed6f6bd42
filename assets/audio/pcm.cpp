/*
 * Holds the sample arithmetic and file formats that the recipes share. Raw float files are copied
 * to and from memory unchanged, while WAV output is range-checked and converted to 16-bit
 * integers. Mixing, looping, normalising and fading work directly on sample buffers. Normalising
 * before fading keeps the edges at zero and cannot push the peak back up.
 */
#include "assets/audio/pcm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace snd {

namespace {

constexpr int kWavHeaderBytes = 44;
constexpr int kBitsPerSample = 16;
// Scaling by 32767 maps 1.0 and -1.0 to 32767 and -32767; 32768 would not fit in an int16_t.
constexpr float kInt16Scale = 32767.0f;

void putLe(std::string& out, uint32_t value, int bytes) {
  // The low byte goes first whatever the host's byte order: 44100 (0xAC44) in four bytes becomes
  // 44 AC 00 00.
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
  }
}

}  // namespace

int64_t toSamples(double seconds) {
  return std::llround(seconds * kSampleRate);
}

double toSeconds(int64_t samples) {
  return static_cast<double>(samples) / kSampleRate;
}

bool readRawFloat(const std::string& path, Samples* out, std::string* error) {
  // Opening at the end lets tellg report the file size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  const std::streamsize bytes = in.tellg();
  // A failed tellg returns -1, which this test also rejects. An empty file passes and yields an
  // empty buffer.
  if (bytes % static_cast<std::streamsize>(sizeof(float)) != 0) {
    *error = path + ": size " + std::to_string(bytes) + " is not a whole number of float samples";
    return false;
  }
  out->assign(static_cast<size_t>(bytes) / sizeof(float), 0.0f);
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(out->data()), bytes)) {
    *error = "cannot read " + path;
    return false;
  }
  return true;
}

bool writeRawFloat(const std::string& path, const Samples& samples, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
  // A failed open makes the write a no-op and leaves the stream failed, so this one test covers
  // both.
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool writeWav16(const std::string& path, const Samples& samples, std::string* error) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  const uint32_t blockAlign = kBitsPerSample / 8;
  std::string bytes;
  bytes.reserve(kWavHeaderBytes + dataBytes);
  bytes += "RIFF";
  // The RIFF size leaves out the first 8 bytes: 44100 samples take 88200 data bytes, giving 88236
  // here.
  putLe(bytes, kWavHeaderBytes - 8 + dataBytes, 4);
  bytes += "WAVEfmt ";
  putLe(bytes, 16, 4);  // fmt chunk size
  putLe(bytes, 1, 2);   // PCM
  putLe(bytes, 1, 2);   // mono
  putLe(bytes, kSampleRate, 4);
  putLe(bytes, kSampleRate * blockAlign, 4);
  putLe(bytes, blockAlign, 2);
  putLe(bytes, kBitsPerSample, 2);
  bytes += "data";
  putLe(bytes, dataBytes, 4);
  for (size_t i = 0; i < samples.size(); ++i) {
    const float s = samples[i];
    // The negated form also rejects NaN, for which both comparisons are false. The file is not
    // opened yet, so a bad sample leaves an existing one untouched.
    if (!(s >= -1.0f && s <= 1.0f)) {
      *error =
          path + ": sample " + std::to_string(i) + " is " + std::to_string(s) + ", outside [-1, 1]";
      return false;
    }
    // Going through uint16_t keeps the two's complement bits: -1.0 becomes -32767, or 0x8001,
    // stored as 01 80.
    putLe(bytes, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * kInt16Scale))), 2);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Without wrap the offset must not be negative, because it is used directly as an index.
void mixInto(Samples& dst, const Samples& src, int64_t offset, float gain, bool wrap) {
  if (!wrap && offset + static_cast<int64_t>(src.size()) > static_cast<int64_t>(dst.size())) {
    dst.resize(static_cast<size_t>(offset) + src.size(), 0.0f);
  }
  const int64_t length = static_cast<int64_t>(dst.size());
  // An empty destination stays empty when wrapping, and the modulo below never divides by zero.
  if (length == 0) {
    return;
  }
  for (size_t i = 0; i < src.size(); ++i) {
    int64_t at = offset + static_cast<int64_t>(i);
    if (wrap) {
      // C++ remainders keep the sign, hence the added length: with length 10, position 12 becomes
      // 2 and -3 becomes 7.
      at = ((at % length) + length) % length;
    }
    dst[static_cast<size_t>(at)] += src[i] * gain;
  }
}

bool crossfadeLoop(const Samples& src, int64_t loopLength, int64_t fade, Samples* out,
                   std::string* error) {
  if (loopLength <= 0 || fade < 0 || fade > loopLength ||
      static_cast<int64_t>(src.size()) < loopLength + fade) {
    *error = "crossfadeLoop: need loop " + std::to_string(loopLength) + " + fade " +
             std::to_string(fade) + " samples, have " + std::to_string(src.size());
    return false;
  }
  // The source and output must be different vectors, as assign may not read from the vector it
  // overwrites. With a fade of 0 this copy is the whole result.
  out->assign(src.begin(), src.begin() + loopLength);
  for (int64_t i = 0; i < fade; ++i) {
    // Rises from 0 at the loop start, where the material that followed the loop end is heard.
    const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
    // The squares of sine and cosine add up to 1, which keeps the power of unrelated material such
    // as noise steady; halfway, both gains are about 0.707.
    const double in = std::sin(t * std::numbers::pi / 2.0);
    const double outGain = std::cos(t * std::numbers::pi / 2.0);
    (*out)[static_cast<size_t>(i)] = static_cast<float>(
        src[static_cast<size_t>(i)] * in + src[static_cast<size_t>(loopLength + i)] * outGain);
  }
  return true;
}

float peakOf(const Samples& samples) {
  float peak = 0.0f;
  for (float s : samples) {
    // A NaN sample is skipped, since max keeps its first argument when the comparison is false.
    peak = std::max(peak, std::fabs(s));
  }
  return peak;
}

void normalizePeak(Samples& samples, float peak) {
  const float current = peakOf(samples);
  if (current <= 0.0f) {
    return;
  }
  const float gain = peak / current;
  for (float& s : samples) {
    s *= gain;
  }
}

void fadeEdges(Samples& samples, int64_t in, int64_t out) {
  const int64_t n = static_cast<int64_t>(samples.size());
  in = std::min(in, n);
  // Each fade is limited to the buffer, but the two may overlap in a short one, where samples are
  // then scaled twice.
  out = std::min(out, n);
  for (int64_t i = 0; i < in; ++i) {
    samples[static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(in);
  }
  for (int64_t i = 0; i < out; ++i) {
    // Counting back from the end mirrors the fade-in, so the very last sample is multiplied by 0.
    samples[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(out);
  }
}

}  // namespace snd

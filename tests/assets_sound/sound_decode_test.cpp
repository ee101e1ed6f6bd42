// Every sound decodes through SDL2_mixer (both as an effect chunk and as music), lasts about as
// long as its use allows, is audible and unclipped; the two loops run into themselves without a
// gap or a click at the loop point.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/assets_sound/expected_assets.h"

namespace {

constexpr int kRateHz = 44100;
constexpr int kChunkFrames = 1024;

struct SoundExpectation {
  std::string file;
  double minSeconds, maxSeconds;
  bool loops;
};

// Durations follow the use: the tap is instant, the soap rub restarts every 0.5 s, the praises
// are single words, the music loops for 30-60 s.
std::vector<SoundExpectation> soundExpectations() {
  std::vector<SoundExpectation> table = {
      {"bg_sound.mp3", 30.0, 60.0, true},
      {"Shower.mp3", 2.0, 10.0, true},
      {"tap button.mp3", 0.04, 0.3, false},
      {"title.mp3", 0.5, 3.0, false},
      {"particle1.mp3", 0.3, 2.5, false},
      {"particle_sparkle.mp3", 0.3, 2.0, false},
      {"soap rub.mp3", 0.2, 0.5, false},
      // The gate's wrong answer is a blip; the level's opening, the gallery's sting and the
      // cheer are short moments of celebration.
      {"gate_wrong.mp3", 0.2, 0.8, false},
      {"level_open.mp3", 0.5, 3.0, false},
      {"gallery_sting.mp3", 1.0, 4.0, false},
      {"cheer.mp3", 0.4, 2.5, false},
  };
  for (int n = 1; n <= 4; ++n) {
    table.push_back({"particle " + std::to_string(n) + ".mp3", 0.2, 2.0, false});
  }
  for (int n = 1; n <= 6; ++n) {
    table.push_back({"Appri_vocal_" + std::to_string(n) + ".mp3", 0.3, 1.8, false});
  }
  return table;
}

// Levels relative to full scale.
constexpr double kMinPeak = 0.3;   // clearly audible
constexpr double kMinRms = 0.02;   // not a click in silence
constexpr int kClipValue = 32767;  // a decoded sample this large has clipped
constexpr double kSeamWindowSeconds = 0.005;
// Encoder padding decodes as near-digital silence; the quietest real moment of a loop (the
// tune's last note dying away) is well above it.
constexpr double kSeamMinRms = 0.003;
constexpr double kSeamMaxJump = 8.0;  // seam step vs. the mean step between samples
constexpr double kMusicDurationToleranceSeconds = 0.05;

class SoundDecode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(kRateHz, AUDIO_S16SYS, 1, kChunkFrames), 0) << Mix_GetError();
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    ASSERT_EQ(rate, kRateHz);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 1);
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }
};

std::vector<int16_t> decodeChunk(const std::string& path) {
  std::vector<int16_t> samples;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk == nullptr) {
    ADD_FAILURE() << path << ": " << Mix_GetError();
    return samples;
  }
  const int16_t* data = reinterpret_cast<const int16_t*>(chunk->abuf);
  samples.assign(data, data + chunk->alen / sizeof(int16_t));
  Mix_FreeChunk(chunk);
  return samples;
}

double rmsOf(const std::vector<int16_t>& s, size_t from, size_t count) {
  double sum = 0.0;
  for (size_t i = from; i < from + count && i < s.size(); ++i) {
    const double v = s[i] / 32768.0;
    sum += v * v;
  }
  return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

TEST_F(SoundDecode, EverySoundDecodesWithAPlausibleLengthAndLevel) {
  std::set<std::string> covered;
  for (const SoundExpectation& x : soundExpectations()) {
    SCOPED_TRACE(x.file);
    covered.insert(x.file);
    const std::string path = assets_test::resourcesDir() + "/" + x.file;
    const std::vector<int16_t> s = decodeChunk(path);
    ASSERT_FALSE(s.empty());
    const double seconds = static_cast<double>(s.size()) / kRateHz;
    EXPECT_TRUE(seconds >= x.minSeconds && seconds <= x.maxSeconds)
        << seconds << " s, expected " << x.minSeconds << ".." << x.maxSeconds;

    int peak = 0;
    size_t clipped = 0;
    for (int16_t v : s) {
      const int a = std::abs(static_cast<int>(v));
      peak = std::max(peak, a);
      clipped += a >= kClipValue ? 1 : 0;
    }
    EXPECT_GE(peak / 32768.0, kMinPeak) << "too quiet";
    EXPECT_EQ(clipped, 0u) << "clipped samples";
    EXPECT_GE(rmsOf(s, 0, s.size()), kMinRms);

    Mix_Music* music = Mix_LoadMUS(path.c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_NEAR(Mix_MusicDuration(music), seconds, kMusicDurationToleranceSeconds);
    Mix_FreeMusic(music);
  }
  EXPECT_EQ(covered, assets_test::expectedSounds()) << "the table must cover every sound";
}

TEST_F(SoundDecode, LoopsHaveNoGapOrClickAtTheLoopPoint) {
  for (const SoundExpectation& x : soundExpectations()) {
    if (!x.loops) {
      continue;
    }
    SCOPED_TRACE(x.file);
    const std::vector<int16_t> s = decodeChunk(assets_test::resourcesDir() + "/" + x.file);
    const size_t window = static_cast<size_t>(kSeamWindowSeconds * kRateHz);
    ASSERT_GT(s.size(), 4 * window);
    // Encoder padding decoded as silence would show here.
    EXPECT_GE(rmsOf(s, 0, window), kSeamMinRms) << "silence at the start";
    EXPECT_GE(rmsOf(s, s.size() - window, window), kSeamMinRms) << "silence at the end";
    double meanStep = 0.0;
    for (size_t i = 1; i < s.size(); ++i) {
      meanStep += std::abs(s[i] - s[i - 1]);
    }
    meanStep /= static_cast<double>(s.size() - 1);
    const double seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, kSeamMaxJump * meanStep) << "step at the loop point " << seam;
  }
}

}  // namespace

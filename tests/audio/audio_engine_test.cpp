// The audio player on the real SDL2_mixer with the dummy driver: what was started, at which
// volume, as the mixer itself reports it. Sounds are generated here; no test waits for one to end.

#include "engine/audio/audio_engine.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

// Drives one AudioEngine per test and checks it from two sides: through its own getters and
// through direct SDL2_mixer queries. The suite writes its sound files once into a temporary
// folder, and SetUp points the engine's path resolver there before opening it, so tests use bare
// file names. Effects that must still be running when checked are started looping, since each tone
// lasts only half a second. LogCapture replaces the engine's log sink while it lives, to count
// messages.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kWavRateHz = 22050;
constexpr float kWavSeconds = 0.5f;
constexpr float kToneHz = 440.0f;

void putLe(std::ofstream& out, uint32_t value, int bytes) {
  // Writes the lowest byte first: 22050 is 0x5622, so four bytes come out as 22 56 00 00.
  for (int i = 0; i < bytes; ++i)
    out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM sine tone.
void writeSineWav(const fs::path& path, float seconds, float toneHz) {
  // Half a second at 22050 Hz gives 11025 frames, and two bytes per frame make 22050 data bytes.
  const auto frames = static_cast<uint32_t>(seconds * kWavRateHz);
  const uint32_t dataBytes = frames * 2;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size excludes the first 8 bytes of the file. The 36 covers "WAVE" (4), the fmt chunk
  // with its header (24) and the data chunk's header (8).
  putLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  putLe(out, 16, 4);              // fmt chunk size
  putLe(out, 1, 2);               // PCM
  putLe(out, 1, 2);               // mono
  putLe(out, kWavRateHz, 4);      // sample rate
  putLe(out, kWavRateHz * 2, 4);  // byte rate
  putLe(out, 2, 2);               // block align
  putLe(out, 16, 2);              // bits per sample
  out.write("data", 4);
  putLe(out, dataBytes, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const double s = std::sin(2.0 * std::numbers::pi * toneHz * i / kWavRateHz);
    // Goes through int16_t first because converting a negative double straight to an unsigned type
    // is undefined. A sample of -12000 becomes 0xD120, stored as 20 D1. The amplitude of 12000
    // stays well inside the 16-bit range.
    putLe(out, static_cast<uint16_t>(static_cast<int16_t>(s * 12000)), 2);
  }
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `lame` on a WAV; false if lame is not installed or fails.
bool encodeMp3(const fs::path& wav, const fs::path& mp3) {
  std::string in = wav.string(), out = mp3.string();
  // posix_spawnp takes writable char pointers and a null terminator. The pointers refer to in and
  // out, which must stay alive until the call is made.
  std::vector<char*> argv = {const_cast<char*>("lame"), const_cast<char*>("--quiet"), in.data(),
                             out.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  // Waits for the encoder to finish, so the MP3 is complete before a test opens it and no zombie
  // process is left.
  if (waitpid(pid, &status, 0) != pid)
    return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(mp3);
}

// Collects the text of each log line while in scope. The sink holds a pointer to this object, so
// the destructor must remove it. It installs an empty sink rather than the previous one, so
// captures can't be nested: an inner one would silence the outer.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    // The view is copied into a string because its text need not outlive the call.
    eng::setLogSink([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { eng::setLogSink({}); }
  int countContaining(const std::string& text) const {
    int n = 0;
    for (const auto& line : lines)
      n += line.find(text) != std::string::npos;
    return n;
  }
};

// Mixer volumes (0..128) of the channels playing now.
std::multiset<int> playingChannelVolumes() {
  // A multiset keeps equal volumes apart, so comparing it also checks how many channels are
  // playing.
  std::multiset<int> volumes;
  // Passing -1 asks for the channel count without changing it; Mix_Volume below likewise only
  // reads when given -1.
  for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
    if (Mix_Playing(ch))
      volumes.insert(Mix_Volume(ch, -1));
  }
  return volumes;
}

int mixVolume(float unit) {
  // Rounds to the nearest mixer step: 0.3 * 128 = 38.4 gives 38, and 0.15 * 128 = 19.2 gives 19.
  return static_cast<int>(std::lround(unit * MIX_MAX_VOLUME));
}

class AudioEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = std::make_unique<test_support::TempDir>("audio");
    ASSERT_FALSE(tmp_->path().empty());
    dir_ = tmp_->folder();
    writeSineWav(dir_ / "tap button.wav", kWavSeconds, kToneHz);
    writeSineWav(dir_ / "chime.wav", kWavSeconds, 2 * kToneHz);
    // A header that promises more than it holds, and text posing as an MP3.
    writeBytes(dir_ / "damaged.wav", std::string("RIFF\xff\xff\x00\x00WAVEfmt \x10\x00", 18));
    writeBytes(dir_ / "damaged.mp3", std::string(4096, 'x'));
    haveMp3_ = encodeMp3(dir_ / "tap button.wav", dir_ / "tap button.mp3");
  }
  static void TearDownTestSuite() { tmp_.reset(); }

  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // already set under CTest; this covers direct runs
    // dir_ is static, so the lambda needs no capture.
    audio_.setPathResolver([](const std::string& name) { return (dir_ / name).string(); });
    ASSERT_TRUE(audio_.open());
  }

  static inline std::unique_ptr<test_support::TempDir> tmp_;
  static inline fs::path dir_;
  static inline bool haveMp3_ = false;
  eng::AudioEngine audio_;
};

TEST_F(AudioEngineTest, MusicPlaysReplacesAndStops) {
  ASSERT_TRUE(audio_.playBackgroundMusic("tap button.wav", true));
  EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(audio_.backgroundMusic(), "tap button.wav");
  EXPECT_TRUE(audio_.backgroundMusicLoops());

  // Starts the second track without stopping the first, to show that a new request replaces both
  // the name and the loop flag.
  ASSERT_TRUE(audio_.playBackgroundMusic("chime.wav", false));
  EXPECT_EQ(audio_.backgroundMusic(), "chime.wav");
  EXPECT_FALSE(audio_.backgroundMusicLoops());
  EXPECT_TRUE(audio_.isBackgroundMusicPlaying());

  audio_.stopBackgroundMusic();
  EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(audio_.backgroundMusic(), "");
}

TEST_F(AudioEngineTest, VolumesReadBackAndReachTheMixer) {
  constexpr float kGain = 0.5f;
  // Looping keeps this effect on its channel through all the cases below, and it is the only one
  // playing, so the volume set must hold exactly one value.
  ASSERT_GT(audio_.playEffect("tap button.wav", true, 1.0f, 0.0f, kGain), 0);
  ASSERT_TRUE(audio_.playBackgroundMusic("chime.wav", true));
  struct Case {
    float in, expected;
  };
  // Inputs above 1 and below 0 are clamped, and NaN counts as silence. For 1.7 the music reaches
  // 128 and the effect, at gain 0.5, reaches 64.
  const Case cases[] = {{0.3f, 0.3f},  {0.0f, 0.0f},
                        {1.0f, 1.0f},  {1.7f, 1.0f},
                        {-0.5f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume in " << c.in << ", expected " << c.expected);
    audio_.setBackgroundMusicVolume(c.in);
    audio_.setEffectsVolume(c.in);
    EXPECT_EQ(audio_.backgroundMusicVolume(), c.expected);
    EXPECT_EQ(audio_.effectsVolume(), c.expected);
    EXPECT_EQ(Mix_VolumeMusic(-1), mixVolume(c.expected));
    // The effect already playing follows the effects volume, times its own gain.
    EXPECT_EQ(playingChannelVolumes(), std::multiset<int>{mixVolume(c.expected * kGain)});
  }
}

TEST_F(AudioEngineTest, EffectsStartedAreRecordedWithTheirVolume) {
  audio_.setEffectsVolume(0.3f);
  const int tap = audio_.playEffect("tap button.wav");
  // Changing the volume between the two starts shows that each record keeps the volume in force
  // when its effect began: 0.3 for the tap, 0.6 for the chime.
  audio_.setEffectsVolume(0.6f);
  const int chime = audio_.playEffect("chime.wav", true, 1.0f, -1.0f, 0.5f);
  ASSERT_GT(tap, 0);
  ASSERT_GT(chime, 0);
  EXPECT_NE(tap, chime);
  // Only the looping chime is checked here, since the tap plays once and could already have ended.
  EXPECT_TRUE(audio_.isEffectPlaying(chime));

  const auto& started = audio_.startedEffects();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].id, tap);
  EXPECT_EQ(started[0].name, "tap button.wav");
  EXPECT_FALSE(started[0].loop);
  EXPECT_EQ(started[0].gain, 1.0f);
  EXPECT_EQ(started[0].effectsVolume, 0.3f);
  EXPECT_EQ(started[1].id, chime);
  EXPECT_EQ(started[1].name, "chime.wav");
  EXPECT_TRUE(started[1].loop);
  EXPECT_EQ(started[1].pan, -1.0f);
  EXPECT_EQ(started[1].gain, 0.5f);
  EXPECT_EQ(started[1].effectsVolume, 0.6f);

  audio_.clearStartedEffects();
  EXPECT_TRUE(audio_.startedEffects().empty());
}

TEST_F(AudioEngineTest, StopOneEffectOrAllOfThem) {
  ASSERT_TRUE(audio_.playBackgroundMusic("chime.wav", true));
  const int a = audio_.playEffect("tap button.wav", true);
  const int b = audio_.playEffect("chime.wav", true);
  const int c = audio_.playEffect("tap button.wav", true);
  // The music is playing too but isn't counted as an effect.
  ASSERT_EQ(audio_.playingEffectCount(), 3);

  audio_.stopEffect(b);
  EXPECT_FALSE(audio_.isEffectPlaying(b));
  EXPECT_TRUE(audio_.isEffectPlaying(a));
  EXPECT_TRUE(audio_.isEffectPlaying(c));

  // A new effect may take b's channel; b's stale id must not stop it. Nor do unknown ids.
  const int d = audio_.playEffect("chime.wav", true);
  // Covers a stopped id, two values outside the positive ids of started effects, and one not
  // handed out here. The count stays at three: a, c and d.
  for (int stale : {b, 0, -1, d + 1000})
    audio_.stopEffect(stale);
  EXPECT_EQ(audio_.playingEffectCount(), 3);
  EXPECT_TRUE(audio_.isEffectPlaying(d));

  audio_.stopAllEffects();
  EXPECT_EQ(audio_.playingEffectCount(), 0);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_TRUE(audio_.isBackgroundMusicPlaying()) << "stopping effects leaves the music alone";
}

TEST_F(AudioEngineTest, ManyEffectsAtOnceEachGetAChannel) {
  constexpr int kEffects = 40;  // more than the mixer starts with
  std::set<int> ids;
  for (int i = 0; i < kEffects; ++i)
    ids.insert(audio_.playEffect("tap button.wav", true));
  // Ids collected in a set prove uniqueness by its size. The set is ordered, so checking that the
  // first is above zero shows that none of the starts failed.
  EXPECT_EQ(ids.size(), static_cast<size_t>(kEffects));
  EXPECT_GT(*ids.begin(), 0);
  EXPECT_EQ(audio_.playingEffectCount(), kEffects);
}

TEST_F(AudioEngineTest, MissingOrDamagedFileFailsQuietlyAndLogsOnce) {
  for (const char* name : {"missing.mp3", "damaged.wav", "damaged.mp3"}) {
    SCOPED_TRACE(name);
    // A fresh capture per name, so that the count of one below belongs to this file alone.
    LogCapture log;
    // Gives the failing request a playing track to replace; without it, the check that music has
    // stopped would prove nothing.
    ASSERT_TRUE(audio_.playBackgroundMusic("chime.wav", true));
    EXPECT_FALSE(audio_.playBackgroundMusic(name, true));
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying()) << "a failed request still replaces the track";
    EXPECT_EQ(audio_.backgroundMusic(), "");
    EXPECT_FALSE(audio_.playBackgroundMusic(name, false));
    EXPECT_LE(audio_.playEffect(name), 0);
    EXPECT_LE(audio_.playEffect(name, true), 0);
    EXPECT_FALSE(audio_.preloadEffect(name));
    EXPECT_EQ(audio_.playingEffectCount(), 0);
    EXPECT_TRUE(audio_.startedEffects().empty());
    // Five failed requests, across music, effects and preloading, must share a single log line.
    EXPECT_EQ(log.countContaining(name), 1) << "log lines: " << log.lines.size();
  }
}

TEST_F(AudioEngineTest, Mp3PlaysAsMusicAndEffect) {
  if (!haveMp3_)
    GTEST_SKIP() << "lame is not installed; no MP3 fixture";
  ASSERT_TRUE(audio_.preloadEffect("tap button.mp3"));
  const int id = audio_.playEffect("tap button.mp3", true);
  EXPECT_GT(id, 0);
  EXPECT_TRUE(audio_.isEffectPlaying(id));
  EXPECT_TRUE(audio_.playBackgroundMusic("tap button.mp3", true));
  EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
}

// When a scene goes, the sounds nothing plays are freed; a playing one stays and plays on, and
// a freed one plays again when asked (decoded anew).
TEST_F(AudioEngineTest, IdleSoundsAreFreedAndPlayAgain) {
  const int looping = audio_.playEffect("tap button.wav", true);
  const int stopped = audio_.playEffect("chime.wav");
  ASSERT_GT(looping, 0);
  ASSERT_GT(stopped, 0);
  audio_.stopEffect(stopped);
  EXPECT_EQ(audio_.unloadIdleEffects(), 1u) << "the chime, which a channel still names";
  EXPECT_TRUE(audio_.isEffectPlaying(looping));
  EXPECT_EQ(audio_.unloadIdleEffects(), 0u);
  const int again = audio_.playEffect("chime.wav");
  EXPECT_GT(again, 0);
  EXPECT_TRUE(audio_.isEffectPlaying(again));
  EXPECT_EQ(audio_.playingEffectCount(), 2);
  audio_.stopAllEffects();
  EXPECT_EQ(audio_.unloadIdleEffects(), 2u);
}

TEST_F(AudioEngineTest, PauseAllAndResumeAll) {
  ASSERT_TRUE(audio_.playBackgroundMusic("chime.wav", true));
  ASSERT_GT(audio_.playEffect("tap button.wav", true), 0);
  audio_.pauseAll();
  EXPECT_TRUE(audio_.isPaused());
  EXPECT_EQ(Mix_PausedMusic(), 1);
  // A start while paused must still return a valid id, even though the effect waits for resumeAll.
  ASSERT_GT(audio_.playEffect("chime.wav", true), 0);
  EXPECT_EQ(Mix_Paused(-1), 2) << "an effect started while paused waits too";
  // Paused music still counts as playing, so a caller can't use this to detect a pause.
  EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
  audio_.resumeAll();
  EXPECT_FALSE(audio_.isPaused());
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_EQ(audio_.playingEffectCount(), 2);
}

TEST_F(AudioEngineTest, DefaultResolverTakesTheNameAsAPath) {
  // An empty resolver puts back the default, which the full path below relies on.
  audio_.setPathResolver({});
  EXPECT_GT(audio_.playEffect((dir_ / "tap button.wav").string(), true), 0);
  EXPECT_LE(audio_.playEffect("tap button.wav"), 0);  // not in the working directory
}

TEST_F(AudioEngineTest, SilentPlayerWithoutADeviceStillKeepsState) {
  {
    LogCapture log;
    eng::AudioEngine second;
    EXPECT_FALSE(second.open()) << "the device is already held by audio_";
    EXPECT_EQ(log.countContaining("running silent"), 1);
  }
  // Releases the device, so the failure to open further down comes from the driver name and not
  // from a device already in use.
  audio_.close();

  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the pointer returned by getenv.
  const std::string saved = driver ? driver : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  eng::AudioEngine silent;
  silent.setPathResolver([](const std::string& name) { return (dir_ / name).string(); });
  LogCapture log;
  EXPECT_FALSE(silent.open());
  // Restored straight after the attempt, because the environment is shared by the whole process
  // and later tests open the real dummy driver.
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_EQ(log.countContaining("running silent"), 1);
  EXPECT_FALSE(silent.isOpen());

  silent.setBackgroundMusicVolume(0.3f);
  silent.setEffectsVolume(0.5f);
  EXPECT_EQ(silent.backgroundMusicVolume(), 0.3f);
  EXPECT_EQ(silent.effectsVolume(), 0.5f);

  EXPECT_TRUE(silent.playBackgroundMusic("chime.wav", true));
  EXPECT_TRUE(silent.isBackgroundMusicPlaying());
  EXPECT_EQ(silent.backgroundMusic(), "chime.wav");

  const int id = silent.playEffect("tap button.wav", false, 1.0f, 0.0f, 0.8f);
  // Without a device the effect still gets an id and a record with its volumes, but it occupies no
  // channel, so the playing count below is zero.
  EXPECT_GT(id, 0);
  ASSERT_EQ(silent.startedEffects().size(), 1u);
  EXPECT_EQ(silent.startedEffects()[0].gain, 0.8f);
  EXPECT_EQ(silent.startedEffects()[0].effectsVolume, 0.5f);
  EXPECT_EQ(silent.playingEffectCount(), 0);
  // These calls have no checks after them; they show that each control can be used with no device
  // open.
  silent.stopEffect(id);
  silent.stopAllEffects();
  silent.pauseAll();
  silent.resumeAll();

  EXPECT_LE(silent.playEffect("missing.mp3"), 0);
  EXPECT_LE(silent.playEffect("missing.mp3"), 0);
  EXPECT_FALSE(silent.playBackgroundMusic("missing.mp3"));
  EXPECT_FALSE(silent.isBackgroundMusicPlaying());
  // Two effect requests and one music request for the same missing file log one line between them,
  // as with a device.
  EXPECT_EQ(log.countContaining("missing.mp3"), 1);
  // Still just the tap from above: failed starts add no record.
  EXPECT_EQ(silent.startedEffects().size(), 1u);
}

}  // namespace

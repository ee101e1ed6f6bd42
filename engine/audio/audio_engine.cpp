/*
 * Plays music and effects through SDL2_mixer, or keeps the same bookkeeping without a device.
 * open() claims the process-wide mixer and close() gives it back; in between, an effect goes from
 * name to path to cached chunk, then to a free channel that receives its id, volume and panning
 * before it starts. Entry i of channels_ describes mixer channel i, and the vector is empty while
 * silent, so loops over it then do nothing. Music bypasses the channels and holds one loaded track
 * at a time.
 */
#include "engine/audio/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr const char* kLogTag = "audio";

constexpr int kFrequencyHz = 44100;
constexpr int kOutputChannels = 2;  // stereo, so panning works
constexpr int kChunkSizeFrames = 1024;
constexpr int kInitialMixChannels = 16;
constexpr int kMaxMixChannels = 256;
constexpr int kFullPan = 255;  // Mix_SetPanning's full loudness on one side

// Only one player may own SDL2_mixer's global device at a time.
AudioEngine* gDeviceOwner = nullptr;

// NaN needs its own test because every comparison with it is false, so std::clamp would pass it
// through.
float clampUnit(float value) {
  if (std::isnan(value))
    return 0.0f;
  return std::clamp(value, 0.0f, 1.0f);
}

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
int toMixVolume(float unit) {
  return static_cast<int>(std::lround(clampUnit(unit) * MIX_MAX_VOLUME));
}

bool fileExists(const std::string& path) {
  // With an error_code the query reports a bad or unreadable path as false instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() {
  close();
}

bool AudioEngine::open() {
  if (open_)
    return true;
  if (gDeviceOwner != nullptr) {
    logLine(kLogTag, "audio device already owned by another player; running silent");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logf(kLogTag, "no audio device (%s); running silent", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(kFrequencyHz, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSizeFrames) != 0) {
    logf(kLogTag, "no audio device (%s); running silent", Mix_GetError());
    // Balances the successful SDL_InitSubSystem above, since SDL counts the initialisations of a
    // subsystem.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Decoders load lazily anyway; asking here only tells us early that MP3 is missing.
  const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
  const int got = Mix_Init(wanted);
  if ((got & MIX_INIT_MP3) == 0) {
    logf(kLogTag, "MP3 decoding unavailable (%s)", Mix_GetError());
  }
  gDeviceOwner = this;
  open_ = true;
  // Sized by what the mixer actually allocated, so an index into channels_ is also a valid mixer
  // channel.
  channels_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialMixChannels)), {});
  // Volumes set while the player was silent reach the device only here.
  Mix_VolumeMusic(toMixVolume(musicVolume_));
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
    applyChannelVolume(ch);
  paused_ = false;
  return true;
}

void AudioEngine::close() {
  if (!open_) {
    musicStarted_ = false;
    return;
  }
  // Playback stops before the sounds are freed, and both are freed before Mix_CloseAudio ends the
  // device they were decoded for.
  Mix_HaltChannel(-1);
  if (music_ != nullptr) {
    Mix_FreeMusic(music_);  // halts it first
    music_ = nullptr;
  }
  for (auto& [name, chunk] : chunks_)
    Mix_FreeChunk(chunk);
  chunks_.clear();
  channels_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gDeviceOwner = nullptr;
  open_ = false;
  paused_ = false;
  musicStarted_ = false;
  musicName_.clear();
}

void AudioEngine::setPathResolver(PathResolver resolver) {
  resolver_ = std::move(resolver);
}

std::string AudioEngine::resolve(const std::string& name) const {
  return resolver_ ? resolver_(name) : name;
}

void AudioEngine::logFailureOnce(const std::string& name, const std::string& what) {
  // Music and effects share this set, so a name that failed as one is not logged again when it
  // fails as the other.
  if (loggedNames_.insert(name).second) {
    logf(kLogTag, "cannot play \"%s\": %s", name.c_str(), what.c_str());
  }
}

// ---- background music ----

bool AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
  // Stopping first means each failure return below leaves no track and an empty musicName_.
  stopBackgroundMusic();
  const std::string path = resolve(name);
  if (!fileExists(path)) {
    logFailureOnce(name, "no file at \"" + path + "\"");
    return false;
  }
  if (open_) {
    music_ = Mix_LoadMUS(path.c_str());
    if (music_ == nullptr) {
      logFailureOnce(name, std::string(Mix_GetError()) + " (\"" + path + "\")");
      return false;
    }
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    // Mix_PlayMusic takes the number of plays, while Mix_PlayChannel takes extra repeats; hence 1
    // here but 0 in playEffect for a single run.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
      logFailureOnce(name, Mix_GetError());
      Mix_FreeMusic(music_);
      music_ = nullptr;
      return false;
    }
    // A track started during a pause waits for resumeAll like everything else.
    if (paused_)
      Mix_PauseMusic();
  }
  musicName_ = name;
  musicLoop_ = loop;
  musicStarted_ = true;
  return true;
}

void AudioEngine::stopBackgroundMusic() {
  if (music_ != nullptr) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  musicStarted_ = false;
  musicName_.clear();
  musicLoop_ = false;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  if (!open_)
    return musicStarted_;
  // Mix_PlayingMusic ignores pausing and drops to 0 when an unlooped track ends; musicName_ still
  // holds the name then.
  return music_ != nullptr && Mix_PlayingMusic() != 0;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  if (std::isnan(volume))
    logLine(kLogTag, "music volume NaN treated as 0");
  musicVolume_ = clampUnit(volume);
  if (open_)
    Mix_VolumeMusic(toMixVolume(musicVolume_));
}

// ---- effects ----

Mix_Chunk* AudioEngine::chunkFor(const std::string& name) {
  if (auto it = chunks_.find(name); it != chunks_.end())
    return it->second;
  const std::string path = resolve(name);
  if (!fileExists(path)) {
    logFailureOnce(name, "no file at \"" + path + "\"");
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk == nullptr) {
    // Not cached as a failure: a file that appears later (or is repaired) then just works.
    logFailureOnce(name, std::string(Mix_GetError()) + " (\"" + path + "\")");
    return nullptr;
  }
  chunks_.emplace(name, chunk);
  return chunk;
}

bool AudioEngine::preloadEffect(const std::string& name) {
  if (!open_) {
    const std::string path = resolve(name);
    if (fileExists(path))
      return true;
    logFailureOnce(name, "no file at \"" + path + "\"");
    return false;
  }
  return chunkFor(name) != nullptr;
}

void AudioEngine::unloadEffect(const std::string& name) {
  auto it = chunks_.find(name);
  if (it == chunks_.end())
    return;
  // The chunk must not be in use when it is freed. Mix_GetChunk also reports a channel's last
  // chunk after it has finished, and halting such an idle channel changes nothing.
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
    if (Mix_GetChunk(ch) == it->second)
      Mix_HaltChannel(ch);
  }
  Mix_FreeChunk(it->second);
  chunks_.erase(it);
}

int AudioEngine::freeChannel() {
  const int count = static_cast<int>(channels_.size());
  for (int ch = 0; ch < count; ++ch) {
    if (Mix_Playing(ch) == 0)
      return ch;
  }
  if (count >= kMaxMixChannels)
    return -1;
  // Doubles the channels, 16 to 32 and so on up to 256. With 16 busy, the new ones are 16 to 31
  // and 16 is returned.
  const int grown = Mix_AllocateChannels(std::min(count * 2, kMaxMixChannels));
  channels_.resize(static_cast<std::size_t>(grown));
  for (int ch = count; ch < grown; ++ch)
    applyChannelVolume(ch);
  return grown > count ? count : -1;
}

void AudioEngine::applyChannelVolume(int channel) {
  // Effects volume 0.5 with gain 0.5 gives 0.25, a mixer volume of 32.
  Mix_Volume(channel, toMixVolume(effectsVolume_ * channels_[channel].gain));
}

int AudioEngine::nextEffectId() {
  // Wraps to 1 so that ids stay positive: 0 marks an unused channel and -1 a failed start.
  lastEffectId_ = lastEffectId_ == INT_MAX ? 1 : lastEffectId_ + 1;
  return lastEffectId_;
}

void AudioEngine::record(int id, const std::string& name, bool loop, float pitch, float pan,
                         float gain) {
  if (started_.size() >= kStartedEffectsHistory)
    started_.pop_front();
  started_.push_back({id, name, loop, pitch, pan, gain, effectsVolume_});
}

int AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan,
                            float gain) {
  gain = clampUnit(gain);
  pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
  if (pitch != 1.0f && !pitchWarned_) {
    pitchWarned_ = true;
    logLine(kLogTag, "pitch is not supported; effects play at normal speed");
  }
  if (!open_) {
    if (!preloadEffect(name))
      return -1;
    const int id = nextEffectId();
    record(id, name, loop, pitch, pan, gain);
    return id;
  }
  Mix_Chunk* chunk = chunkFor(name);
  if (chunk == nullptr)
    return -1;
  const int channel = freeChannel();
  if (channel < 0) {
    logf(kLogTag, "cannot play \"%s\": all %d channels busy", name.c_str(), kMaxMixChannels);
    return -1;
  }
  const int id = nextEffectId();
  // The slot is filled before playback because applyChannelVolume reads the gain from it, and the
  // sound then starts at its proper loudness. This also replaces the id of the effect that last
  // used the channel.
  channels_[channel] = {id, gain};
  applyChannelVolume(channel);
  // Equal loudness at the centre; the far side fades out linearly towards the pan's end.
  const auto left = static_cast<Uint8>(std::lround(kFullPan * std::min(1.0f, 1.0f - pan)));
  const auto right = static_cast<Uint8>(std::lround(kFullPan * std::min(1.0f, 1.0f + pan)));
  Mix_SetPanning(channel, left, right);  // (255, 255) removes the effect from the channel
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    logf(kLogTag, "cannot play \"%s\": %s", name.c_str(), Mix_GetError());
    channels_[channel] = {};
    return -1;
  }
  if (paused_)
    Mix_Pause(channel);
  record(id, name, loop, pitch, pan, gain);
  return id;
}

void AudioEngine::stopEffect(int id) {
  if (id <= 0)
    return;
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
    // An id stays in its slot after the effect ends, until the channel is reused, so a match may
    // already be silent.
    if (channels_[ch].id == id) {
      Mix_HaltChannel(ch);
      return;
    }
  }
}

void AudioEngine::stopAllEffects() {
  if (open_)
    Mix_HaltChannel(-1);
}

bool AudioEngine::isEffectPlaying(int id) const {
  if (id <= 0)
    return false;
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
    if (channels_[ch].id == id)
      return Mix_Playing(ch) != 0;
  }
  return false;
}

int AudioEngine::playingEffectCount() const {
  return open_ ? Mix_Playing(-1) : 0;
}

void AudioEngine::setEffectsVolume(float volume) {
  if (std::isnan(volume))
    logLine(kLogTag, "effects volume NaN treated as 0");
  effectsVolume_ = clampUnit(volume);
  // Each channel's stored gain is multiplied in again, so playing effects keep their relative
  // loudness.
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
    applyChannelVolume(ch);
}

// ---- lifecycle ----

void AudioEngine::pauseAll() {
  // Set even without a device so isPaused() answers alike; a successful open() clears it.
  paused_ = true;
  if (!open_)
    return;
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void AudioEngine::resumeAll() {
  paused_ = false;
  if (!open_)
    return;
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

}  // namespace eng

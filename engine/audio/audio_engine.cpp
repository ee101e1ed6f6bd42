#include "engine/audio/audio_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr const char* kLogTag = "audio";

constexpr int kInitialMixChannels = 16;
constexpr int kMaxMixChannels = 256;

// Only one player may own the process-wide device at a time.
AudioEngine* gDeviceOwner = nullptr;

// NaN needs its own test because every comparison with it is false, so std::clamp would pass it
// through.
float clampUnit(float value) {
  if (std::isnan(value))
    return 0.0f;
  return std::clamp(value, 0.0f, 1.0f);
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
  auto device = createAudioDevice();
  std::string why;
  if (!device->open(&why)) {
    logf(kLogTag, "no audio device (%s); running silent", why.c_str());
    return false;
  }
  device_ = std::move(device);
  gDeviceOwner = this;
  open_ = true;
  channels_.assign(static_cast<std::size_t>(device_->allocateChannels(kInitialMixChannels)), {});
  device_->setMusicVolume(musicVolume_);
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
  device_->halt(-1);
  device_->freeMusic();
  musicLoaded_ = false;
  for (auto& [name, chunk] : chunks_)
    device_->freeSound(chunk);
  chunks_.clear();
  channels_.clear();
  device_->close();
  device_.reset();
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
  stopBackgroundMusic();
  const std::string path = resolve(name);
  if (!fileExists(path)) {
    logFailureOnce(name, "no file at \"" + path + "\"");
    return false;
  }
  if (open_) {
    std::string why;
    if (!device_->loadMusic(path, &why)) {
      logFailureOnce(name, why);
      return false;
    }
    musicLoaded_ = true;
    device_->setMusicVolume(musicVolume_);
    if (!device_->playMusic(loop, &why)) {
      logFailureOnce(name, why);
      device_->freeMusic();
      musicLoaded_ = false;
      return false;
    }
    if (paused_)
      device_->pauseMusic();
  }
  musicName_ = name;
  musicLoop_ = loop;
  musicStarted_ = true;
  return true;
}

void AudioEngine::stopBackgroundMusic() {
  if (musicLoaded_)
    device_->freeMusic();
  musicLoaded_ = false;
  musicStarted_ = false;
  musicName_.clear();
  musicLoop_ = false;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  if (!open_)
    return musicStarted_;
  return musicLoaded_ && device_->musicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  if (std::isnan(volume))
    logLine(kLogTag, "music volume NaN treated as 0");
  musicVolume_ = clampUnit(volume);
  if (open_)
    device_->setMusicVolume(musicVolume_);
}

// ---- effects ----

AudioDevice::Sound AudioEngine::chunkFor(const std::string& name) {
  if (auto it = chunks_.find(name); it != chunks_.end())
    return it->second;
  const std::string path = resolve(name);
  if (!fileExists(path)) {
    logFailureOnce(name, "no file at \"" + path + "\"");
    return nullptr;
  }
  std::string why;
  AudioDevice::Sound chunk = device_->loadSound(path, &why);
  if (chunk == nullptr) {
    // Not cached as a failure: a file that appears later (or is repaired) then just works.
    logFailureOnce(name, why);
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
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
    if (device_->soundOn(ch) == it->second)
      device_->halt(ch);
  }
  device_->freeSound(it->second);
  chunks_.erase(it);
}

std::size_t AudioEngine::unloadIdleEffects() {
  if (!device_)
    return 0;
  std::size_t freed = 0;
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    // A channel keeps the last sound it played after it ends: only a playing one counts.
    bool playing = false;
    for (int ch = 0; ch < static_cast<int>(channels_.size()) && !playing; ++ch)
      playing = device_->playing(ch) && device_->soundOn(ch) == it->second;
    if (playing) {
      ++it;
      continue;
    }
    device_->freeSound(it->second);
    it = chunks_.erase(it);
    ++freed;
  }
  return freed;
}

int AudioEngine::freeChannel() {
  const int count = static_cast<int>(channels_.size());
  for (int ch = 0; ch < count; ++ch) {
    if (!device_->playing(ch))
      return ch;
  }
  if (count >= kMaxMixChannels)
    return -1;
  const int grown = device_->allocateChannels(std::min(count * 2, kMaxMixChannels));
  channels_.resize(static_cast<std::size_t>(grown));
  for (int ch = count; ch < grown; ++ch)
    applyChannelVolume(ch);
  return grown > count ? count : -1;
}

void AudioEngine::applyChannelVolume(int channel) {
  device_->setVolume(channel, clampUnit(effectsVolume_ * channels_[channel].gain));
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
  AudioDevice::Sound chunk = chunkFor(name);
  if (chunk == nullptr)
    return -1;
  const int channel = freeChannel();
  if (channel < 0) {
    logf(kLogTag, "cannot play \"%s\": all %d channels busy", name.c_str(), kMaxMixChannels);
    return -1;
  }
  const int id = nextEffectId();
  channels_[channel] = {id, gain};
  applyChannelVolume(channel);
  device_->setPan(channel, pan);
  std::string why;
  if (!device_->play(channel, chunk, loop, &why)) {
    logf(kLogTag, "cannot play \"%s\": %s", name.c_str(), why.c_str());
    channels_[channel] = {};
    return -1;
  }
  if (paused_)
    device_->pause(channel);
  record(id, name, loop, pitch, pan, gain);
  return id;
}

void AudioEngine::stopEffect(int id) {
  if (id <= 0)
    return;
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
    if (channels_[ch].id == id) {
      device_->halt(ch);
      return;
    }
  }
}

void AudioEngine::stopAllEffects() {
  if (open_)
    device_->halt(-1);
}

bool AudioEngine::isEffectPlaying(int id) const {
  if (id <= 0)
    return false;
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
    if (channels_[ch].id == id)
      return device_->playing(ch);
  }
  return false;
}

int AudioEngine::playingEffectCount() const {
  return open_ ? device_->playingCount() : 0;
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
  paused_ = true;
  if (!open_)
    return;
  device_->pause(-1);
  device_->pauseMusic();
}

void AudioEngine::resumeAll() {
  paused_ = false;
  if (!open_)
    return;
  device_->resume(-1);
  device_->resumeMusic();
}

}  // namespace eng

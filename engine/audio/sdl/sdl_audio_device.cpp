// The desktop's audio device: SDL2_mixer (process-wide, so one device at a time).

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace eng {
namespace {

constexpr const char* kLogTag = "audio";
constexpr int kFrequencyHz = 44100;
constexpr int kOutputChannels = 2;  // stereo, so panning works
constexpr int kChunkSizeFrames = 1024;
constexpr int kFullPan = 255;  // Mix_SetPanning's full loudness on one side

int toMixVolume(float unit) {
  return static_cast<int>(std::lround(std::clamp(unit, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class SdlAudioDevice final : public AudioDevice {
 public:
  ~SdlAudioDevice() override { close(); }

  bool open(std::string* error) override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    if (Mix_OpenAudio(kFrequencyHz, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSizeFrames) != 0) {
      *error = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // Decoders load lazily anyway; asking here only tells us early that MP3 is missing.
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(wanted) & MIX_INIT_MP3) == 0)
      logf(kLogTag, "MP3 decoding unavailable (%s)", Mix_GetError());
    open_ = true;
    return true;
  }

  void close() override {
    if (!open_)
      return;
    Mix_HaltChannel(-1);
    freeMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
  }

  bool loadMusic(const std::string& path, std::string* error) override {
    freeMusic();
    music_ = Mix_LoadMUS(path.c_str());
    if (music_ == nullptr)
      *error = std::string(Mix_GetError()) + " (\"" + path + "\")";
    return music_ != nullptr;
  }
  bool playMusic(bool loop, std::string* error) override {
    if (Mix_PlayMusic(music_, loop ? -1 : 1) == 0)
      return true;
    *error = Mix_GetError();
    return false;
  }
  void freeMusic() override {
    if (music_ != nullptr)
      Mix_FreeMusic(music_);  // halts it first
    music_ = nullptr;
  }
  bool musicPlaying() const override { return music_ != nullptr && Mix_PlayingMusic() != 0; }
  void setMusicVolume(float volume) override { Mix_VolumeMusic(toMixVolume(volume)); }
  void pauseMusic() override { Mix_PauseMusic(); }
  void resumeMusic() override { Mix_ResumeMusic(); }

  Sound loadSound(const std::string& path, std::string* error) override {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr)
      *error = std::string(Mix_GetError()) + " (\"" + path + "\")";
    return chunk;
  }
  void freeSound(Sound sound) override { Mix_FreeChunk(static_cast<Mix_Chunk*>(sound)); }
  int allocateChannels(int count) override { return Mix_AllocateChannels(count); }
  bool play(int channel, Sound sound, bool loop, std::string* error) override {
    if (Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(sound), loop ? -1 : 0) >= 0)
      return true;
    *error = Mix_GetError();
    return false;
  }
  bool playing(int channel) const override { return Mix_Playing(channel) != 0; }
  int playingCount() const override { return Mix_Playing(-1); }
  Sound soundOn(int channel) const override { return Mix_GetChunk(channel); }
  void halt(int channel) override { Mix_HaltChannel(channel); }
  void pause(int channel) override { Mix_Pause(channel); }
  void resume(int channel) override { Mix_Resume(channel); }
  void setVolume(int channel, float volume) override { Mix_Volume(channel, toMixVolume(volume)); }
  void setPan(int channel, float pan) override {
    // The far side fades out linearly towards the pan's end; (255, 255) removes the effect.
    const auto left = static_cast<Uint8>(std::lround(kFullPan * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(kFullPan * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
  }

 private:
  bool open_ = false;
  Mix_Music* music_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> createAudioDevice() {
  return std::make_unique<SdlAudioDevice>();
}

}  // namespace eng

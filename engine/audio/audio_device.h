#pragma once
// What the audio player asks of the sound hardware: one music stream and a set of mixing
// channels that each play one decoded sound, with volume and pan. The player keeps every
// rule (ids, volumes, pause, silent running); a device only plays. The build picks one
// device: SDL2_mixer on the desktop (sdl/), Web Audio in the browser (web/).

#include <memory>
#include <string>

namespace eng {

class AudioDevice {
 public:
  // A decoded (or decoding) sound; owned by the device, freed through freeSound.
  using Sound = void*;

  virtual ~AudioDevice() = default;

  // False with a reason: no device; the player runs silent.
  virtual bool open(std::string* error) = 0;
  virtual void close() = 0;

  // The music stream: one track at a time. load replaces the one before.
  virtual bool loadMusic(const std::string& path, std::string* error) = 0;
  virtual bool playMusic(bool loop, std::string* error) = 0;
  virtual void freeMusic() = 0;
  virtual bool musicPlaying() const = 0;
  virtual void setMusicVolume(float volume) = 0;  // 0..1
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;

  // Sounds and channels. A channel number -1 means every channel.
  virtual Sound loadSound(const std::string& path, std::string* error) = 0;
  virtual void freeSound(Sound sound) = 0;
  // Grows (or shrinks) the set of channels; returns how many there are now.
  virtual int allocateChannels(int count) = 0;
  virtual bool play(int channel, Sound sound, bool loop, std::string* error) = 0;
  virtual bool playing(int channel) const = 0;  // -1: whether any channel plays
  virtual int playingCount() const = 0;
  virtual Sound soundOn(int channel) const = 0;  // the sound a channel plays, or null
  virtual void halt(int channel) = 0;
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  virtual void setVolume(int channel, float volume) = 0;  // 0..1
  // -1 (left) .. 1 (right); equal loudness at the centre.
  virtual void setPan(int channel, float pan) = 0;
};

// The build's device.
std::unique_ptr<AudioDevice> createAudioDevice();

}  // namespace eng

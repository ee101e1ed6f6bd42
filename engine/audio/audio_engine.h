#pragma once
// The engine's audio player: one background-music track and any number of short sound
// effects, each by file name, on the build's audio device (SDL2_mixer on the desktop, Web Audio
// in the browser: audio_device.h). Main thread only; no callback runs on the audio thread.
//
// With SDL_AUDIODRIVER=dummy it runs headless. When no device can be opened (or open() was never
// called) it works as a silent player: every call succeeds or fails as it would with sound, and
// all state (volumes, track, effects started) is still kept and readable, so game rules and
// tests behave the same with or without a sound card. A silent player can only check that a
// file exists, not that it decodes.
//
// Pitch: the devices do not change the speed of a playing sound, so a pitch other than 1 is
// recorded but played at normal speed (logged once per player).
//
// The device is process-wide: only one AudioEngine can hold it at a time; a second one that
// calls open() stays silent.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_device.h"

namespace eng {

// One call of playEffect that started an effect, as the player saw it.
struct StartedEffect {
  int id = 0;
  std::string name;
  bool loop = false;
  float pitch = 1.0f;
  float pan = 0.0f;
  float gain = 1.0f;
  float effectsVolume = 0.0f;  // the effects volume at the moment it started
};

class AudioEngine {
 public:
  using PathResolver = std::function<std::string(const std::string& name)>;

  // At most this many starts are remembered (oldest dropped first) so a long run stays small.
  static constexpr std::size_t kStartedEffectsHistory = 4096;

  AudioEngine();
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Opens the audio device and the decoders. False (one log line) means the player runs silent.
  bool open();
  // Stops everything, frees decoded sounds and releases the device; the player is silent after.
  void close();
  // True while a real device is open.
  bool isOpen() const { return open_; }

  // Maps a sound's file name ("tap button.mp3") to the path to load; default: the name itself.
  // An empty function restores the default. Cached sounds keep the path they were loaded from.
  void setPathResolver(PathResolver resolver);

  // Replaces the current track with `name` (restarting it if it is the same one). False, with a
  // log line once per name, if the file is missing or cannot be decoded; then nothing plays.
  bool playBackgroundMusic(const std::string& name, bool loop = true);
  void stopBackgroundMusic();
  // True from a successful start until stop or until a track without loop ends (a silent player
  // cannot tell, so its track plays until stopped); paused counts as playing.
  bool isBackgroundMusicPlaying() const;
  // Name of the current track, empty when none was started or it was stopped.
  const std::string& backgroundMusic() const { return musicName_; }
  bool backgroundMusicLoops() const { return musicLoop_; }
  // Volume 0..1 (out-of-range values are clamped, NaN counts as 0).
  void setBackgroundMusicVolume(float volume);
  float backgroundMusicVolume() const { return musicVolume_; }

  // Starts an effect; returns its id (> 0), or -1 if the sound is missing, cannot be decoded or
  // no channel is free. Pan -1 (left) .. 1 (right); loudness = effects volume * gain (0..1).
  int playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f);
  // Stops the effect with this id if it still plays; an old or unknown id does nothing.
  void stopEffect(int id);
  void stopAllEffects();
  bool isEffectPlaying(int id) const;
  // Number of effects playing now (paused ones included).
  int playingEffectCount() const;
  // Decodes a sound into the cache ahead of its first use; false as playEffect would fail.
  bool preloadEffect(const std::string& name);
  // Stops the effects that use the sound and frees its decoded data.
  void unloadEffect(const std::string& name);
  // Frees the decoded data of every sound no effect is playing; returns how many went. The
  // next play decodes its file again.
  std::size_t unloadIdleEffects();
  // Volume 0..1 for all effects, the playing ones included.
  void setEffectsVolume(float volume);
  float effectsVolume() const { return effectsVolume_; }

  // Pauses / resumes the track and every effect (for the host's lifecycle).
  void pauseAll();
  void resumeAll();
  bool isPaused() const { return paused_; }

  // Effects started since the last clear, oldest first.
  const std::deque<StartedEffect>& startedEffects() const { return started_; }
  void clearStartedEffects() { started_.clear(); }

 private:
  struct Channel {
    int id = 0;  // effect on this channel, 0 when none was started there
    float gain = 1.0f;
  };

  std::string resolve(const std::string& name) const;
  // Logs `what` for `name` unless a line for this name was already written.
  void logFailureOnce(const std::string& name, const std::string& what);
  // The decoded sound, loading it on first use; null on failure (logged).
  AudioDevice::Sound chunkFor(const std::string& name);
  // A channel no effect is playing on, allocating more when all are busy; -1 if none.
  int freeChannel();
  void applyChannelVolume(int channel);
  int nextEffectId();
  void record(int id, const std::string& name, bool loop, float pitch, float pan, float gain);

  std::unique_ptr<AudioDevice> device_;  // while open
  bool open_ = false;
  bool paused_ = false;
  bool pitchWarned_ = false;
  PathResolver resolver_;
  std::unordered_set<std::string> loggedNames_;

  std::string musicName_;
  bool musicLoop_ = false;
  bool musicStarted_ = false;  // silent player: stands in for the device's own playing state
  bool musicLoaded_ = false;
  float musicVolume_ = 1.0f;

  float effectsVolume_ = 1.0f;
  std::unordered_map<std::string, AudioDevice::Sound> chunks_;
  std::vector<Channel> channels_;
  int lastEffectId_ = 0;
  std::deque<StartedEffect> started_;
};

}  // namespace eng

// The browser's audio device: Web Audio for effects (each channel a buffer source through a
// gain and a stereo panner), an audio element for the music track (it streams; a decoded
// track would be tens of megabytes). Browsers let sound start only after the player touched
// the page: the context is resumed, and music asked to play, at the first touch or key.
// Sounds decode in the background; a channel started before its sound is decoded starts
// playing once it is, unless it was halted meanwhile, and counts as playing until then.

#include <emscripten.h>

#include <string>

#include "engine/audio/audio_device.h"

namespace {

// clang-format off
EM_JS(int, glimmora_audio_open, (), {
  const AudioContextClass = globalThis.AudioContext || globalThis.webkitAudioContext;
  if (!AudioContextClass) return 0;
  // The page may have made the context already (making one takes long the first time).
  const start = Module.glimmoraStart || {};
  const ctx = start.audio && start.audio.state !== "closed" ? start.audio : new AudioContextClass();
  start.audio = null;
  const a = Module.glimmoraAudio = {
    ctx, sounds: new Map(), nextSound: 1, channels: [],
    music: null, musicWanted: false, musicPaused: false, unlocked: false,
  };
  a.unlock = () => {
    if (a.ctx.state === "suspended" && !a.paused) a.ctx.resume();
    if (a.music && a.musicWanted && !a.musicPaused) a.music.play().catch(() => {});
  };
  a.onGesture = () => { a.unlocked = true; a.unlock(); };
  for (const type of ["pointerdown", "touchend", "keydown"])
    document.addEventListener(type, a.onGesture, {capture: true});
  return 1;
});

EM_JS(void, glimmora_audio_close, (), {
  const a = Module.glimmoraAudio;
  if (!a) return;
  for (const type of ["pointerdown", "touchend", "keydown"])
    document.removeEventListener(type, a.onGesture, {capture: true});
  for (const c of a.channels) if (c && c.source) try { c.source.stop(); } catch (e) {}
  if (a.music) { a.music.pause(); URL.revokeObjectURL(a.music.src); }
  a.ctx.close();
  Module.glimmoraAudio = null;
});


EM_JS(int, glimmora_music_load, (const char* path), {
  const a = Module.glimmoraAudio;
  let bytes;
  try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
  if (a.music) { a.music.pause(); URL.revokeObjectURL(a.music.src); }
  a.music = new Audio(URL.createObjectURL(new Blob([bytes], {type: "audio/mpeg"})));
  a.music.volume = a.musicVolume === undefined ? 1 : a.musicVolume;
  a.musicWanted = false;
  return 1;
});

EM_JS(void, glimmora_music_play, (int loop), {
  const a = Module.glimmoraAudio;
  if (!a.music) return;
  a.music.loop = !!loop;
  a.music.currentTime = 0;
  a.musicWanted = true;
  a.musicEnded = false;
  a.music.onended = () => { if (!a.music.loop) a.musicEnded = true; };
  if (!a.musicPaused) a.music.play().catch(() => {});  // before the first touch: at it
});

EM_JS(void, glimmora_music_free, (), {
  const a = Module.glimmoraAudio;
  if (!a.music) return;
  a.music.pause();
  URL.revokeObjectURL(a.music.src);
  a.music = null;
  a.musicWanted = false;
});

EM_JS(int, glimmora_music_playing, (), {
  const a = Module.glimmoraAudio;
  return a.music && a.musicWanted && !a.musicEnded ? 1 : 0;
});

EM_JS(void, glimmora_music_volume, (float volume), {
  const a = Module.glimmoraAudio;
  a.musicVolume = volume;
  if (a.music) a.music.volume = volume;
});

EM_JS(void, glimmora_music_pause, (int paused), {
  const a = Module.glimmoraAudio;
  a.musicPaused = !!paused;
  if (!a.music || !a.musicWanted) return;
  if (paused) a.music.pause(); else if (a.unlocked) a.music.play().catch(() => {});
});

EM_JS(int, glimmora_sound_load, (const char* path), {
  const a = Module.glimmoraAudio;
  let bytes;
  try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
  const id = a.nextSound++;
  const sound = {buffer: null, failed: false};
  a.sounds.set(id, sound);
  a.ctx.decodeAudioData(bytes.slice().buffer).then(buffer => {
    sound.buffer = buffer;
    for (let ch = 0; ch < a.channels.length; ++ch) {
      const c = a.channels[ch];
      if (c && c.sound === id && c.waiting) Module.glimmoraAudioStart(a, ch);
    }
  }, () => { sound.failed = true; });
  return id;
});

EM_JS(void, glimmora_sound_free, (int id), {
  Module.glimmoraAudio.sounds.delete(id);
});

EM_JS(void, glimmora_channel_play, (int ch, int sound, int loop), {
  const a = Module.glimmoraAudio;
  if (!Module.glimmoraAudioStart) Module.glimmoraAudioStart = (a, ch) => {
    const c = a.channels[ch];
    const s = a.sounds.get(c.sound);
    c.waiting = false;
    if (!s || !s.buffer) { c.active = false; return; }
    const source = a.ctx.createBufferSource();
    source.buffer = s.buffer;
    source.loop = c.loop;
    source.connect(c.gain);
    source.onended = () => { if (c.source === source) { c.active = false; c.source = null; } };
    c.source = source;
    source.start();
  };
  let c = a.channels[ch];
  if (!c) {
    c = a.channels[ch] = {gain: a.ctx.createGain(), panner: a.ctx.createStereoPanner()};
    c.gain.connect(c.panner);
    c.panner.connect(a.ctx.destination);
    c.gain.gain.value = c.volume === undefined ? 1 : c.volume;
  }
  if (c.source) { try { c.source.stop(); } catch (e) {} c.source = null; }
  c.sound = sound;
  c.loop = !!loop;
  c.active = true;
  c.waiting = true;
  const s = a.sounds.get(sound);
  if (s && s.failed) { c.active = false; return; }
  if (s && s.buffer) Module.glimmoraAudioStart(a, ch);
});

EM_JS(int, glimmora_channel_state, (int ch), {
  // 0 idle, else the sound it plays.
  const c = Module.glimmoraAudio.channels[ch];
  return c && c.active ? c.sound : 0;
});

EM_JS(void, glimmora_channel_halt, (int ch), {
  const c = Module.glimmoraAudio.channels[ch];
  if (!c) return;
  c.active = false;
  c.waiting = false;
  if (c.source) { try { c.source.stop(); } catch (e) {} c.source = null; }
});

EM_JS(void, glimmora_channel_volume, (int ch, float volume), {
  const a = Module.glimmoraAudio;
  let c = a.channels[ch];
  if (!c) {
    c = a.channels[ch] = {gain: a.ctx.createGain(), panner: a.ctx.createStereoPanner()};
    c.gain.connect(c.panner);
    c.panner.connect(a.ctx.destination);
  }
  c.volume = volume;
  c.gain.gain.value = volume;
});

EM_JS(void, glimmora_channel_pan, (int ch, float pan), {
  const c = Module.glimmoraAudio.channels[ch];
  if (c) c.panner.pan.value = pan;
});

EM_JS(void, glimmora_audio_pause_all, (int paused), {
  // Every channel at once: the whole context stops its clock.
  const a = Module.glimmoraAudio;
  a.paused = !!paused;
  if (paused) a.ctx.suspend(); else if (a.unlocked) a.ctx.resume();
});
// clang-format on

}  // namespace

namespace eng {
namespace {

class WebAudioDevice final : public AudioDevice {
 public:
  ~WebAudioDevice() override { close(); }

  bool open(std::string* error) override {
    open_ = glimmora_audio_open() != 0;
    if (!open_)
      *error = "the browser has no Web Audio";
    return open_;
  }
  void close() override {
    if (open_)
      glimmora_audio_close();
    open_ = false;
  }

  bool loadMusic(const std::string& path, std::string* error) override {
    if (glimmora_music_load(path.c_str()) != 0)
      return true;
    *error = "cannot read \"" + path + "\"";
    return false;
  }
  bool playMusic(bool loop, std::string*) override {
    glimmora_music_play(loop ? 1 : 0);
    return true;
  }
  void freeMusic() override { glimmora_music_free(); }
  bool musicPlaying() const override { return glimmora_music_playing() != 0; }
  void setMusicVolume(float volume) override { glimmora_music_volume(volume); }
  void pauseMusic() override { glimmora_music_pause(1); }
  void resumeMusic() override { glimmora_music_pause(0); }

  Sound loadSound(const std::string& path, std::string* error) override {
    const int id = glimmora_sound_load(path.c_str());
    if (id == 0)
      *error = "cannot read \"" + path + "\"";
    return id == 0 ? nullptr : reinterpret_cast<Sound>(static_cast<std::intptr_t>(id));
  }
  void freeSound(Sound sound) override { glimmora_sound_free(idOf(sound)); }
  int allocateChannels(int count) override {
    channels_ = count;
    return count;
  }
  bool play(int channel, Sound sound, bool loop, std::string*) override {
    glimmora_channel_play(channel, idOf(sound), loop ? 1 : 0);
    return true;
  }
  bool playing(int channel) const override {
    if (channel >= 0)
      return glimmora_channel_state(channel) != 0;
    return playingCount() > 0;
  }
  int playingCount() const override {
    int count = 0;
    for (int ch = 0; ch < channels_; ++ch)
      count += glimmora_channel_state(ch) != 0 ? 1 : 0;
    return count;
  }
  Sound soundOn(int channel) const override {
    const int id = glimmora_channel_state(channel);
    return id == 0 ? nullptr : reinterpret_cast<Sound>(static_cast<std::intptr_t>(id));
  }
  void halt(int channel) override {
    if (channel >= 0) {
      glimmora_channel_halt(channel);
      return;
    }
    for (int ch = 0; ch < channels_; ++ch)
      glimmora_channel_halt(ch);
  }
  // The player pauses every channel at once (the app left), and a channel started while paused
  // waits for the same resume: the context's clock stands still for all of them.
  void pause(int channel) override {
    if (channel < 0)
      glimmora_audio_pause_all(1);
  }
  void resume(int channel) override {
    if (channel < 0)
      glimmora_audio_pause_all(0);
  }
  void setVolume(int channel, float volume) override { glimmora_channel_volume(channel, volume); }
  void setPan(int channel, float pan) override { glimmora_channel_pan(channel, pan); }

 private:
  static int idOf(Sound sound) { return static_cast<int>(reinterpret_cast<std::intptr_t>(sound)); }

  bool open_ = false;
  int channels_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> createAudioDevice() {
  return std::make_unique<WebAudioDevice>();
}

}  // namespace eng

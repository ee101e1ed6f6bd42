#include "assets/audio/sound_set.h"

#include <array>
#include <cstdint>

#include "assets/audio/instruments.h"
#include "assets/audio/winter_tune.h"

namespace snd {

namespace {

constexpr int kMusicKbps = 96;
constexpr int kEffectKbps = 80;
constexpr int kVoiceKbps = 64;

// Peak levels: effects sit a little under the music, the loops that run under play quieter.
constexpr float kEffectPeak = 0.8f;
constexpr float kSoftPeak = 0.55f;
constexpr float kVoicePeak = 0.85f;

// Edges faded so that no effect starts or ends with a click.
constexpr double kEdgeFadeSeconds = 0.004;

struct Strike {
  double atSeconds;
  double midi;
  float gain;
};

// A small deterministic generator for scattering drops and bubbles (the same values on every
// run and every standard library, unlike std::uniform_*_distribution).
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : state_(seed) {}
  double next01() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
  }

 private:
  uint32_t state_;
};

bool strikeAll(Toolbox& tools, const Instrument& instrument, const std::vector<Strike>& strikes,
               Samples* out) {
  out->clear();
  for (const Strike& strike : strikes) {
    Samples note;
    if (!renderNote(tools, instrument, midiToHz(strike.midi), &note)) {
      return false;
    }
    mixInto(*out, note, toSamples(strike.atSeconds), strike.gain, false);
  }
  return true;
}

void finishEffect(Samples* out, float peak) {
  normalizePeak(*out, peak);
  fadeEdges(*out, toSamples(kEdgeFadeSeconds), toSamples(kEdgeFadeSeconds));
}

// A soft round "pop": a quick downward glide with a tiny bright tick on top.
bool renderTap(Toolbox& tools, Samples* out) {
  static const Instrument kPop{{{"sine", 1.0, 0.9f, 0.035, {}, 0.45},
                                {"triangle", 2.0, 0.15f, 0.012, {"lowpass", "4000"}, 1.2}},
                               0.002,
                               0.11};
  if (!renderNote(tools, kPop, 1250.0, out)) {
    return false;
  }
  finishEffect(out, kEffectPeak);
  return true;
}

// The title sting: a rising G major arpeggio on the glockenspiel over a sleigh-bell shake.
bool renderTitle(Toolbox& tools, Samples* out) {
  const std::vector<Strike> bells = {
      {0.00, 79, 0.8f}, {0.10, 83, 0.8f},  {0.20, 86, 0.8f},  {0.30, 91, 0.9f},
      {0.30, 79, 0.4f}, {0.30, 83, 0.35f}, {0.30, 86, 0.35f},
  };
  if (!strikeAll(tools, glockenspiel(), bells, out)) {
    return false;
  }
  for (int shake = 0; shake < 6; ++shake) {
    Samples hit;
    if (!renderNote(tools, sleighBell(), 0.0, &hit)) {
      return false;
    }
    mixInto(*out, hit, toSamples(0.3 + 0.07 * shake), 0.5f / (1.0f + shake), false);
  }
  Samples ring;
  if (!tools.process("title-ring", *out, {"reverb", "40", "50", "60"}, &ring)) {
    return false;
  }
  *out = std::move(ring);
  finishEffect(out, kEffectPeak);
  return true;
}

// A quick climbing glissando of bells over a short airy swell: the "magic" of a burst.
bool renderParticleWand(Toolbox& tools, Samples* out) {
  static constexpr std::array<double, 9> kRun = {79, 81, 83, 86, 88, 91, 93, 95, 98};
  std::vector<Strike> strikes;
  for (size_t i = 0; i < kRun.size(); ++i) {
    strikes.push_back({0.045 * static_cast<double>(i), kRun[i], 0.75f - 0.04f * i});
  }
  if (!strikeAll(tools, glockenspiel(), strikes, out)) {
    return false;
  }
  static const Instrument kSwell{
      {{"pinknoise", 0.0, 0.35f, 0.25, {"bandpass", "3500", "1.5q"}}}, 0.2, 0.7};
  Samples swell;
  if (!renderNote(tools, kSwell, 0.0, &swell)) {
    return false;
  }
  mixInto(*out, swell, 0, 1.0f, false);
  finishEffect(out, kEffectPeak);
  return true;
}

// Twinkles: many tiny high bells scattered over half a second.
bool renderSparkle(Toolbox& tools, Samples* out) {
  static constexpr std::array<Strike, 12> kTwinkles = {{
      {0.00, 91, 0.7f},
      {0.04, 98, 0.6f},
      {0.08, 95, 0.65f},
      {0.13, 100, 0.55f},
      {0.17, 93, 0.6f},
      {0.22, 103, 0.5f},
      {0.26, 96, 0.55f},
      {0.31, 98, 0.5f},
      {0.36, 105, 0.4f},
      {0.41, 100, 0.4f},
      {0.47, 103, 0.35f},
      {0.53, 107, 0.3f},
  }};
  static const Instrument kTwinkle{
      {{"sine", 1.0, 0.7f, 0.14, {}}, {"sine", 2.756, 0.2f, 0.05, {}}}, 0.001, 0.45};
  if (!strikeAll(tools, kTwinkle, {kTwinkles.begin(), kTwinkles.end()}, out)) {
    return false;
  }
  finishEffect(out, kEffectPeak);
  return true;
}

// Four short chime motifs in the key of the tune, one per "particle N" sound.
bool renderChime(Toolbox& tools, int which, Samples* out) {
  static const std::array<std::vector<Strike>, 4> kMotifs = {{
      {{0.00, 79, 0.8f}, {0.08, 83, 0.8f}, {0.16, 86, 0.9f}},
      {{0.00, 86, 0.8f}, {0.08, 83, 0.7f}, {0.16, 91, 0.9f}},
      {{0.00, 88, 0.7f}, {0.06, 91, 0.7f}, {0.12, 95, 0.75f}, {0.18, 98, 0.8f}},
      {{0.00, 81, 0.8f}, {0.10, 86, 0.8f}, {0.10, 90, 0.5f}, {0.20, 93, 0.9f}},
  }};
  if (!strikeAll(tools, glockenspiel(), kMotifs[static_cast<size_t>(which)], out)) {
    return false;
  }
  finishEffect(out, kEffectPeak);
  return true;
}

// Running water: a broad hiss with a brighter spray on top and scattered drop "plinks", cut
// as a seamless loop (the noise cross-faded over its loop point, the drops wrapped around).
bool renderShower(Toolbox& tools, Samples* out) {
  constexpr double kLoopSeconds = 4.0;
  constexpr double kFadeSeconds = 0.5;
  constexpr int kDrops = 36;
  const std::string length = samplesArg(kLoopSeconds + kFadeSeconds);
  Samples hiss;
  Samples spray;
  if (!tools.synth("shower-hiss",
                   {"synth", length, "pinknoise", "highpass", "300", "lowpass", "6500", "tremolo",
                    "3.1", "15"},
                   &hiss) ||
      !tools.synth("shower-spray",
                   {"synth", length, "whitenoise", "bandpass", "5000", "0.8q", "gain", "-14"},
                   &spray)) {
    return false;
  }
  mixInto(hiss, spray, 0, 1.0f, false);
  const int64_t loop = toSamples(kLoopSeconds);
  if (std::string error; !crossfadeLoop(hiss, loop, toSamples(kFadeSeconds), out, &error)) {
    return tools.fail(error);
  }
  static const Instrument kDrop{{{"sine", 1.0, 0.5f, 0.012, {}, 1.6}}, 0.001, 0.04};
  Scatter scatter(0x5eed5u);
  for (int i = 0; i < kDrops; ++i) {
    const double at = scatter.next01() * kLoopSeconds;
    const double hz = 1200.0 + 1400.0 * scatter.next01();
    Samples drop;
    if (!renderNote(tools, kDrop, hz, &drop)) {
      return false;
    }
    mixInto(*out, drop, toSamples(at), 0.25f + 0.2f * static_cast<float>(scatter.next01()), true);
  }
  normalizePeak(*out, kSoftPeak);
  return true;
}

// A squishy rub: a soft pulsing scrub with a few small bubbles popping; shorter than the 0.5 s
// after which the game may start it again.
bool renderSoapRub(Toolbox& tools, Samples* out) {
  constexpr double kSeconds = 0.45;
  if (!tools.synth("soap-scrub",
                   {"synth", samplesArg(kSeconds), "pinknoise", "bandpass", "1400", "1.2q",
                    "tremolo", "11", "85", "fade", "h", "0.06", samplesArg(kSeconds), "0.15"},
                   out)) {
    return false;
  }
  static const Instrument kBubble{{{"sine", 1.0, 0.6f, 0.01, {}, 2.0}}, 0.001, 0.03};
  static constexpr std::array<Strike, 5> kBubbles = {{
      {0.05, 74, 0.5f},
      {0.13, 79, 0.4f},
      {0.2, 76, 0.45f},
      {0.29, 81, 0.35f},
      {0.36, 77, 0.3f},
  }};
  for (const Strike& bubble : kBubbles) {
    Samples pop;
    if (!renderNote(tools, kBubble, midiToHz(bubble.midi), &pop)) {
      return false;
    }
    mixInto(*out, pop, toSamples(bubble.atSeconds), bubble.gain, false);
  }
  finishEffect(out, kSoftPeak);
  return true;
}

// A friendly, bright and quick voice.
const Args kVoice = {"-v", "en-us+f4", "-p", "78", "-s", "145", "-a", "150"};
const Args kVoicePolish = {
    "silence", "1",       "0.01",     "-45d", "reverse",   "silence", "1",    "0.01",
    "-45d",    "reverse", "highpass", "110",  "equalizer", "3200",    "1q",   "3",
    "reverb",  "18",      "50",       "30",   "pad",       "0.03",    "0.08",
};

bool renderPraise(Toolbox& tools, const std::string& tag, const std::string& words, Samples* out) {
  Samples raw;
  if (!tools.speak(tag, words, kVoice, &raw) ||
      !tools.process(tag + "-polish", raw, kVoicePolish, out)) {
    return false;
  }
  finishEffect(out, kVoicePeak);
  return true;
}

// The parental gate's wrong answer: two soft falling notes, kind rather than harsh.
bool renderGateWrong(Toolbox& tools, Samples* out) {
  static const Instrument kBoop{
      {{"sine", 1.0, 0.8f, 0.09, {}}, {"sine", 2.0, 0.12f, 0.04, {}}}, 0.004, 0.22};
  if (!strikeAll(tools, kBoop, {{0.0, 67, 0.8f}, {0.13, 60, 0.85f}}, out)) {
    return false;
  }
  finishEffect(out, kSoftPeak);
  return true;
}

// A level opens on the map: a small key-click, then a bright rising arpeggio with twinkles.
bool renderLevelOpen(Toolbox& tools, Samples* out) {
  static const Instrument kClick{
      {{"whitenoise", 0.0, 0.5f, 0.008, {"bandpass", "2500", "2q"}}}, 0.001, 0.03};
  Samples click;
  if (!renderNote(tools, kClick, 0.0, &click)) {
    return false;
  }
  const std::vector<Strike> run = {{0.06, 79, 0.7f},  {0.13, 83, 0.7f}, {0.20, 86, 0.75f},
                                   {0.27, 91, 0.85f}, {0.27, 95, 0.4f}, {0.40, 98, 0.35f},
                                   {0.48, 103, 0.3f}};
  if (!strikeAll(tools, glockenspiel(), run, out)) {
    return false;
  }
  mixInto(*out, click, 0, 0.6f, false);
  Samples ring;
  if (!tools.process("level-open-ring", *out, {"reverb", "35", "50", "50"}, &ring)) {
    return false;
  }
  *out = std::move(ring);
  finishEffect(out, kEffectPeak);
  return true;
}

// The gallery's sting: three quick chords up to the home key, a held chord and bells.
bool renderGallerySting(Toolbox& tools, Samples* out) {
  const std::vector<Strike> chords = {
      {0.00, 67, 0.6f},  {0.00, 71, 0.5f},  {0.00, 74, 0.5f}, {0.16, 69, 0.6f}, {0.16, 72, 0.5f},
      {0.16, 76, 0.5f},  {0.32, 71, 0.6f},  {0.32, 74, 0.5f}, {0.32, 78, 0.5f}, {0.52, 67, 0.8f},
      {0.52, 71, 0.65f}, {0.52, 74, 0.65f}, {0.52, 79, 0.9f}, {0.52, 83, 0.5f},
  };
  if (!strikeAll(tools, glockenspiel(), chords, out)) {
    return false;
  }
  Samples pad;
  if (!renderNote(tools, warmPad(), midiToHz(55), &pad, 1.4)) {
    return false;
  }
  mixInto(*out, pad, toSamples(0.52), 0.5f, false);
  for (int shake = 0; shake < 8; ++shake) {
    Samples hit;
    if (!renderNote(tools, sleighBell(), 0.0, &hit)) {
      return false;
    }
    mixInto(*out, hit, toSamples(0.52 + 0.08 * shake), 0.45f / (1.0f + 0.4f * shake), false);
  }
  Samples ring;
  if (!tools.process("gallery-sting-ring", *out, {"reverb", "45", "50", "70"}, &ring)) {
    return false;
  }
  *out = std::move(ring);
  finishEffect(out, kEffectPeak);
  return true;
}

// A small crowd of children cheering: several voices, a little apart in time and pitch.
bool renderCheer(Toolbox& tools, Samples* out) {
  struct Voice {
    const char* tag;
    const char* words;
    const char* pitch;
    double atSeconds;
    float gain;
  };
  static constexpr std::array<Voice, 4> kVoices = {{
      {"cheer1", "Hooray!", "80", 0.00, 0.9f},
      {"cheer2", "Yay!", "95", 0.05, 0.7f},
      {"cheer3", "Hooray!", "65", 0.09, 0.6f},
      {"cheer4", "Yaaay!", "88", 0.14, 0.55f},
  }};
  out->clear();
  for (const Voice& voice : kVoices) {
    Samples raw;
    Samples polished;
    const Args args = {"-v", "en-us+f4", "-p", voice.pitch, "-s", "160", "-a", "160"};
    if (!tools.speak(voice.tag, voice.words, args, &raw) ||
        !tools.process(std::string(voice.tag) + "-polish", raw, kVoicePolish, &polished)) {
      return false;
    }
    mixInto(*out, polished, toSamples(voice.atSeconds), voice.gain, false);
  }
  finishEffect(out, kVoicePeak);
  return true;
}

bool renderTune(Toolbox& tools, Samples* out) {
  return renderWinterTune(tools, out);
}

}  // namespace

const std::vector<SoundRecipe>& soundSet() {
  static const std::vector<SoundRecipe> kSet = [] {
    std::vector<SoundRecipe> set = {
        {"bg_sound.mp3", kMusicKbps, renderTune},
        {"tap button.mp3", kEffectKbps, renderTap},
        {"title.mp3", kEffectKbps, renderTitle},
        {"particle1.mp3", kEffectKbps, renderParticleWand},
        {"particle_sparkle.mp3", kEffectKbps, renderSparkle},
        {"Shower.mp3", kEffectKbps, renderShower},
        {"soap rub.mp3", kEffectKbps, renderSoapRub},
        {"gate_wrong.mp3", kEffectKbps, renderGateWrong},
        {"level_open.mp3", kEffectKbps, renderLevelOpen},
        {"gallery_sting.mp3", kEffectKbps, renderGallerySting},
        {"cheer.mp3", kVoiceKbps, renderCheer},
    };
    for (int i = 0; i < 4; ++i) {
      set.push_back({"particle " + std::to_string(i + 1) + ".mp3", kEffectKbps,
                     [i](Toolbox& tools, Samples* out) { return renderChime(tools, i, out); }});
    }
    static const std::array<const char*, 6> kPraises = {"Great!",     "Wow!",     "Beautiful!",
                                                        "Well done!", "Amazing!", "Super!"};
    for (size_t i = 0; i < kPraises.size(); ++i) {
      const std::string tag = "praise" + std::to_string(i + 1);
      const std::string words = kPraises[i];
      set.push_back({"Appri_vocal_" + std::to_string(i + 1) + ".mp3", kVoiceKbps,
                     [tag, words](Toolbox& tools, Samples* out) {
                       return renderPraise(tools, tag, words, out);
                     }});
    }
    return set;
  }();
  return kSet;
}

}  // namespace snd

/*
 * Renders a score held in text tables into one seamless loop. The melody is parsed and the chord
 * names are checked before any sound is made; then each note is rendered by an instrument and
 * mixed into a buffer exactly one loop long. The mix goes through the room effects twice in a row,
 * and the second copy is cut out and brought to its final peak. Positions are counted in eighths
 * from the start of the tune and become samples only when mixing, so rounding errors do not add
 * up.
 */
#include "assets/audio/winter_tune.h"

#include <array>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "assets/audio/instruments.h"

namespace snd {

namespace {

constexpr double kBeatsPerMinute = 150.0;
constexpr int kEighthsPerBar = 8;
// 60 / 150 is 0.4 s per beat, so an eighth lasts 0.2 s and a bar 1.6 s.
constexpr double kEighthSeconds = 60.0 / kBeatsPerMinute / 2.0;

// The melody, one bar per entry: pitch and length in eighth notes. Bars 1-16 verse ("Dashing
// through the snow"), 17-32 chorus.
constexpr std::array<const char*, 32> kMelodyBars = {
    "D4:2 B4:2 A4:2 G4:2", "D4:6 D4:1 D4:1",
    "D4:2 B4:2 A4:2 G4:2", "E4:8",
    "E4:2 C5:2 B4:2 A4:2", "F#4:8",
    "D5:2 D5:2 C5:2 A4:2", "B4:8",
    "D4:2 B4:2 A4:2 G4:2", "D4:8",
    "D4:2 B4:2 A4:2 G4:2", "E4:6 E4:2",
    "E4:2 C5:2 B4:2 A4:2", "D5:2 D5:2 D5:2 D5:2",
    "E5:2 D5:2 C5:2 A4:2", "G4:4 D5:4",
    "B4:2 B4:2 B4:4",      "B4:2 B4:2 B4:4",
    "B4:2 D5:2 G4:3 A4:1", "B4:8",
    "C5:2 C5:2 C5:3 C5:1", "C5:2 B4:2 B4:2 B4:1 B4:1",
    "B4:2 A4:2 A4:2 B4:2", "A4:4 D5:4",
    "B4:2 B4:2 B4:4",      "B4:2 B4:2 B4:4",
    "B4:2 D5:2 G4:3 A4:1", "B4:8",
    "C5:2 C5:2 C5:3 C5:1", "C5:2 B4:2 B4:2 B4:1 B4:1",
    "D5:2 D5:2 C5:2 A4:2", "G4:8",
};

// One chord per bar.
constexpr std::array<const char*, 32> kChordBars = {
    "G", "G", "G", "C", "Am", "D", "D7", "G",  "G", "G", "G", "C", "Am", "D", "D7", "G",
    "G", "G", "G", "G", "C",  "G", "A7", "D7", "G", "G", "G", "G", "C",  "G", "D7", "G",
};

constexpr int kChorusFirstBar = 16;  // 0-based

struct Chord {
  const char* name;
  int bassRoot;   // MIDI note of the oom (beat 1)
  int bassFifth;  // MIDI note of the pah (beat 3)
  std::array<int, 3> pad;
};

// The pad notes all lie between 54 and 64, so some chords are inverted: C is 55, 60, 64, which
// puts its G at the bottom.
constexpr std::array<Chord, 6> kChords = {{
    {"G", 43, 50, {55, 59, 62}},
    {"C", 48, 43, {55, 60, 64}},
    {"Am", 45, 52, {57, 60, 64}},
    {"D", 50, 45, {54, 57, 62}},
    {"D7", 50, 45, {54, 60, 62}},
    {"A7", 45, 52, {55, 57, 61}},
}};

// Mix levels of the voices.
constexpr float kMelodyGain = 0.55f;
constexpr float kChorusBellGain = 0.16f;  // glockenspiel doubling an octave up, chorus only
constexpr float kBassGain = 0.5f;
constexpr float kPadGain = 0.07f;
constexpr float kSleighOnBeat = 0.12f;
constexpr float kSleighBackBeat = 0.2f;
constexpr float kSleighOffBeat = 0.07f;
constexpr float kVerseSleighScale = 0.6f;
constexpr int kOctave = 12;

// Room and master: a small warm room, a gentle high-pass and headroom for the encoder.
const Args kMasterEffects = {"highpass", "45", "reverb", "35", "60", "55", "100", "10"};
constexpr float kMasterPeak = 0.84f;

struct Note {
  int midi;
  int startEighth;
  int lengthEighths;
};

// Accepts a letter A to G, an optional # or b, and a single octave digit. MIDI puts C4 at 60,
// hence the octave plus one: "F#4" gives (4 + 1) * 12 + 5 + 1 = 66. On failure `midi` is left
// untouched.
bool parsePitch(const std::string& text, int* midi) {
  static constexpr std::array<int, 7> kSemitones = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') {
    return false;
  }
  int semitone = kSemitones[static_cast<size_t>(text[0] - 'A')];
  size_t at = 1;
  if (text[at] == '#') {
    ++semitone;
    ++at;
  } else if (text[at] == 'b') {
    --semitone;
    ++at;
  }
  // The length test comes first: for "F#" `at` is already 2, the end of the text, and the pitch is
  // refused before a digit is looked for.
  if (at + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) {
    return false;
  }
  *midi = (text[at] - '0' + 1) * kOctave + semitone;
  return true;
}

const Chord* findChord(const std::string& name) {
  for (const Chord& chord : kChords) {
    if (name == chord.name) {
      return &chord;
    }
  }
  return nullptr;
}

// The melody as notes; an empty string on success, otherwise what is wrong and where.
std::string parseMelody(std::vector<Note>* notes) {
  for (size_t bar = 0; bar < kMelodyBars.size(); ++bar) {
    std::istringstream tokens(kMelodyBars[bar]);
    std::string token;
    int eighth = 0;
    while (tokens >> token) {
      const size_t colon = token.find(':');
      int midi = 0;
      if (colon == std::string::npos || !parsePitch(token.substr(0, colon), &midi)) {
        return "bar " + std::to_string(bar + 1) + ": bad note \"" + token + "\"";
      }
      // atoi gives 0 when no digits follow the colon, so the check below catches a missing length
      // as well as a zero or negative one.
      const int length = std::atoi(token.c_str() + colon + 1);
      if (length <= 0) {
        return "bar " + std::to_string(bar + 1) + ": bad length in \"" + token + "\"";
      }
      notes->push_back({midi, static_cast<int>(bar) * kEighthsPerBar + eighth, length});
      eighth += length;
    }
    // Each bar starts at its index times 8, so a wrong sum would not shift later bars but leave a
    // gap or an overlap. "B4:2 D5:2 G4:3 A4:1" passes with 2 + 2 + 3 + 1 = 8.
    if (eighth != kEighthsPerBar) {
      return "bar " + std::to_string(bar + 1) + " holds " + std::to_string(eighth) +
             " eighths, not " + std::to_string(kEighthsPerBar);
    }
  }
  // renderWinterTune dereferences the result of findChord without a test and relies on this check.
  for (size_t bar = 0; bar < kChordBars.size(); ++bar) {
    if (findChord(kChordBars[bar]) == nullptr) {
      return "bar " + std::to_string(bar + 1) + ": unknown chord \"" + kChordBars[bar] + "\"";
    }
  }
  return {};
}

int64_t eighthToSample(int eighth) {
  return toSamples(eighth * kEighthSeconds);
}

// Renders one note and adds it at its place on the eighth grid. No length is passed, so the
// score's lengths place the notes that follow but do not cut this one short.
bool addNote(Toolbox& tools, const Instrument& instrument, double midi, int eighth, float gain,
             Samples& loop) {
  Samples note;
  if (!renderNote(tools, instrument, midiToHz(midi), &note)) {
    return false;
  }
  mixInto(loop, note, eighthToSample(eighth), gain, true);
  return true;
}

}  // namespace

// 32 bars of 8 eighths are 256 eighths, which at 0.2 s each make 51.2 s.
double winterTuneSeconds() {
  return static_cast<double>(kMelodyBars.size() * kEighthsPerBar) * kEighthSeconds;
}

bool renderWinterTune(Toolbox& tools, Samples* loop) {
  std::vector<Note> notes;
  if (const std::string problem = parseMelody(&notes); !problem.empty()) {
    return tools.fail("winter tune score: " + problem);
  }
  const int64_t length = toSamples(winterTuneSeconds());
  Samples mix(static_cast<size_t>(length), 0.0f);

  for (const Note& note : notes) {
    if (!addNote(tools, musicBox(), note.midi, note.startEighth, kMelodyGain, mix)) {
      return false;
    }
    // The chorus starts at eighth 16 * 8 = 128; a note there sounds on both instruments.
    const bool chorus = note.startEighth >= kChorusFirstBar * kEighthsPerBar;
    if (chorus && !addNote(tools, glockenspiel(), note.midi + kOctave, note.startEighth,
                           kChorusBellGain, mix)) {
      return false;
    }
  }

  for (size_t bar = 0; bar < kChordBars.size(); ++bar) {
    const Chord& chord = *findChord(kChordBars[bar]);
    const int first = static_cast<int>(bar) * kEighthsPerBar;
    const bool chorus = static_cast<int>(bar) >= kChorusFirstBar;
    if (!addNote(tools, softBass(), chord.bassRoot, first, kBassGain, mix) ||
        !addNote(tools, softBass(), chord.bassFifth, first + 4, kBassGain, mix)) {
      return false;
    }
    for (int tone : chord.pad) {
      if (!addNote(tools, warmPad(), tone, first, kPadGain, mix)) {
        return false;
      }
    }
    const float sleighScale = chorus ? 1.0f : kVerseSleighScale;
    for (int eighth = 0; eighth < kEighthsPerBar; ++eighth) {
      float gain = kSleighOffBeat;
      // Eighths 0 and 4 (beats 1 and 3) get the on-beat level, 2 and 6 the louder back beat, and
      // the odd ones between them the softest. The verse scales all three, so its back beat is 0.2
      // * 0.6 = 0.12.
      if (eighth % 2 == 0) {
        gain = (eighth / 2) % 2 == 0 ? kSleighOnBeat : kSleighBackBeat;
      }
      if (!addNote(tools, sleighBell(), 0.0, first + eighth, gain * sleighScale, mix)) {
        return false;
      }
    }
  }

  // Two passes through the room; the second one already carries the first one's reverb tail at
  // its start, exactly as the loop will when it repeats.
  Samples twice = mix;
  twice.insert(twice.end(), mix.begin(), mix.end());
  Samples wet;
  if (!tools.process("tune-master", twice, kMasterEffects, &wet)) {
    return false;
  }
  // The cut below reads up to 2 * length, so a shorter result has to be refused first.
  if (static_cast<int64_t>(wet.size()) < 2 * length) {
    return tools.fail("winter tune: the reverb returned " + std::to_string(wet.size()) +
                      " samples for " + std::to_string(2 * length));
  }
  // Keeps samples length to 2 * length - 1. The first pass and whatever follows the second are
  // dropped, so the loop length stays exact.
  loop->assign(wet.begin() + length, wet.begin() + 2 * length);
  // The peak is set after the cut, so it is measured on the loop alone.
  normalizePeak(*loop, kMasterPeak);
  return true;
}

}  // namespace snd

#pragma once
// The sound tools (sox, espeak-ng, lame) behind a few calls that exchange sample buffers. Every
// call runs in its own scratch folder and is repeatable: sox runs with a fixed random seed and no
// dither, lame with fixed settings and no tags that carry time or paths.

#include <map>
#include <string>
#include <vector>

#include "assets/audio/pcm.h"

namespace snd {

using Args = std::vector<std::string>;

// Formats a number for a tool's command line with enough digits to be exact at our sample rate.
std::string num(double value);
// A duration as a sample count ("12345s"), which sox takes without rounding.
std::string samplesArg(double seconds);

class Toolbox {
 public:
  // `workDir` must exist; intermediate files of this toolbox go there, named by `tag`s.
  explicit Toolbox(std::string workDir) : workDir_(std::move(workDir)) {}

  // sox with no input: `effects` usually start with "synth".
  bool synth(const std::string& tag, const Args& effects, Samples* out);
  // `in` through a chain of sox effects.
  bool process(const std::string& tag, const Samples& in, const Args& effects, Samples* out);
  // espeak-ng speaks `text` with `voiceArgs` (e.g. "-v", "en-us+f4", "-p", "70"); the result is
  // resampled to our rate.
  bool speak(const std::string& tag, const std::string& text, const Args& voiceArgs, Samples* out);
  // `samples` (already within [-1, 1]) as a mono MP3 at `kbps`.
  bool encodeMp3(const std::string& tag, const Samples& samples, int kbps,
                 const std::string& outPath);

  // A rendered tone cached by `key`, so a tune renders each distinct note once.
  bool cachedSynth(const std::string& key, const Args& effects, const Samples** out);

  // Records a failure of the caller's own (not a tool's) and returns false.
  bool fail(const std::string& message) {
    error_ = message;
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  std::string path(const std::string& tag, const char* extension) const;
  bool run(const Args& argv);

  std::string workDir_;
  std::string error_;
  std::map<std::string, Samples> cache_;
  int counter_ = 0;
};

}  // namespace snd

/*
 * Turns each sound request into files in the work folder and an argument vector for sox, espeak-ng
 * or lame, then reads the result back as raw floats, except for MP3 output, which stays a file.
 * Input and output of the sox steps share one headerless sample format, so both sides have to
 * agree on it. Failures of tools and file access land in one error string, to be read after a
 * false return. Cached tones live as long as the toolbox, and a counter names their files.
 */
#include "assets/audio/tools.h"

#include <cstdio>

#include "assets/audio/spawn.h"

namespace snd {

namespace {

// Repeatable (fixed seed for noise and pluck excitation), no dither, quiet unless failing.
const Args kSoxHead = {"sox", "-R", "-D", "-V1"};

// Raw files have no header, so sox must be told the format. It applies these options to the next
// file named, so they go directly before each raw file name.
Args rawFloatFormat() {
  return {"-t",       "raw",
          "-e",       "floating-point",
          "-b",       "32",
          "--endian", "little",
          "-r",       std::to_string(kSampleRate),
          "-c",       "1"};
}

void append(Args& to, const Args& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

std::string num(double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.6f", value);
  return text;
}

std::string samplesArg(double seconds) {
  return std::to_string(toSamples(seconds)) + "s";
}

std::string Toolbox::path(const std::string& tag, const char* extension) const {
  return workDir_ + "/" + tag + extension;
}

bool Toolbox::run(const Args& argv) {
  return runCommand(argv, &error_);
}

bool Toolbox::synth(const std::string& tag, const Args& effects, Samples* out) {
  const std::string file = path(tag, ".f32");
  Args argv = kSoxHead;
  // The null input gets our rate too; left alone it runs at 48 kHz and sox resamples.
  append(argv, {"-r", std::to_string(kSampleRate), "-c", "1", "-n"});
  append(argv, rawFloatFormat());
  argv.push_back(file);
  append(argv, effects);
  // The && skips the read after a failed run, so the tool's own message stays in error_.
  return run(argv) && readRawFloat(file, out, &error_);
}

bool Toolbox::process(const std::string& tag, const Samples& in, const Args& effects,
                      Samples* out) {
  const std::string inFile = path(tag, ".in.f32");
  const std::string outFile = path(tag, ".out.f32");
  if (!writeRawFloat(inFile, in, &error_)) {
    return false;
  }
  Args argv = kSoxHead;
  append(argv, rawFloatFormat());
  argv.push_back(inFile);
  append(argv, rawFloatFormat());
  argv.push_back(outFile);
  append(argv, effects);
  return run(argv) && readRawFloat(outFile, out, &error_);
}

bool Toolbox::speak(const std::string& tag, const std::string& text, const Args& voiceArgs,
                    Samples* out) {
  const std::string wav = path(tag, ".speech.wav");
  const std::string raw = path(tag, ".speech.f32");
  Args speakArgs = {"espeak-ng"};
  append(speakArgs, voiceArgs);
  // The "--" ends the options, so a text that starts with a dash is still spoken.
  append(speakArgs, {"-w", wav, "--", text});
  if (!run(speakArgs)) {
    return false;
  }
  Args convert = kSoxHead;
  convert.push_back(wav);
  append(convert, rawFloatFormat());
  append(convert, {raw, "rate", "-v", std::to_string(kSampleRate)});
  return run(convert) && readRawFloat(raw, out, &error_);
}

bool Toolbox::encodeMp3(const std::string& tag, const Samples& samples, int kbps,
                        const std::string& outPath) {
  const std::string wav = path(tag, ".final.wav");
  if (!writeWav16(wav, samples, &error_)) {
    return false;
  }
  // CBR with the Info/LAME header (it carries encoder delay and padding, which gapless decoders
  // use to return exactly our samples: the loops depend on it). No ID3 tag, no replay-gain scan.
  return run({"lame", "--silent", "-m", "m", "-b", std::to_string(kbps), "--cbr", "-q", "2",
              "--noreplaygain", wav, outPath});
}

// On a hit `effects` is ignored, so the key must tell apart all tones that differ in their
// effects.
bool Toolbox::cachedSynth(const std::string& key, const Args& effects, const Samples** out) {
  auto found = cache_.find(key);
  if (found == cache_.end()) {
    Samples rendered;
    if (!synth("tone" + std::to_string(counter_++), effects, &rendered)) {
      return false;
    }
    // A std::map does not move its elements when it grows, so pointers handed out earlier stay
    // valid.
    found = cache_.emplace(key, std::move(rendered)).first;
  }
  *out = &found->second;
  return true;
}

}  // namespace snd

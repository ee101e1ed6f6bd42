// Renders every sound of the game into one folder and lists them in a manifest.
//
//   sound_gen --out DIR --work DIR --manifest FILE [--jobs N]
//
// Sounds render in parallel, each in its own scratch folder under --work (removed again once the
// sound is done); a finished MP3 is moved into --out only when its whole recipe succeeded. The
// manifest is written last, so it exists only after a complete run.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/audio/sound_set.h"
#include "assets/audio/tools.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path out;
  fs::path work;
  fs::path manifest;
  unsigned jobs = 0;
};

bool parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "sound_gen: %s needs a value\n", arg.c_str());
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--out") {
      options->out = value;
    } else if (arg == "--work") {
      options->work = value;
    } else if (arg == "--manifest") {
      options->manifest = value;
    } else if (arg == "--jobs") {
      options->jobs = static_cast<unsigned>(std::max(1, std::atoi(value.c_str())));
    } else {
      std::fprintf(stderr, "sound_gen: unknown option %s\n", arg.c_str());
      return false;
    }
  }
  if (options->out.empty() || options->work.empty() || options->manifest.empty()) {
    std::fprintf(stderr, "usage: sound_gen --out DIR --work DIR --manifest FILE [--jobs N]\n");
    return false;
  }
  if (options->jobs == 0) {
    options->jobs = std::max(1u, std::thread::hardware_concurrency());
  }
  return true;
}

// Renders recipe `index` into `out`; on failure returns what went wrong.
std::string renderOne(const snd::SoundRecipe& recipe, size_t index, const Options& options) {
  const fs::path scratch = options.work / ("sound" + std::to_string(index));
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch, ec);
  if (ec) {
    return "cannot create " + scratch.string() + ": " + ec.message();
  }
  snd::Toolbox tools(scratch.string());
  snd::Samples samples;
  const fs::path encoded = scratch / "encoded.mp3";
  if (!recipe.render(tools, &samples) ||
      !tools.encodeMp3("final", samples, recipe.kbps, encoded.string())) {
    return tools.error();
  }
  fs::rename(encoded, options.out / recipe.fileName, ec);
  if (ec) {
    return "cannot move " + encoded.string() + " into " + options.out.string() + ": " +
           ec.message();
  }
  // Intermediates are kept only when a recipe fails, to look at them.
  fs::remove_all(scratch, ec);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, &options)) {
    return 2;
  }
  std::error_code ec;
  fs::create_directories(options.out, ec);
  fs::create_directories(options.work, ec);
  if (ec) {
    std::fprintf(stderr, "sound_gen: cannot create the output folders: %s\n", ec.message().c_str());
    return 1;
  }
  fs::remove(options.manifest, ec);

  const auto started = std::chrono::steady_clock::now();
  const std::vector<snd::SoundRecipe>& set = snd::soundSet();
  std::vector<std::string> failures(set.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  const unsigned jobs = std::min<unsigned>(options.jobs, static_cast<unsigned>(set.size()));
  for (unsigned w = 0; w < jobs; ++w) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < set.size(); i = next++) {
        failures[i] = renderOne(set[i], i, options);
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }

  bool ok = true;
  for (size_t i = 0; i < set.size(); ++i) {
    if (!failures[i].empty()) {
      std::fprintf(stderr, "sound_gen: \"%s\": %s\n", set[i].fileName.c_str(), failures[i].c_str());
      ok = false;
    }
  }
  if (!ok) {
    return 1;
  }

  std::vector<std::string> names;
  for (const snd::SoundRecipe& recipe : set) {
    names.push_back(recipe.fileName);
  }
  std::sort(names.begin(), names.end());
  std::ofstream manifest(options.manifest, std::ios::trunc);
  for (const std::string& name : names) {
    manifest << name << '\n';
  }
  if (!manifest.flush()) {
    std::fprintf(stderr, "sound_gen: cannot write %s\n", options.manifest.string().c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("sound_gen: %zu sounds in %.2f s\n", set.size(), seconds);
  return 0;
}

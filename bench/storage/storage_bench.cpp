// Large inputs of the persistent data (not a test; run by hand, or with
// --benchmark_filter=NAME): reading a property list and opening a settings file of 100,000
// keys, the ad layer storing an answer of 21,000 list entries, which is what the
// configuration server's 64 KiB limit lets through, and encoding a photo of the whole screen
// (what every photo and screenshot costs before its file is written).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/storage/plist.h"
#include "engine/storage/settings_store.h"
#include "game/ads/ad_network.h"

namespace {

constexpr int kManyKeys = 100000;
constexpr int kLongAnswerEntries = 21000;

std::string manyKeysPlist() {
  std::string xml = "<plist><dict>";
  for (int i = 0; i < kManyKeys; ++i)
    xml += "<key>Key_" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
  return xml + "</dict></plist>";
}

std::filesystem::path scratchDirectory() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() /
             ("glimmora-storage-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void quietLog() {
  eng::setLogSink([](std::string_view, std::string_view) {});
}

void BM_ReadPlistOfManyKeys(benchmark::State& state) {
  const std::string xml = manyKeysPlist();
  for (auto _ : state) {
    auto value = eng::readPlistString(xml);
    benchmark::DoNotOptimize(value);
  }
  state.counters["keys"] = kManyKeys;
}
BENCHMARK(BM_ReadPlistOfManyKeys)->Unit(benchmark::kMillisecond);

void BM_OpenSettingsOfManyKeys(benchmark::State& state) {
  quietLog();
  const std::string path = (scratchDirectory() / "many.plist").string();
  eng::writePlistFile(path, *eng::readPlistString(manyKeysPlist()));
  for (auto _ : state) {
    eng::SettingsStore store(path);
    benchmark::DoNotOptimize(store.getInt("Key_99999"));
  }
  state.counters["keys"] = kManyKeys;
}
BENCHMARK(BM_OpenSettingsOfManyKeys)->Unit(benchmark::kMillisecond);

// The answer's handling as the frame that receives it runs it, the store on disk.
void BM_StoreLongAdAnswer(benchmark::State& state) {
  quietLog();
  eng::HttpSettings offline;
  offline.offline = true;
  eng::engine().setHttpSettings(offline);
  eng::engine().openSettings((scratchDirectory() / "ads.plist").string());
  AdNetwork* ads = AdNetwork::getInstance();

  std::string entries;
  for (int i = 0; i < kLongAnswerEntries; ++i)
    entries += i ? ",{}" : "{}";
  eng::HttpResponse answer;
  answer.status = eng::HttpResponse::kStatusOk;
  answer.body = R"({"ads":{"adTimer":"30","bannerAdSequence":[)" + entries + "]}}";

  // The handler prints its result line; the benchmark's table keeps standard output.
  std::fflush(stdout);
  const int savedStdout = ::dup(STDOUT_FILENO);
  const int devNull = ::open("/dev/null", O_WRONLY);
  ::dup2(devNull, STDOUT_FILENO);
  for (auto _ : state)
    ads->onHttpRequestCompleted(nullptr, answer);
  std::fflush(stdout);
  ::dup2(savedStdout, STDOUT_FILENO);
  ::close(devNull);
  ::close(savedStdout);
  state.counters["entries"] = kLongAnswerEntries;
  state.counters["bytes"] = static_cast<double>(answer.body.size());
  AdNetwork::discardInstance();
  eng::engine().shutdown();
}
BENCHMARK(BM_StoreLongAdAnswer)->Unit(benchmark::kMillisecond);

// A photo the size of the game's screen, with detail everywhere (as a dressed girl over the
// room shows), so the compressor has work on every row.
void BM_EncodeScreenPhoto(benchmark::State& state) {
  constexpr int kWidth = 640, kHeight = 1136;
  eng::Image photo;
  photo.width = kWidth;
  photo.height = kHeight;
  photo.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = photo.pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y * 3);
      p[2] = static_cast<std::uint8_t>(x ^ y);
      p[3] = 255;
    }
  }
  std::string bytes;
  for (auto _ : state) {
    if (!eng::encodePng(photo, &bytes))
      state.SkipWithError("encoding failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_EncodeScreenPhoto)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(scratchDirectory());
  return 0;
}

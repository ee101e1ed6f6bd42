// The sound and particle generators are repeatable: two fresh runs write identical bytes, and
// those bytes are the ones in the build's resource folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "assets/audio/spawn.h"
#include "tests/assets_sound/expected_assets.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using test_support::TempDir;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// File name -> contents of every regular file directly in `dir`.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[entry.path().filename().string()] = readAll(entry.path());
    }
  }
  return files;
}

struct Generator {
  const char* name;
  std::vector<std::string> (*args)(const fs::path& root);
};

std::vector<std::string> soundArgs(const fs::path& root) {
  // The program path comes first, then its options. Only "out" is compared file by file, so
  // whatever lands in "work" has no effect on the result.
  return {SOUND_GEN_PATH,           "--out",      (root / "out").string(),         "--work",
          (root / "work").string(), "--manifest", (root / "manifest.txt").string()};
}

std::vector<std::string> particleArgs(const fs::path& root) {
  return {PARTICLE_GEN_PATH, "--out", (root / "out").string(), "--manifest",
          (root / "manifest.txt").string()};
}

void expectRepeatable(const Generator& generator) {
  SCOPED_TRACE(generator.name);
  TempDir first;
  TempDir second;
  ASSERT_FALSE(first.path().empty() || second.path().empty());
  for (const TempDir* dir : {&first, &second}) {
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    ASSERT_TRUE(snd::runCommand(generator.args(dir->folder()), &error)) << error;
    std::printf("%s: %.2f s\n", generator.name,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  const auto a = snapshot(first.folder() / "out");
  const auto b = snapshot(second.folder() / "out");
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(readAll(first.folder() / "manifest.txt"), readAll(second.folder() / "manifest.txt"));
  for (const auto& [name, bytes] : a) {
    const auto other = b.find(name);
    ASSERT_NE(other, b.end()) << name << " missing in the second run";
    EXPECT_TRUE(bytes == other->second) << name << " differs between two runs";
    EXPECT_TRUE(bytes == readAll(fs::path(assets_test::resourcesDir()) / name))
        << name << " differs from the build's resource folder";
  }
}

TEST(AssetDeterminism, SoundGeneratorRunsAreIdentical) {
  expectRepeatable({"sound_gen", soundArgs});
}

TEST(AssetDeterminism, ParticleGeneratorRunsAreIdentical) {
  expectRepeatable({"particle_gen", particleArgs});
}

}  // namespace

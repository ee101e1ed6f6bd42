// What the sound, particle and data generators produce is exactly what the game names: nothing
// missing, nothing extra, and every texture a particle file names is there.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/storage/plist.h"
#include "tests/assets_sound/expected_assets.h"

namespace {

namespace fs = std::filesystem;
using assets_test::readManifest;
using assets_test::resourcesDir;

// Compares sets of file names from three sources: the expected lists, the generators' manifests
// and the resource folder. The helpers reduce each source to a sorted set, so order and repeated
// lines don't matter, and a mismatch is reported in both directions. The particle and level tests
// also open the property lists, because the textures and level entries they check are named inside
// those files.
std::set<std::string> difference(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> out;
  for (const std::string& name : a) {
    // Keeps what a has and b lacks: {x, y} against {y, z} gives {x}. Swapping the arguments gives
    // {z}, which is how one helper yields both the missing and the extra names.
    if (b.count(name) == 0) {
      out.insert(name);
    }
  }
  return out;
}

// Quotes each name because some contain spaces, such as "tap button.mp3".
std::string listOf(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += " \"" + name + "\"";
  }
  return text.empty() ? " (none)" : text;
}

void expectSameNames(const std::string& what, const std::set<std::string>& expected,
                     const std::set<std::string>& got) {
  EXPECT_TRUE(expected == got) << what << "\n  missing:" << listOf(difference(expected, got))
                               << "\n  extra:  " << listOf(difference(got, expected));
}

std::set<std::string> filesWithExtension(const std::string& extension) {
  std::set<std::string> names;
  std::error_code ec;
  // With the error code, a folder that can't be opened gives an empty range instead of an
  // exception, so the caller's comparison lists every expected name as missing.
  for (const fs::directory_entry& entry : fs::directory_iterator(resourcesDir(), ec)) {
    // The extension includes its dot and the match is case-sensitive: ".mp3" doesn't accept
    // "A.MP3".
    if (entry.is_regular_file() && entry.path().extension() == extension) {
      names.insert(entry.path().filename().string());
    }
  }
  return names;
}

// True for a PNG whose header says RGBA (colour type 6), the format the particle textures need.
bool isRgbaPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[26] = {};
  // A file shorter than 26 bytes, or one that doesn't open, fails this read and counts as not
  // RGBA.
  if (!in.read(reinterpret_cast<char*>(header), sizeof(header))) {
    return false;
  }
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The 8-byte signature, 8 bytes of chunk length and type, 8 bytes of width and height and 1 byte
  // of bit depth come first, which puts the colour type at offset 25, the last byte read.
  constexpr int kColorTypeOffset = 25;
  constexpr unsigned char kRgba = 6;
  return std::equal(kSignature, kSignature + 8, header) && header[kColorTypeOffset] == kRgba;
}

TEST(AssetManifest, SoundsAreExactlyTheNamedOnes) {
  expectSameNames("audio manifest", assets_test::expectedSounds(),
                  readManifest(GLIMMORA_TEST_AUDIO_MANIFEST));
  expectSameNames("MP3 files in the resource folder", assets_test::expectedSounds(),
                  filesWithExtension(".mp3"));
}

TEST(AssetManifest, PropertyListsAreExactlyTheNamedOnes) {
  // The folder holds property lists from several producers, so the three expected sets are merged
  // before the folder check. The data manifest is then compared with its own set alone.
  std::set<std::string> expected = assets_test::expectedParticleFiles();
  for (const std::string& name : assets_test::expectedDataFiles()) {
    expected.insert(name);
  }
  for (const std::string& name : assets_test::expectedAtlasIndexFiles()) {
    expected.insert(name);
  }
  expectSameNames("plist files in the resource folder", expected, filesWithExtension(".plist"));
  expectSameNames("data manifest", assets_test::expectedDataFiles(),
                  readManifest(GLIMMORA_TEST_DATA_MANIFEST));
}

TEST(AssetManifest, ParticleManifestHoldsTheFilesAndExactlyTheTexturesTheyName) {
  const std::set<std::string> manifest = readManifest(GLIMMORA_TEST_PARTICLES_MANIFEST);
  // Starts with the particle files and gains each texture as it is read from them. A texture
  // shared by several files is added once, since this is a set.
  std::set<std::string> expected = assets_test::expectedParticleFiles();
  for (const std::string& file : assets_test::expectedParticleFiles()) {
    const fs::path path = fs::path(resourcesDir()) / file;
    std::string error;
    const auto plist = eng::readPlistFile(path.string(), &error);
    // Stops here on failure, because the lines below dereference plist.
    ASSERT_TRUE(plist.has_value()) << file << ": " << error;
    const eng::PlistValue* texture = plist->find("textureFileName");
    ASSERT_NE(texture, nullptr) << file << " names no texture";
    const std::string textureName = texture->stringValue();
    // rfind with start position 0 can only match at the beginning, so this is a prefix test.
    EXPECT_EQ(textureName.rfind("fx_", 0), 0u)
        << file << ": texture \"" << textureName << "\" is outside the fx_ names";
    EXPECT_TRUE(isRgbaPng(fs::path(resourcesDir()) / textureName))
        << file << ": texture \"" << textureName << "\" is missing or not an RGBA PNG";
    expected.insert(textureName);
  }
  // Every file listed exists, and no texture is produced that no particle file uses.
  expectSameNames("particle manifest", expected, manifest);
  for (const std::string& name : manifest) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(resourcesDir()) / name)) << name;
  }
}

TEST(AssetManifest, LevelInfoDescribesTheFiveLevels) {
  struct Level {
    int64_t number;
    const char* name;
  };
  static constexpr Level kLevels[] = {
      {1, "Spa"}, {2, "Makeup"}, {3, "Dress-up"}, {4, "Gift box"}, {5, "Christmas tree"}};
  std::string error;
  const auto info = eng::readPlistFile(resourcesDir() + "/LevelInfo.plist", &error);
  ASSERT_TRUE(info.has_value()) << error;
  ASSERT_TRUE(info->isDict()) << "the game reads it as a dictionary";
  const eng::PlistValue* levels = info->find("Levels");
  ASSERT_NE(levels, nullptr);
  ASSERT_TRUE(levels->isArray());
  // The size must match before the loop indexes items() with positions taken from kLevels.
  ASSERT_EQ(levels->size(), std::size(kLevels));
  for (size_t i = 0; i < std::size(kLevels); ++i) {
    const eng::PlistValue& level = levels->items()[i];
    const eng::PlistValue* number = level.find("Number");
    const eng::PlistValue* name = level.find("Name");
    ASSERT_TRUE(number != nullptr && name != nullptr) << "level entry " << i;
    // Entries are compared by position, so the order of the levels matters as well as their
    // content. The -1 passed here equals none of the expected numbers.
    EXPECT_EQ(number->integerValue(-1), kLevels[i].number) << "level entry " << i;
    EXPECT_EQ(name->stringValue(), kLevels[i].name) << "level entry " << i;
  }
}

}  // namespace

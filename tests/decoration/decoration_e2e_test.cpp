// Levels 4 and 5 played through the real glimmora executable by tests/e2e/decoration.script,
// from a data directory in which the dress-up has been finished (level 4 open): the box and
// tree photos it leaves, level 5 opened, and the gallery showing both photos. The screenshots
// are copied to <build>/screenshots/decoration/ for looking at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/texture.h"
#include "engine/storage/settings_store.h"
#include "game/app/settings_keys.h"
#include "tests/support/glimmora_runner.h"
#include "tests/support/pixels.h"

namespace {

constexpr const char* kScript = GLIMMORA_SOURCE_DIR "/tests/e2e/decoration.script";
constexpr const char* kShots[] = {
    "decoration-01-box-start.png",     "decoration-02-box-finished.png",
    "decoration-03-level-map.png",     "decoration-04-tree-start.png",
    "decoration-05-tree-finished.png", "decoration-06-gallery.png"};

void prepareSettings(const std::string& dataDir) {
  std::filesystem::create_directories(dataDir);
  eng::SettingsStore store(dataDir + "/settings.plist");
  store.setBool(keys::kIsGameLaunchFirstTime, true);
  store.setBool(keys::kIsMusicOn, true);
  store.setBool(keys::kIsSoundOn, true);
  store.setInt(keys::kIsReviewCancle, keys::kReviewMayAsk);
  for (int level = 1; level <= keys::kLevelCount; ++level)
    store.setInt(keys::levelOpen(level), level <= 4 ? 1 : 0);
  ASSERT_TRUE(store.flush());
}

using test_support::pixelAt;
using test_support::Rgba;

// The colour channels within `tolerance`; alpha aside.
bool sameColour(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

eng::Image load(const std::string& path) {
  eng::Image image;
  std::string error;
  EXPECT_TRUE(eng::loadPngFile(path, &image, &error)) << path << ": " << error;
  return image;
}

struct Place {
  int x, y;
  float scale;
};
// Where the gallery lays a photo: centred at `place`, scaled.
struct Probe {
  int x, y;  // in the photo
};

// How many of the photo's opaque probe points the gallery shows in the photo's colour (the
// snow may cover a few).
int shown(const eng::Image& photo, const eng::Image& gallery, Place place,
          const std::vector<Probe>& probes, int tolerance) {
  int n = 0;
  for (const Probe& p : probes) {
    const Rgba inPhoto = pixelAt(photo, p.x, p.y);
    EXPECT_EQ(inPhoto.a, 255) << "probe " << p.x << ", " << p.y << " is not on the object";
    const int gx = place.x + static_cast<int>((p.x - 320) * place.scale);
    const int gy = place.y + static_cast<int>((p.y - 568) * place.scale);
    n += sameColour(inPhoto, pixelAt(gallery, gx, gy), tolerance);
  }
  return n;
}

// The data directory as the command line names it: the photos are written and read back
// through it, so a relative name must mean the same directory to every writer and reader.
struct DataDirCase {
  const char* name;
  bool relative;  // "data", from the sandbox as the working directory
};
constexpr DataDirCase kDataDirs[] = {{"Absolute", false}, {"Relative", true}};
void PrintTo(const DataDirCase& c, std::ostream* out) {
  *out << c.name;
}

class DecorationEndToEnd : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DecorationEndToEnd, BoxAndTreeFinishedPhotographedAndShownInTheGallery) {
  host_test::Sandbox sandbox;
  ASSERT_FALSE(sandbox.root().empty());
  prepareSettings(sandbox.dataDir());
  std::filesystem::create_directories(sandbox.outDir());

  std::vector<std::string> args = {"--headless", "--script", kScript};
  host_test::RunOptions options;
  if (GetParam().relative) {
    args.insert(args.end(), {"--data-dir", "data"});
    options.workingDirectory = sandbox.root();
  }
  const host_test::RunResult run = host_test::runGlimmora(args, sandbox, options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("no image file"), std::string::npos) << run.err;

  const std::filesystem::path keep =
      std::filesystem::path(GLIMMORA_BINARY_DIR "/screenshots/decoration") /
      (GetParam().relative ? "relative-data-dir" : "");
  std::filesystem::create_directories(keep);
  for (const char* shot : kShots) {
    ASSERT_TRUE(host_test::fileExists(sandbox.out(shot))) << shot;
    std::filesystem::copy_file(sandbox.out(shot), keep / shot,
                               std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_EQ(eng::SettingsStore(sandbox.dataDir() + "/settings.plist").getInt(keys::levelOpen(5)),
            1);

  const eng::Image box = load(sandbox.dataDir() + "/Box_Decoration_Photo.png");
  const eng::Image tree = load(sandbox.dataDir() + "/Tree_Decoration_Photo.png");
  struct Photo {
    const eng::Image* image;
    int stripX, stripY;  // a point of the category strip, away from the object
  } photos[] = {{&box, 320, 90}, {&tree, 40, 1100}};
  for (const Photo& p : photos) {
    ASSERT_EQ(p.image->width, 640);
    ASSERT_EQ(p.image->height, 1136);
    EXPECT_EQ(pixelAt(*p.image, 3, 3).a, 0) << "no background";
    EXPECT_EQ(pixelAt(*p.image, p.stripX, p.stripY).a, 0) << "no category strip or buttons";
  }
  std::filesystem::copy_file(sandbox.dataDir() + "/Box_Decoration_Photo.png",
                             keep / "Box_Decoration_Photo.png",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(sandbox.dataDir() + "/Tree_Decoration_Photo.png",
                             keep / "Tree_Decoration_Photo.png",
                             std::filesystem::copy_options::overwrite_existing);

  // The gallery: the tree full size, the box at (487, 192) at 0.35 in front of it.
  const eng::Image gallery = load(sandbox.out("decoration-06-gallery.png"));
  const std::vector<Probe> treeProbes = {{320, 700}, {300, 600}, {340, 500}, {320, 850}};
  EXPECT_GE(shown(tree, gallery, {320, 568, 1.0f}, treeProbes, 24), 3);
  const std::vector<Probe> boxProbes = {{320, 560}, {300, 520}, {340, 600}, {320, 480}};
  EXPECT_GE(shown(box, gallery, {487, 192, 0.35f}, boxProbes, 48), 3);
}

INSTANTIATE_TEST_SUITE_P(DataDirectories, DecorationEndToEnd, ::testing::ValuesIn(kDataDirs),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

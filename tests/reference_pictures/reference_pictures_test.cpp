// Reference pictures of what the game shows. The headless demo plays the whole game from the
// first launch; every screenshot it takes (each scene after building, in the middle of its
// activity and finished) is shrunk to 160 x 284 and compared with the picture kept in
// pictures/. A moved, missing or cut image fails, naming the moment and saving a picture of the
// difference. Particles (bursts, falling snow, glows) run but are not drawn, so where the random
// numbers put them does not matter; a median filter and a tolerance keep small rendering noise
// from failing the test.
//
// After a deliberate change of what the game shows, `scripts/refresh-references` writes the new
// pictures (it runs this test with GLIMMORA_REFRESH_REFERENCES=1).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "tests/support/glimmora_runner.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPictures = fs::path(GLIMMORA_SOURCE_DIR) / "tests/reference_pictures/pictures";
const fs::path kDifferences = fs::path(GLIMMORA_BINARY_DIR) / "reference_pictures";
const std::string kDemo = std::string(GLIMMORA_SOURCE_DIR) + "/host/demo/demo.script";

// Screenshots are shrunk by this factor (640 x 1136 to 160 x 284).
constexpr int kShrink = 4;
// A median over this square removes what is smaller than about half of it: snow flakes,
// confetti and sparkles, a few pixels wide at this size.
constexpr int kMedian = 5;
// A pixel differs when a channel moves by more than this; the picture differs when more than
// kMaxDiffering pixels do (an image moved by a few units, or one the size of a button missing,
// is far more).
constexpr int kChannelTolerance = 40;
constexpr int kMaxDiffering = 24;

bool refreshing() {
  const char* v = std::getenv("GLIMMORA_REFRESH_REFERENCES");
  return v && std::string(v) == "1";
}

// Box average over kShrink x kShrink blocks.
eng::Image shrink(const eng::Image& in) {
  eng::Image out;
  out.width = in.width / kShrink;
  out.height = in.height / kShrink;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      std::array<int, 4> sum{};
      for (int dy = 0; dy < kShrink; ++dy) {
        for (int dx = 0; dx < kShrink; ++dx) {
          const uint8_t* p = in.pixel(x * kShrink + dx, y * kShrink + dy);
          for (int c = 0; c < 4; ++c)
            sum[c] += p[c];
        }
      }
      uint8_t* q = out.pixel(x, y);
      for (int c = 0; c < 4; ++c)
        q[c] = static_cast<uint8_t>((sum[c] + kShrink * kShrink / 2) / (kShrink * kShrink));
    }
  }
  return out;
}

eng::Image median(const eng::Image& in) {
  eng::Image out = in;
  const int r = kMedian / 2;
  std::vector<uint8_t> window;
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        window.clear();
        for (int dy = -r; dy <= r; ++dy) {
          for (int dx = -r; dx <= r; ++dx) {
            const int sx = std::clamp(x + dx, 0, in.width - 1);
            const int sy = std::clamp(y + dy, 0, in.height - 1);
            window.push_back(in.pixel(sx, sy)[c]);
          }
        }
        std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
        out.pixel(x, y)[c] = window[window.size() / 2];
      }
    }
  }
  return out;
}

// The pixels (of the filtered pictures) where the two differ.
std::vector<bool> differing(const eng::Image& a, const eng::Image& b) {
  const eng::Image fa = median(a);
  const eng::Image fb = median(b);
  std::vector<bool> out(static_cast<size_t>(a.width) * a.height, false);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const uint8_t* p = fa.pixel(x, y);
      const uint8_t* q = fb.pixel(x, y);
      for (int c = 0; c < 3; ++c)
        out[static_cast<size_t>(y) * a.width + x] =
            out[static_cast<size_t>(y) * a.width + x] || std::abs(p[c] - q[c]) > kChannelTolerance;
    }
  }
  return out;
}

// Reference, shot and the differing pixels in red over a faded shot, side by side.
eng::Image differencePicture(const eng::Image& reference, const eng::Image& shot,
                             const std::vector<bool>& differs) {
  eng::Image out;
  out.width = shot.width * 3;
  out.height = shot.height;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      std::copy_n(reference.pixel(x, y), 4, out.pixel(x, y));
      std::copy_n(shot.pixel(x, y), 4, out.pixel(shot.width + x, y));
      uint8_t* d = out.pixel(2 * shot.width + x, y);
      const uint8_t* s = shot.pixel(x, y);
      if (differs[static_cast<size_t>(y) * shot.width + x]) {
        d[0] = 255;
        d[1] = d[2] = 0;
      } else {
        for (int c = 0; c < 3; ++c)
          d[c] = static_cast<uint8_t>(s[c] / 3 + 160);
      }
      d[3] = 255;
    }
  }
  return out;
}

std::set<std::string> pngsIn(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir))
    return names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".png")
      names.insert(e.path().filename().string());
  }
  return names;
}

TEST(ReferencePictures, EveryMomentOfTheDemoLooksAsItsPicture) {
  host_test::Sandbox sandbox;
  host_test::RunOptions options;
  options.timeoutSeconds = host_test::kWholeGameRunSeconds;
  const host_test::RunResult run = host_test::runGlimmora(
      {"--headless", "--hide-particles", "--script", kDemo}, sandbox, options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::set<std::string> shots = pngsIn(sandbox.outDir());
  ASSERT_FALSE(shots.empty()) << "the demo took no screenshot";

  if (refreshing()) {
    fs::create_directories(kPictures);
    for (const std::string& stale : pngsIn(kPictures)) {
      if (shots.count(stale) == 0)
        fs::remove(kPictures / stale);
    }
    for (const std::string& name : shots) {
      eng::Image shot;
      std::string error;
      ASSERT_TRUE(eng::loadPngFile(sandbox.out(name), &shot, &error)) << name << ": " << error;
      ASSERT_TRUE(eng::savePngFile((kPictures / name).string(), shrink(shot), &error))
          << name << ": " << error;
    }
    std::printf("wrote %zu reference pictures into %s\n", shots.size(), kPictures.c_str());
    return;
  }

  for (const std::string& kept : pngsIn(kPictures)) {
    EXPECT_TRUE(shots.count(kept) > 0)
        << kept << ": the demo no longer shows this moment (scripts/refresh-references drops it)";
  }
  for (const std::string& name : shots) {
    SCOPED_TRACE(name);
    eng::Image full;
    std::string error;
    ASSERT_TRUE(eng::loadPngFile(sandbox.out(name), &full, &error)) << error;
    const eng::Image shot = shrink(full);
    eng::Image reference;
    if (!eng::loadPngFile((kPictures / name).string(), &reference, &error)) {
      ADD_FAILURE() << name << ": no reference picture (scripts/refresh-references writes it)";
      continue;
    }
    ASSERT_EQ(reference.width, shot.width);
    ASSERT_EQ(reference.height, shot.height);
    const std::vector<bool> differs = differing(reference, shot);
    const long count = std::count(differs.begin(), differs.end(), true);
    if (count <= kMaxDiffering)
      continue;
    fs::create_directories(kDifferences);
    const fs::path saved = kDifferences / name;
    eng::savePngFile(saved.string(), differencePicture(reference, shot, differs));
    ADD_FAILURE() << name << " differs from its reference picture in " << count << " pixels (of "
                  << shot.width * shot.height << " at 1/" << kShrink
                  << " size): reference | now | difference in " << saved.string()
                  << ". If the change is meant, run scripts/refresh-references.";
  }
}

}  // namespace

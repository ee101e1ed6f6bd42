// Checks of the atlas pages and their index against the original images: the index reads, every
// image the generators wrote has a frame, each frame lies inside its page with its gutter, its
// texels are the original file's at its offset, what was trimmed was transparent, the gutter
// repeats the rect's edge, the opaque flag is true to the texels, and the packer writes the
// same bytes every time and fails loudly on input it cannot read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/atlas/groups.h"
#include "assets/atlas/image_io.h"
#include "engine/storage/plist.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// This one folder holds both the original images and the packed output, so an image name or a
// page's file name can be appended to it directly.
const fs::path kResources = GLIMMORA_RESOURCES_DIR;
constexpr int kMaxPageSide = 2048;

// Splits the build's comma-separated list into paths. Empty pieces are dropped, so a doubled or
// trailing comma does not turn into a path that cannot be opened.
std::vector<std::string> manifestPaths() {
  std::vector<std::string> paths;
  std::stringstream list(GLIMMORA_ATLAS_MANIFESTS);
  for (std::string p; std::getline(list, p, ',');) {
    if (!p.empty())
      paths.push_back(p);
  }
  return paths;
}

// Every PNG the generators wrote, by name.
std::set<std::string> generatedImages() {
  std::set<std::string> names;
  for (const std::string& path : manifestPaths()) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      // The size test comes first because the subtraction is unsigned and would wrap on a line
      // shorter than four characters. It also rejects a bare ".png": "a.png" has five characters
      // and is compared from position 1. The set merges a name listed more than once.
      if (line.size() > 4 && line.compare(line.size() - 4, 4, ".png") == 0)
        names.insert(line);
    }
  }
  return names;
}

// x and y place the rect's top left texel on the page, gutter not counted, and offsetX and offsetY
// place the same texel in the original. With x = 1 and offsetX = 10, page column 1 holds the
// original's column 10.
struct Frame {
  int page = 0, x = 0, y = 0, w = 0, h = 0, offsetX = 0, offsetY = 0, sourceW = 0, sourceH = 0;
  bool opaque = false;
};

struct PageInfo {
  std::string file;
  int width = 0, height = 0;
};

// A frame's page number is a position in pages, so the order of that list must be kept. Each image
// name maps to its copies in the order the index lists them.
struct Index {
  std::vector<PageInfo> pages;
  std::map<std::string, std::vector<Frame>> frames;
};

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one. A missing key records a failure and yields -1, which lets the rest of
// the index still be read.
int integer(const eng::PlistValue& dict, const char* key) {
  const eng::PlistValue* v = dict.find(key);
  EXPECT_TRUE(v && v->type() == eng::PlistValue::Type::Integer) << key;
  return v ? static_cast<int>(v->integerValue()) : -1;
}

Index readIndex(const fs::path& path) {
  Index index;
  std::string error;
  const std::optional<eng::PlistValue> root = eng::readPlistFile(path.string(), &error);
  EXPECT_TRUE(root && root->isDict()) << path << ": " << error;
  // The EXPECT above only records the failure and carries on, so this return is what keeps root
  // from being dereferenced when there is no dictionary.
  if (!root || !root->isDict())
    return index;
  EXPECT_EQ(integer(*root, "format"), 1);
  const eng::PlistValue* pages = root->find("pages");
  const eng::PlistValue* frames = root->find("frames");
  EXPECT_TRUE(pages && pages->isArray());
  EXPECT_TRUE(frames && frames->isDict());
  if (!pages || !frames)
    return index;
  for (const eng::PlistValue& p : pages->items()) {
    const eng::PlistValue* file = p.find("file");
    // A page entry without a file is still added, with an empty name, so that later pages keep the
    // positions the frames refer to.
    index.pages.push_back(
        {file ? file->stringValue() : std::string(), integer(p, "width"), integer(p, "height")});
  }
  for (const eng::PlistEntry& e : frames->entries()) {
    EXPECT_TRUE(e.value.isArray() && e.value.size() > 0) << e.key;
    for (const eng::PlistValue& c : e.value.items()) {
      Frame f;
      f.page = integer(c, "page");
      f.x = integer(c, "x");
      f.y = integer(c, "y");
      f.w = integer(c, "w");
      f.h = integer(c, "h");
      f.offsetX = integer(c, "offsetX");
      f.offsetY = integer(c, "offsetY");
      f.sourceW = integer(c, "sourceW");
      f.sourceH = integer(c, "sourceH");
      const eng::PlistValue* opaque = c.find("opaque");
      EXPECT_TRUE(opaque && opaque->type() == eng::PlistValue::Type::Bool) << e.key;
      f.opaque = opaque && opaque->boolValue();
      // The list is created by its first copy, so an image whose array is empty gets no entry at
      // all. That is why a list found by walking this map has a first element to compare with.
      index.frames[e.key].push_back(f);
    }
  }
  return index;
}

atlas::Image load(const fs::path& path) {
  atlas::Image image;
  std::string error;
  EXPECT_TRUE(atlas::readPng(path.string(), &image, &error)) << path << ": " << error;
  return image;
}

// Compares all four bytes, so two fully transparent texels with different colours count as
// different.
bool sameTexel(const std::uint8_t* a, const std::uint8_t* b) {
  return std::equal(a, a + 4, b);
}

// The build's own index and pages, read once.
class AtlasIndex : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, since decoding the pages for every test would be
  // repeated work. Pages are loaded in index order, so a frame's page number selects both its
  // PageInfo and its pixels.
  static void SetUpTestSuite() {
    index_ = new Index(readIndex(kResources / "atlases.plist"));
    pages_ = new std::vector<atlas::Image>();
    for (const PageInfo& p : index_->pages)
      pages_->push_back(load(kResources / p.file));
  }
  static void TearDownTestSuite() {
    delete index_;
    delete pages_;
  }
  // Static because gtest builds a new fixture object for each test, and these must outlive any one
  // of them.
  static Index* index_;
  static std::vector<atlas::Image>* pages_;
};
Index* AtlasIndex::index_ = nullptr;
std::vector<atlas::Image>* AtlasIndex::pages_ = nullptr;

TEST_F(AtlasIndex, EveryImageHasFramesInsideTheirPages) {
  const Index& index = *index_;
  ASSERT_FALSE(index.pages.empty());
  for (std::size_t i = 0; i < index.pages.size(); ++i) {
    const PageInfo& p = index.pages[i];
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(p.file.rfind("atlas_", 0), 0u) << p.file;
    // A page of images no group names means the table misses a new image.
    EXPECT_EQ(p.file.find(std::string("atlas_") + atlas::kOtherGroup + "_"), std::string::npos)
        << p.file;
    EXPECT_GT(p.width, 0);
    EXPECT_LE(p.width, kMaxPageSide) << p.file;
    EXPECT_LE(p.height, kMaxPageSide) << p.file;
    // The size stated in the index must agree with the size of the decoded page.
    EXPECT_EQ((*pages_)[i].width, p.width) << p.file;
    EXPECT_EQ((*pages_)[i].height, p.height) << p.file;
  }
  const std::set<std::string> generated = generatedImages();
  std::set<std::string> indexed;
  for (const auto& [name, copies] : index.frames)
    indexed.insert(name);
  // Comparing whole sets catches both directions: an image left without a frame, and a frame whose
  // image no manifest lists.
  EXPECT_EQ(indexed, generated);

  // Rects grown by their gutter lie inside the page and never overlap one another.
  std::vector<std::vector<std::pair<std::string, Frame>>> onPage(index.pages.size());
  for (const auto& [name, copies] : index.frames) {
    for (const Frame& f : copies) {
      // These two are ASSERTs because the page number is used as a subscript right after them.
      ASSERT_GE(f.page, 0) << name;
      ASSERT_LT(f.page, static_cast<int>(index.pages.size())) << name;
      const PageInfo& p = index.pages[static_cast<std::size_t>(f.page)];
      // The gutter takes one texel on each side, columns x - 1 and x + w. A rect with x = 1 and w
      // = 10 therefore fills columns 0 to 11 and needs a page at least 12 wide.
      EXPECT_GE(f.x, 1) << name;
      EXPECT_GE(f.y, 1) << name;
      EXPECT_LE(f.x + f.w + 1, p.width) << name;
      EXPECT_LE(f.y + f.h + 1, p.height) << name;
      EXPECT_GE(f.w, 1) << name;
      EXPECT_GE(f.h, 1) << name;
      EXPECT_GE(f.offsetX, 0) << name;
      EXPECT_GE(f.offsetY, 0) << name;
      EXPECT_LE(f.offsetX + f.w, f.sourceW) << name;
      EXPECT_LE(f.offsetY + f.h, f.sourceH) << name;
      // Copies of an image are the same frame on other pages.
      EXPECT_EQ(f.w, copies[0].w) << name;
      EXPECT_EQ(f.offsetX, copies[0].offsetX) << name;
      EXPECT_EQ(f.offsetY, copies[0].offsetY) << name;
      onPage[static_cast<std::size_t>(f.page)].push_back({name, f});
    }
  }
  // Only rects on the same page can collide, so each page is checked alone, every pair once.
  for (const auto& frames : onPage) {
    for (std::size_t a = 0; a < frames.size(); ++a) {
      for (std::size_t b = a + 1; b < frames.size(); ++b) {
        const Frame& p = frames[a].second;
        const Frame& q = frames[b].second;
        // With its gutter a rect starts at x - 1 and ends just before x + w + 1, and being clear
        // of the other along one axis is enough. For p.x = 1 and p.w = 10 the end is 12, so a
        // neighbour to the right may start at x = 13 at the earliest. Gutters may touch but not be
        // shared.
        const bool apart = p.x + p.w + 1 <= q.x - 1 || q.x + q.w + 1 <= p.x - 1 ||
                           p.y + p.h + 1 <= q.y - 1 || q.y + q.h + 1 <= p.y - 1;
        EXPECT_TRUE(apart) << frames[a].first << " and " << frames[b].first << " overlap";
      }
    }
  }
}

// Every copy of every image, against its file: the rect's texels, the trimmed-away texels,
// the transparent ring, the extruded gutter and the opaque flag.
TEST_F(AtlasIndex, FramesHoldTheOriginalTexels) {
  // Counts the frames compared, so that an index without frames fails at the end instead of
  // passing with nothing checked.
  int checked = 0;
  for (const auto& [name, copies] : index_->frames) {
    const atlas::Image original = load(kResources / name);
    ASSERT_FALSE(original.rgba.empty()) << name;
    for (const Frame& f : copies) {
      SCOPED_TRACE(name + " on " + index_->pages[static_cast<std::size_t>(f.page)].file);
      // The sizes must match before the offsets are used to read from the original, which is why a
      // difference stops the test here.
      ASSERT_EQ(f.sourceW, original.width);
      ASSERT_EQ(f.sourceH, original.height);
      const atlas::Image& page = (*pages_)[static_cast<std::size_t>(f.page)];
      bool allOpaque = true;
      // Differences are counted and reported once per frame, as a check on every texel could print
      // thousands of failures for one bad rect.
      int mismatches = 0;
      for (int y = 0; y < f.h; ++y) {
        for (int x = 0; x < f.w; ++x) {
          const std::uint8_t* want = original.at(f.offsetX + x, f.offsetY + y);
          mismatches += !sameTexel(page.at(f.x + x, f.y + y), want);
          // Opacity is judged from the original's texels under the rect, so the flag is tested
          // against the file and not against the page.
          allOpaque = allOpaque && want[3] == 255;
        }
      }
      EXPECT_EQ(mismatches, 0) << "texels differ from the file";
      EXPECT_EQ(f.opaque, allOpaque);
      // Outside the rect the file is transparent; a trimmed side keeps one transparent ring.
      int lost = 0;
      for (int y = 0; y < original.height; ++y) {
        for (int x = 0; x < original.width; ++x) {
          const bool inside =
              x >= f.offsetX && x < f.offsetX + f.w && y >= f.offsetY && y < f.offsetY + f.h;
          // Only alpha matters here: a texel with alpha 0 may be trimmed away whatever its colour
          // bytes are.
          lost += !inside && original.at(x, y)[3] != 0;
        }
      }
      EXPECT_EQ(lost, 0) << "visible texels outside the rect";
      // A single transparent texel is how an image with nothing visible is kept, and it has no
      // content for a ring to surround.
      const bool empty = f.w == 1 && f.h == 1 && original.at(f.offsetX, f.offsetY)[3] == 0;
      if (!empty) {
        int ringVisible = 0;
        // The ring is the rect's own outermost row or column, and it is required only on a side
        // that was cut. With a source width of 100, offsetX = 0 and w = 60, the left column may be
        // visible, but the original's column 59 must be transparent. Corners can be counted twice,
        // which is harmless because only zero passes.
        for (int x = 0; x < f.w; ++x) {
          if (f.offsetY > 0)
            ringVisible += original.at(f.offsetX + x, f.offsetY)[3] != 0;
          if (f.offsetY + f.h < original.height)
            ringVisible += original.at(f.offsetX + x, f.offsetY + f.h - 1)[3] != 0;
        }
        for (int y = 0; y < f.h; ++y) {
          if (f.offsetX > 0)
            ringVisible += original.at(f.offsetX, f.offsetY + y)[3] != 0;
          if (f.offsetX + f.w < original.width)
            ringVisible += original.at(f.offsetX + f.w - 1, f.offsetY + y)[3] != 0;
        }
        EXPECT_EQ(ringVisible, 0) << "a trimmed side has no transparent ring";
      }
      // The gutter repeats the nearest rect texel (corners included).
      int gutterWrong = 0;
      // Running from -1 up to and including h and w covers the rect plus one texel on every side;
      // the rect itself is skipped below.
      for (int y = -1; y <= f.h; ++y) {
        for (int x = -1; x <= f.w; ++x) {
          if (x >= 0 && x < f.w && y >= 0 && y < f.h)
            continue;
          // Clamping finds the nearest texel of the rect. For w = 10, x = -1 maps to 0 and x = 10
          // maps to 9, and the corner (-1, -1) maps to (0, 0).
          const int cx = std::clamp(x, 0, f.w - 1), cy = std::clamp(y, 0, f.h - 1);
          gutterWrong += !sameTexel(page.at(f.x + x, f.y + y), page.at(f.x + cx, f.y + cy));
        }
      }
      EXPECT_EQ(gutterWrong, 0) << "gutter is not the extruded edge";
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// The three kinds of frame the engine relies on, named: an opaque background kept whole, a
// layer trimmed to a small part of its canvas, and an image with nothing visible.
TEST_F(AtlasIndex, KnownFramesHaveTheExpectedShape) {
  // Returns the first copy. An unknown name records a failure and gives a zeroed Frame, so the
  // checks that follow still have something to read.
  const auto frame = [&](const std::string& name) {
    const auto it = index_->frames.find(name);
    EXPECT_NE(it, index_->frames.end()) << name;
    return it == index_->frames.end() ? Frame{} : it->second.front();
  };
  const Frame background = frame("spa_bg.png");
  EXPECT_TRUE(background.opaque);
  EXPECT_EQ(background.offsetX, 0);
  EXPECT_EQ(background.offsetY, 0);
  EXPECT_EQ(background.w, background.sourceW);
  EXPECT_EQ(background.h, background.sourceH);

  const Frame item = frame("MV_use_item_1_1.png");
  EXPECT_FALSE(item.opaque);
  EXPECT_GT(item.offsetX, 0);
  EXPECT_GT(item.offsetY, 0);
  // Multiplying both sides avoids the rounding of an integer division. The rect must be narrower
  // than three quarters of its canvas and lower than one quarter: for a 400 by 400 canvas, at most
  // 299 wide and 99 high.
  EXPECT_LT(item.w * 4, item.sourceW * 3);
  EXPECT_LT(item.h * 4, item.sourceH);

  const Frame empty = frame("MV_use_item_1_0.png");
  EXPECT_EQ(empty.w, 1);
  EXPECT_EQ(empty.h, 1);
  EXPECT_FALSE(empty.opaque);
  // Trimming to one texel must not lose the canvas size, which here is the same as the visible
  // item's.
  EXPECT_EQ(empty.sourceW, item.sourceW);
  const atlas::Image& page = (*pages_)[static_cast<std::size_t>(empty.page)];
  EXPECT_EQ(page.at(empty.x, empty.y)[3], 0);

  // Small images several scenes draw have a copy on each of those scenes' pages.
  EXPECT_GE(index_->frames["setting_1.png"].size(), 5u);
  EXPECT_GE(index_->frames["Ad_Size.png"].size(), 5u);
}

TEST(AtlasGroups, GlobPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // The refusals show the limits of each wildcard. "?" takes exactly one character, so "Home" does
  // not fit it. "*" may take none, but the text after it must still end the name: "3_10.png" ends
  // in "10.png", not in "_0.png". In "aXbYbZc" either "b" can serve, while "aXbYbZ" lacks the
  // final "c".
  const Case cases[] = {
      {"setting_?.png", "setting_1.png", true},
      {"setting_?.png", "setting_Home.png", false},
      {"BD_Main_?_*.png", "BD_Main_2_1_0.png", true},
      {"BD_Main_?_*.png", "BD_Main_Panel_1.png", false},
      {"MV_use_item_*_0.png", "MV_use_item_3_0.png", true},
      {"MV_use_item_*_0.png", "MV_use_item_3_10.png", false},
      {"*", "", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"Level_*.png", "LevelDone_next.png", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(atlas::globMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// --- the packer as a program ---

std::string readAll(const fs::path& p) {
  // Binary mode keeps the bytes untouched for exact comparison. A file that cannot be opened reads
  // as an empty string.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the packer on `dir` with the given manifests; its exit status, standard error in `err`.
int runPacker(const fs::path& dir, const std::vector<std::string>& manifests, std::string* err) {
  // The command goes through the shell, so each path is quoted to keep one with spaces as a single
  // argument.
  std::string command = std::string("'") + GLIMMORA_ATLAS_PACKER + "' '" + dir.string() + "'";
  for (const std::string& m : manifests)
    command += " '" + m + "'";
  const fs::path errFile = dir / "packer.err";
  command += " 2> '" + errFile.string() + "'";
  const int status = std::system(command.c_str());
  *err = readAll(errFile);
  // The error file lies in the packed folder itself, so it is removed once read to leave only the
  // images and the packer's output there.
  fs::remove(errFile);
  // The value from system() is a wait status and not the exit code, so it has to be unpacked; -1
  // stands for a run that did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PackerRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(tmp_.path().empty()); }

  // A fresh folder holding copies of the generated images.
  fs::path copyOfImages(const std::string& name) {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    for (const std::string& image : generatedImages())
      fs::copy_file(kResources / image, dir / image);
    return dir;
  }
  test_support::TempDir tmp_{"atlas-packer"};
  fs::path root_ = tmp_.folder();
};

TEST_F(PackerRun, RepeatsItsOutputByteForByte) {
  const fs::path a = copyOfImages("a"), b = copyOfImages("b");
  std::string err;
  ASSERT_EQ(runPacker(a, manifestPaths(), &err), 0) << err;
  ASSERT_EQ(runPacker(b, manifestPaths(), &err), 0) << err;
  // A second run over its own output changes nothing either.
  ASSERT_EQ(runPacker(b, manifestPaths(), &err), 0) << err;
  const Index index = readIndex(a / "atlases.plist");
  ASSERT_FALSE(index.pages.empty());
  std::vector<std::string> files = {"atlases.plist"};
  for (const PageInfo& p : index.pages)
    files.push_back(p.file);
  for (const std::string& f : files) {
    // The check for emptiness matters because two missing files would both read as empty strings
    // and compare equal.
    const std::string bytes = readAll(a / f);
    EXPECT_FALSE(bytes.empty()) << f;
    EXPECT_EQ(bytes, readAll(b / f)) << f << " differs between runs";
    EXPECT_EQ(bytes, readAll(kResources / f)) << f << " differs from the build's";
  }
}

TEST_F(PackerRun, UnreadableInputFailsWithItsNameAndKeepsTheOldIndex) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
  };
  // The last case is the PNG signature and the beginning of a header chunk, cut off before the
  // chunk's data. Its "s" suffix is needed because the text contains zero bytes, and a plain
  // literal would end at the first of them.
  const Case cases[] = {
      {"missing", false, ""},
      {"not a PNG", true, "plain text, no image here"},
      {"cut short", true, "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = root_ / "bad";
    // Each case starts from an empty folder, so a broken.png from the case before cannot stand in
    // for the missing one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // One good image is listed ahead of the bad one, so the run has something it could pack and
    // the test can show that it writes no page for it.
    fs::copy_file(kResources / "spa_bg.png", dir / "spa_bg.png");
    if (c.present)
      std::ofstream(dir / "broken.png", std::ios::binary) << c.bytes;
    // The unnamed stream is destroyed at the end of the statement, which closes the file and puts
    // its contents in place before the packer starts.
    std::ofstream(dir / "manifest.txt") << "spa_bg.png\nbroken.png\n";
    const std::string earlier = "the index of an earlier run";
    std::ofstream(dir / "atlases.plist") << earlier;
    std::string err;
    EXPECT_NE(runPacker(dir, {(dir / "manifest.txt").string()}, &err), 0);
    EXPECT_NE(err.find("broken.png"), std::string::npos) << err;
    // The placeholder text is not a valid index, so finding it unchanged proves that the failed
    // run neither rewrote nor emptied the file.
    EXPECT_EQ(readAll(dir / "atlases.plist"), earlier);
    EXPECT_FALSE(fs::exists(dir / "atlas_spa_0.png")) << "pages written for a failed run";
  }
  std::string err;
  // A manifest that cannot be opened must also fail the run and be named, instead of counting as
  // an empty list of images.
  EXPECT_NE(runPacker(root_, {(root_ / "no_such_manifest.txt").string()}, &err), 0);
  EXPECT_NE(err.find("no_such_manifest.txt"), std::string::npos) << err;
}

}  // namespace

// glimmora_atlas_packer: packs the generated images onto atlas pages.
//   glimmora_atlas_packer RESOURCES_DIR MANIFEST...
// Reads every PNG the manifests name (one file name a line; other lines are skipped) from
// RESOURCES_DIR and writes the pages "atlas_<group>_<n>.png" and their index "atlases.plist"
// into the same folder. Each image is trimmed to its visible texels plus a one-texel ring and
// placed, unrotated, with a one-texel gutter extruded from its edges. The output depends on
// nothing but the inputs: two runs give identical bytes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assets/atlas/groups.h"
#include "assets/atlas/image_io.h"
#include "assets/atlas/max_rects.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxPageSide = 2048;
constexpr int kGutter = 1;  // extruded texels around each rect
constexpr int kRing = 1;    // transparent texels kept around the visible ones
// Narrower pages tried for a group's last page, so that it is no larger than it must be.
constexpr int kPageWidthStep = 64;
constexpr int kMaxThreads = 8;
constexpr const char* kIndexFile = "atlases.plist";
constexpr const char* kPagePrefix = "atlas_";
constexpr int kIndexFormat = 1;

struct Source {
  std::string name;
  int sourceW = 0, sourceH = 0;  // the whole image
  atlas::Box rect;               // trimmed rect in the image
  atlas::Image texels;           // the rect's texels only: the rest is transparent
  bool opaque = false;
};

struct Placement {
  const Source* source;
  int x = 0, y = 0;  // the rect's top-left on the page
};

struct Page {
  std::string file;
  int width = 0, height = 0;
  std::vector<Placement> placements;
};

// Visible texels plus the ring, clamped to the image; 1 x 1 at the origin when nothing shows.
atlas::Box trimmedRect(const atlas::Image& image) {
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.at(0, y);
    for (int x = 0; x < image.width; ++x) {
      if (row[x * 4 + 3] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right < 0)
    return {0, 0, 1, 1};
  left = std::max(0, left - kRing);
  top = std::max(0, top - kRing);
  right = std::min(image.width - 1, right + kRing);
  bottom = std::min(image.height - 1, bottom + kRing);
  return {left, top, right - left + 1, bottom - top + 1};
}

atlas::Image crop(const atlas::Image& image, const atlas::Box& r) {
  atlas::Image out;
  out.width = r.w;
  out.height = r.h;
  out.rgba.resize(static_cast<std::size_t>(r.w) * r.h * 4);
  for (int y = 0; y < r.h; ++y)
    std::copy_n(image.at(r.x, r.y + y), static_cast<std::size_t>(r.w) * 4, out.at(0, y));
  return out;
}

bool allOpaque(const atlas::Image& image) {
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
    if (image.rgba[i] != 255)
      return false;
  }
  return true;
}

// Runs fn(i) for i in [0, count) on a few threads.
template <class Fn>
void parallelFor(std::size_t count, Fn fn) {
  const unsigned threads =
      std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxThreads));
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++)
        fn(i);
    });
  }
  for (std::thread& t : pool)
    t.join();
}

// Packs as many of `items` (in order) as fit into a page of the given size; returns the count
// placed, with their positions (including gutters) in `boxes`.
std::size_t packInto(const std::vector<const Source*>& items, int width, int height,
                     std::vector<atlas::Box>* boxes, int* usedW, int* usedH) {
  atlas::MaxRects bin(width, height);
  boxes->clear();
  for (const Source* s : items) {
    atlas::Box b;
    if (!bin.insert(s->rect.w + 2 * kGutter, s->rect.h + 2 * kGutter, &b))
      break;
    boxes->push_back(b);
  }
  *usedW = bin.usedWidth();
  *usedH = bin.usedHeight();
  return boxes->size();
}

// Splits a group's images over as few pages as hold them; the last page is made as small as
// the packer can make it.
bool packGroup(const atlas::Group& group, std::vector<const Source*> items,
               std::vector<Page>* pages, std::string* error) {
  // Tall and large first: max-rects does best when the hard boxes go in early.
  std::sort(items.begin(), items.end(), [](const Source* a, const Source* b) {
    if (a->rect.h != b->rect.h)
      return a->rect.h > b->rect.h;
    if (a->rect.w != b->rect.w)
      return a->rect.w > b->rect.w;
    return a->name < b->name;
  });
  for (const Source* s : items) {
    if (s->rect.w + 2 * kGutter > kMaxPageSide || s->rect.h + 2 * kGutter > kMaxPageSide) {
      *error = s->name + ": " + std::to_string(s->rect.w) + " x " + std::to_string(s->rect.h) +
               " visible texels do not fit a page";
      return false;
    }
  }
  int n = 0;
  while (!items.empty()) {
    std::vector<atlas::Box> boxes;
    int usedW = 0, usedH = 0;
    std::size_t placed = packInto(items, kMaxPageSide, kMaxPageSide, &boxes, &usedW, &usedH);
    if (placed == items.size()) {
      // Everything left fits: look for the narrowest-area page that still holds it all.
      long bestArea = static_cast<long>(usedW) * usedH;
      for (int w = kMaxPageSide - kPageWidthStep; w >= kPageWidthStep; w -= kPageWidthStep) {
        std::vector<atlas::Box> tryBoxes;
        int tw = 0, th = 0;
        if (packInto(items, w, kMaxPageSide, &tryBoxes, &tw, &th) != items.size())
          break;
        const long area = static_cast<long>(tw) * th;
        if (area < bestArea) {
          bestArea = area;
          boxes = tryBoxes;
          usedW = tw;
          usedH = th;
        }
      }
    }
    Page page;
    page.file = std::string(kPagePrefix) + group.name + "_" + std::to_string(n++) + ".png";
    page.width = usedW;
    page.height = usedH;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      page.placements.push_back({items[i], boxes[i].x + kGutter, boxes[i].y + kGutter});
    pages->push_back(std::move(page));
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(boxes.size()));
  }
  return true;
}

// The page's texels: each rect copied, then its edges extruded one texel outward.
atlas::Image renderPage(const Page& page) {
  atlas::Image out;
  out.width = page.width;
  out.height = page.height;
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  for (const Placement& p : page.placements) {
    const atlas::Image& src = p.source->texels;
    const atlas::Box& r = p.source->rect;
    for (int y = -kGutter; y < r.h + kGutter; ++y) {
      const int sy = std::clamp(y, 0, r.h - 1);
      for (int x = -kGutter; x < r.w + kGutter; ++x) {
        const int sx = std::clamp(x, 0, r.w - 1);
        std::copy_n(src.at(sx, sy), 4, out.at(p.x + x, p.y + y));
      }
    }
  }
  return out;
}

void integerEntry(std::ostringstream& out, const char* indent, const char* key, long value) {
  out << indent << "<key>" << key << "</key><integer>" << value << "</integer>\n";
}

std::string indexText(const std::vector<Page>& pages) {
  // Frames by name; copies in page order.
  std::map<std::string, std::vector<std::pair<int, const Placement*>>> frames;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    for (const Placement& p : pages[i].placements)
      frames[p.source->name].push_back({static_cast<int>(i), &p});
  }
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
  integerEntry(out, "\t", "format", kIndexFormat);
  out << "\t<key>pages</key>\n\t<array>\n";
  for (const Page& page : pages) {
    out << "\t\t<dict>\n\t\t\t<key>file</key><string>" << page.file << "</string>\n";
    integerEntry(out, "\t\t\t", "width", page.width);
    integerEntry(out, "\t\t\t", "height", page.height);
    out << "\t\t</dict>\n";
  }
  out << "\t</array>\n\t<key>frames</key>\n\t<dict>\n";
  for (const auto& [name, copies] : frames) {
    out << "\t\t<key>" << name << "</key>\n\t\t<array>\n";
    for (const auto& [page, p] : copies) {
      const Source& s = *p->source;
      out << "\t\t\t<dict>\n";
      integerEntry(out, "\t\t\t\t", "page", page);
      integerEntry(out, "\t\t\t\t", "x", p->x);
      integerEntry(out, "\t\t\t\t", "y", p->y);
      integerEntry(out, "\t\t\t\t", "w", s.rect.w);
      integerEntry(out, "\t\t\t\t", "h", s.rect.h);
      integerEntry(out, "\t\t\t\t", "offsetX", s.rect.x);
      integerEntry(out, "\t\t\t\t", "offsetY", s.rect.y);
      integerEntry(out, "\t\t\t\t", "sourceW", s.sourceW);
      integerEntry(out, "\t\t\t\t", "sourceH", s.sourceH);
      out << "\t\t\t\t<key>opaque</key>" << (s.opaque ? "<true/>" : "<false/>") << "\n";
      out << "\t\t\t</dict>\n";
    }
    out << "\t\t</array>\n";
  }
  out << "\t</dict>\n</dict>\n</plist>\n";
  return out.str();
}

bool writeText(const fs::path& path, const std::string& text, std::string* error) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      *error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  return true;
}

bool isImageName(const std::string& line) {
  return line.size() > 4 && line.compare(line.size() - 4, 4, ".png") == 0 &&
         line.find('/') == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR MANIFEST...\n", argv[0]);
    return 2;
  }
  const fs::path resources = argv[1];
  std::set<std::string> names;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i]);
    if (!in) {
      std::fprintf(stderr, "atlas packer: cannot read the manifest %s\n", argv[i]);
      return 1;
    }
    for (std::string line; std::getline(in, line);) {
      if (isImageName(line))
        names.insert(line);
    }
  }

  std::vector<Source> sources(names.size());
  std::vector<std::string> errors(names.size());
  {
    std::size_t i = 0;
    for (const std::string& name : names)
      sources[i++].name = name;
  }
  parallelFor(sources.size(), [&](std::size_t i) {
    Source& s = sources[i];
    atlas::Image image;
    if (!atlas::readPng((resources / s.name).string(), &image, &errors[i]))
      return;
    s.sourceW = image.width;
    s.sourceH = image.height;
    s.rect = trimmedRect(image);
    s.texels = crop(image, s.rect);
    s.opaque = allOpaque(s.texels);
  });
  bool failed = false;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!errors[i].empty()) {
      std::fprintf(stderr, "atlas packer: cannot read %s: %s\n",
                   (resources / sources[i].name).c_str(), errors[i].c_str());
      failed = true;
    }
  }
  if (failed)
    return 1;

  // Members of each group, in name order; a group of its own for what no pattern names.
  const std::vector<atlas::Group>& table = atlas::groups();
  std::vector<std::vector<const Source*>> members(table.size() + 1);
  std::vector<std::string> ungrouped;
  for (const Source& s : sources) {
    const std::vector<int> in = atlas::groupsOf(s.name);
    for (int g : in)
      members[static_cast<std::size_t>(g)].push_back(&s);
    if (in.empty()) {
      members.back().push_back(&s);
      ungrouped.push_back(s.name);
    }
  }
  if (!ungrouped.empty()) {
    std::fprintf(stderr,
                 "atlas packer: %zu images in no group, packed into \"%s\":", ungrouped.size(),
                 atlas::kOtherGroup);
    for (const std::string& n : ungrouped)
      std::fprintf(stderr, " %s", n.c_str());
    std::fprintf(stderr, "\n");
  }

  std::vector<Page> pages;
  const atlas::Group other = {atlas::kOtherGroup, {}};
  for (std::size_t g = 0; g < members.size(); ++g) {
    if (members[g].empty())
      continue;
    const atlas::Group& group = g < table.size() ? table[g] : other;
    std::string error;
    if (!packGroup(group, members[g], &pages, &error)) {
      std::fprintf(stderr, "atlas packer: group %s: %s\n", group.name, error.c_str());
      return 1;
    }
  }

  std::vector<std::string> writeErrors(pages.size());
  parallelFor(pages.size(), [&](std::size_t i) {
    atlas::writePng((resources / pages[i].file).string(), renderPage(pages[i]), &writeErrors[i]);
  });
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (!writeErrors[i].empty()) {
      std::fprintf(stderr, "atlas packer: cannot write %s: %s\n",
                   (resources / pages[i].file).c_str(), writeErrors[i].c_str());
      failed = true;
    }
  }
  if (failed)
    return 1;

  // Pages of an earlier run that this one did not write would only mislead.
  std::set<std::string> written;
  for (const Page& p : pages)
    written.insert(p.file);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(resources, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(kPagePrefix, 0) == 0 && entry.path().extension() == ".png" &&
        !written.count(file) && !names.count(file))
      fs::remove(entry.path(), ec);
  }

  std::string error;
  if (!writeText(resources / kIndexFile, indexText(pages), &error)) {
    std::fprintf(stderr, "atlas packer: cannot write %s: %s\n", (resources / kIndexFile).c_str(),
                 error.c_str());
    return 1;
  }
  return 0;
}

// artgen: draws the game's images. Usage: artgen OUT_DIR MANIFEST FAMILY...
// Each family (or "all") writes its PNGs into OUT_DIR; MANIFEST lists every name written, one a
// line. Output depends on nothing but this program, so two runs give identical bytes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "assets/art/paint.h"

namespace art {

const std::vector<Family>& families() {
  static const std::vector<Family> kFamilies = {
      {"menus", generateMenus},     {"spa", generateSpa},   {"makeup", generateMakeup},
      {"dressup", generateDressup}, {"gift", generateGift}, {"tree", generateTree},
      {"guide", generateGuide},
  };
  return kFamilies;
}

}  // namespace art

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUT_DIR MANIFEST FAMILY... (families:", argv[0]);
    for (const auto& f : art::families()) {
      std::fprintf(stderr, " %s", f.name);
    }
    std::fprintf(stderr, " all)\n");
    return 2;
  }
  art::Output out(argv[1]);
  for (int i = 3; i < argc; ++i) {
    bool known = false;
    for (const auto& f : art::families()) {
      if (std::strcmp(argv[i], "all") == 0 || std::strcmp(argv[i], f.name) == 0) {
        f.generate(out);
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "artgen: unknown family '%s'\n", argv[i]);
      return 2;
    }
  }
  std::ofstream manifest(argv[2], std::ios::trunc);
  for (const auto& name : out.names()) {
    manifest << name << '\n';
  }
  manifest.close();
  if (!manifest) {
    std::fprintf(stderr, "artgen: cannot write manifest %s\n", argv[2]);
    return 1;
  }
  return out.failed() ? 1 : 0;
}

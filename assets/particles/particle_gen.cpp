// Writes every particle file of the game and the textures they name, and lists them in a
// manifest.
//
//   particle_gen --out DIR --manifest FILE

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assets/particles/emitters.h"
#include "assets/particles/textures.h"

namespace fs = std::filesystem;

namespace {

// Opening, writing and flushing all leave their failure in the stream state, so the one test after
// flush covers them. Binary mode keeps line ends the same on every platform.
bool writeText(const fs::path& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path outDir;
  fs::path manifestPath;
  // Options come in pairs. A last option without its value is not looked at here; it makes argc
  // even and is refused below.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--out") {
      outDir = argv[i + 1];
    } else if (arg == "--manifest") {
      manifestPath = argv[i + 1];
    } else {
      std::fprintf(stderr, "particle_gen: unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  if (outDir.empty() || manifestPath.empty() || argc % 2 == 0) {
    std::fprintf(stderr, "usage: particle_gen --out DIR --manifest FILE\n");
    return 2;
  }
  std::error_code ec;
  // The error code is not examined; a folder that could not be made shows up at the first write
  // into it.
  fs::create_directories(outDir, ec);
  // The old manifest goes first and the new one is written last, so a run that fails midway does
  // not leave a list that looks complete.
  fs::remove(manifestPath, ec);

  std::vector<std::string> produced;
  std::set<std::string> textures;
  std::string error;
  // Textures come before emitters because the check below needs their names.
  for (const fx::TextureDef& texture : fx::textureSet()) {
    if (!fx::writeTexture(texture, (outDir / texture.fileName).string(), &error)) {
      std::fprintf(stderr, "particle_gen: %s\n", error.c_str());
      return 1;
    }
    produced.push_back(texture.fileName);
    textures.insert(texture.fileName);
  }
  for (const fx::EmitterDef& emitter : fx::emitterSet()) {
    if (textures.count(emitter.textureFileName) == 0) {
      std::fprintf(stderr, "particle_gen: \"%s\" names the texture \"%s\", which is not drawn\n",
                   emitter.fileName.c_str(), emitter.textureFileName.c_str());
      return 1;
    }
    if (!writeText(outDir / emitter.fileName, fx::emitterPlist(emitter), &error)) {
      std::fprintf(stderr, "particle_gen: %s\n", error.c_str());
      return 1;
    }
    produced.push_back(emitter.fileName);
  }

  // Sorting makes the manifest independent of the order within the two sets.
  std::sort(produced.begin(), produced.end());
  std::string manifest;
  for (const std::string& name : produced) {
    manifest += name + '\n';
  }
  if (!writeText(manifestPath, manifest, &error)) {
    std::fprintf(stderr, "particle_gen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

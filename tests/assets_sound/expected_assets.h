#pragma once
// The sounds, particle files and data files the game asks for, written out from the names and
// %d patterns the scenes use, independently of the generators' own tables.

#include <fstream>
#include <set>
#include <string>

namespace assets_test {

inline std::set<std::string> expectedSounds() {
  std::set<std::string> names = {
      "bg_sound.mp3",
      "tap button.mp3",
      "title.mp3",
      "particle1.mp3",
      "particle_sparkle.mp3",
      "Shower.mp3",
      "soap rub.mp3",
      // The parental gate, the level map's celebration, the gallery's finale.
      "gate_wrong.mp3",
      "level_open.mp3",
      "gallery_sting.mp3",
      "cheer.mp3",
  };
  for (int n = 1; n <= 4; ++n) {
    names.insert("particle " + std::to_string(n) + ".mp3");
  }
  for (int n = 1; n <= 6; ++n) {
    names.insert("Appri_vocal_" + std::to_string(n) + ".mp3");
  }
  return names;
}

inline std::set<std::string> expectedParticleFiles() {
  return {"ToolCompleteParticle.plist",
          "ToolCompleteParticle1.plist",
          "successParticles.plist",
          "bgshine.plist",
          "sparkel1.plist",
          "pimple.plist",
          "shower.plist",
          "steamWave.plist",
          "Complete_Particle.plist",
          "glassesparticles.plist",
          "earings.plist",
          "dressblink.plist"};
}

inline std::set<std::string> expectedDataFiles() {
  return {"LevelInfo.plist"};
}

// Written by the atlas packer beside the images it packs.
inline std::set<std::string> expectedAtlasIndexFiles() {
  return {"atlases.plist"};
}

inline std::string resourcesDir() {
  return GLIMMORA_TEST_RESOURCES_DIR;
}

// One name per line; an unreadable file gives an empty set (the caller's comparison then names
// every missing file).
inline std::set<std::string> readManifest(const std::string& path) {
  std::set<std::string> names;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) {
      names.insert(line);
    }
  }
  return names;
}

}  // namespace assets_test

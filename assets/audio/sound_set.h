#pragma once
// Every sound file the game names, each with the recipe that renders it.

#include <functional>
#include <string>
#include <vector>

#include "assets/audio/pcm.h"
#include "assets/audio/tools.h"

namespace snd {

struct SoundRecipe {
  std::string fileName;  // exactly as the game asks for it, spaces included
  int kbps;              // MP3 bit rate (mono)
  std::function<bool(Toolbox&, Samples*)> render;
};

const std::vector<SoundRecipe>& soundSet();

}  // namespace snd

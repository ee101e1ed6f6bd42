/*
 * Builds the numbered settings keys from their patterns, so levelOpen(3) gives "Level_3_open".
 */
#include "game/app/settings_keys.h"

#include <cstdio>

namespace keys {
namespace {

std::string numbered(const char* pattern, int n) {
  char buffer[64];
  // snprintf cuts off what does not fit; the longest pattern here needs at most 32 bytes,
  // terminator included.
  std::snprintf(buffer, sizeof buffer, pattern, n);
  return buffer;
}

}  // namespace

std::string levelOpen(int level) {
  return numbered("Level_%d_open", level);
}
std::string bannerAdSequence(int n) {
  return numbered("bannerAdSequence_%d", n);
}
std::string intertialAdSequence(int n) {
  return numbered("intertialAdSequence_%d", n);
}
std::string rewardAdSequence(int n) {
  return numbered("rewardAdSequence_%d", n);
}

}  // namespace keys

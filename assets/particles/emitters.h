#pragma once
// The particle effects of the game as data: one description per particle file, written out in
// the widely used particle property-list format.

#include <string>
#include <vector>

namespace fx {

struct ColorF {
  double r, g, b, a;
};

// GL blend factors as they are stored in the files.
inline constexpr int kGlOne = 1;
inline constexpr int kGlSrcAlpha = 770;
inline constexpr int kGlOneMinusSrcAlpha = 771;

// The two blendings the effects use, as GL source and destination factors.
struct BlendFunc {
  int source, destination;
};
// For colours premultiplied by their alpha: a particle covers what lies under it.
inline constexpr BlendFunc kPremultipliedBlend{kGlOne, kGlOneMinusSrcAlpha};
// Light added to what lies under it: glows and twinkles brighten, never darken.
inline constexpr BlendFunc kAdditiveBlend{kGlSrcAlpha, kGlOne};

inline constexpr int kGravityMode = 0;
inline constexpr int kRadialMode = 1;
inline constexpr double kEndless = -1.0;

inline constexpr ColorF kWhite{1, 1, 1, 1};
inline constexpr ColorF kClear{1, 1, 1, 0};  // white, faded out
inline constexpr ColorF kNoVariance{0, 0, 0, 0};

// One emitter. Angles in degrees (0 = +x, 90 = up), lengths in design units, times in seconds.
// In radial mode particles travel from maxRadius (start) to minRadius (end) as they age, which
// is how the format names them. The defaults make a neutral emitter (gravity mode, no motion,
// white, premultiplied blending): each effect sets only what it needs.
struct EmitterDef {
  std::string fileName;
  std::string textureFileName;
  int emitterType = kGravityMode;
  int maxParticles = 50;
  double durationSeconds = kEndless;  // kEndless or the seconds during which new particles are born
  double lifespan = 1.0, lifespanVariance = 0;
  double angle = 0, angleVariance = 0;
  double sourcePositionVarianceX = 0, sourcePositionVarianceY = 0;
  // gravity mode
  double speed = 0, speedVariance = 0;
  double gravityX = 0, gravityY = 0;
  double radialAcceleration = 0, radialAccelerationVariance = 0;
  double tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
  // radial mode
  double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
  double rotatePerSecond = 0, rotatePerSecondVariance = 0;
  // appearance
  double startParticleSize = 32, startParticleSizeVariance = 0;
  double finishParticleSize = 32, finishParticleSizeVariance = 0;
  ColorF startColor = kWhite, startColorVariance = kNoVariance;
  ColorF finishColor = kWhite, finishColorVariance = kNoVariance;
  double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
  BlendFunc blend = kPremultipliedBlend;
  // "#RRGGBB" colours each particle picks one of (empty: the start colour and its variance).
  std::vector<std::string> startColorPalette = {};
};

// The game's palette for confetti and bursts: clear, saturated colours.
const std::vector<std::string>& confettiPalette();

// Every particle file the game names.
const std::vector<EmitterDef>& emitterSet();

// The file's text: an XML property list with every key of `def`.
std::string emitterPlist(const EmitterDef& def);

}  // namespace fx

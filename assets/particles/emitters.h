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

inline constexpr int kGravityMode = 0;
inline constexpr int kRadialMode = 1;
inline constexpr double kEndless = -1.0;

// One emitter. Angles in degrees (0 = +x, 90 = up), lengths in design units, times in seconds.
// In radial mode particles travel from maxRadius (start) to minRadius (end) as they age, which
// is how the format names them.
struct EmitterDef {
  std::string fileName;
  std::string textureFileName;
  int emitterType;
  int maxParticles;
  double durationSeconds;  // kEndless or the seconds during which new particles are born
  double lifespan, lifespanVariance;
  double angle, angleVariance;
  double sourcePositionVarianceX, sourcePositionVarianceY;
  // gravity mode
  double speed, speedVariance;
  double gravityX, gravityY;
  double radialAcceleration, radialAccelerationVariance;
  double tangentialAcceleration, tangentialAccelerationVariance;
  // radial mode
  double maxRadius, maxRadiusVariance, minRadius, rotatePerSecond, rotatePerSecondVariance;
  // appearance
  double startParticleSize, startParticleSizeVariance;
  double finishParticleSize, finishParticleSizeVariance;
  ColorF startColor, startColorVariance, finishColor, finishColorVariance;
  double rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance;
  int blendFuncSource, blendFuncDestination;
  // "#RRGGBB" colours each particle picks one of (empty: the start colour and its variance).
  std::vector<std::string> startColorPalette;
};

// The game's palette for confetti and bursts: clear, saturated colours.
const std::vector<std::string>& confettiPalette();

// A neutral emitter: gravity mode, no motion, white, premultiplied blending; effects start from
// it and set what they need.
EmitterDef defaultEmitterDef();

// Every particle file the game names.
const std::vector<EmitterDef>& emitterSet();

// The file's text: an XML property list with every key of `def`.
std::string emitterPlist(const EmitterDef& def);

}  // namespace fx

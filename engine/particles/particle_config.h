#pragma once
// What an emitter emits: the description read from a particle property-list file (the widely
// used format), or filled in by code. Missing keys keep the neutral values below: no motion,
// no variance, opaque white, finish size and colour equal to the start, premultiplied blending.
//
// Units: seconds, design units, degrees (0 = +x, 90 = up; particle rotation clockwise, as for
// nodes), colours 0..1. In radial mode a particle travels from maxRadius (at birth) to
// minRadius (at death), which is how the format names them.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/storage/plist.h"

namespace eng {

enum class EmitterMode { kGravity = 0, kRadial = 1 };

// Larger files are refused as damaged: one emitter never needs more.
inline constexpr int kMaxParticlesPerEmitter = 100000;
// "duration" of an emitter that never stops by itself.
inline constexpr float kDurationInfinite = -1.0f;
// "finishParticleSize" meaning "keep the start size".
inline constexpr float kSizeSameAsStart = -1.0f;

struct ParticleConfig {
  EmitterMode mode = EmitterMode::kGravity;
  int maxParticles = 0;
  float durationSeconds = kDurationInfinite;
  // Particles per second; a file gives maxParticles / particleLifespan.
  float emissionRate = 0;

  float lifespan = 0, lifespanVariance = 0;
  float angle = 0, angleVariance = 0;
  Vec2 sourcePositionVariance;

  // gravity mode
  Vec2 gravity;
  float speed = 0, speedVariance = 0;
  float radialAcceleration = 0, radialAccelerationVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

  // radial mode
  float maxRadius = 0, maxRadiusVariance = 0;
  float minRadius = 0, minRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;

  // appearance
  float startSize = 0, startSizeVariance = 0;
  float finishSize = kSizeSameAsStart, finishSizeVariance = 0;
  Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  Color4F finishColor{1, 1, 1, 1}, finishColorVariance{0, 0, 0, 0};
  // When not empty, each particle takes one of these colours (chosen at random) in place of
  // the start colour's red, green and blue, and keeps it to the end: the variances still
  // apply, the alphas stay those of the start and finish colours. File key
  // "startColorPalette": an array of "#RRGGBB" strings.
  std::vector<Color4F> startColorPalette;
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;

  // The factors as stored in the file (for straight-alpha art); see drawBlend().
  BlendFunc blend = BlendFunc::alphaPremultiplied();
  // Resolved through the texture cache; empty draws the engine's soft dot.
  std::string textureFileName;

  // The factors to draw with: textures here hold premultiplied alpha, so the straight-alpha
  // forms the files use are mapped onto their premultiplied equivalents.
  BlendFunc drawBlend() const;
};

// Reads a description from a parsed property list (a dictionary). Unknown keys are ignored;
// nullopt with a reason when the value is not a dictionary or a known key holds something
// that is not a number (or a number out of range).
std::optional<ParticleConfig> particleConfigFromPlist(const PlistValue& plist,
                                                      std::string* error = nullptr);
// Reads and parses a particle file. nullopt with a reason when it is missing or damaged.
std::optional<ParticleConfig> loadParticleFile(const std::string& path,
                                               std::string* error = nullptr);

}  // namespace eng

#include "assets/particles/emitters.h"

#include <cstdio>

#include "game/layout/placements.h"

namespace fx {

namespace {

constexpr double kDown = 270.0;
constexpr double kUp = 90.0;
constexpr double kAllAround = 180.0;  // angle variance that covers every direction
constexpr double kShowerSpray = 250.0;

// Spins, in degrees.
constexpr double kOneTurn = 360.0;
constexpr double kAnyOrientation = kOneTurn / 2;  // rotation variance: any orientation

// The confetti rain is born along the whole width of the screen, from its centre.
constexpr double kHalfScreenWidth = layout::kScreenCentre.x;
// The slow twinkles are born anywhere over the scene but its outermost edge.
constexpr double kTwinkleSpreadX = 300;
constexpr double kTwinkleSpreadY = 540;
// The glows circle the category button just inside its rim.
constexpr double kCategoryRingRadius = 58;

// Soft glows in the game's light colours: pink, gold, sky, lilac and white.
const std::vector<std::string> kGlowPalette = {"#FF9DC4", "#FFD966", "#9FD4FA", "#C9A8FF",
                                               "#FFFFFF"};

// Writes four decimals: 0.55 becomes 0.5500, and finer steps are lost. The decimal sign follows
// the C locale, which is a point unless the program calls setlocale.
void addReal(std::string& out, const char* key, double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.4f", value);
  out += "\t<key>";
  out += key;
  out += "</key>\n\t<real>";
  out += text;
  out += "</real>\n";
}

void addInteger(std::string& out, const char* key, int value) {
  out += "\t<key>";
  out += key;
  out += "</key>\n\t<integer>" + std::to_string(value) + "</integer>\n";
}

// The value is inserted as it is; a name with & or < would make the XML unreadable.
void addString(std::string& out, const char* key, const std::string& value) {
  // Our names never need escaping; the texture names are plain file names.
  out += "\t<key>";
  out += key;
  out += "</key>\n\t<string>" + value + "</string>\n";
}

// Keys as the format spells them: "startColorRed", "startColorVarianceRed", ...
void addColor(std::string& out, const std::string& prefix, const ColorF& c) {
  addReal(out, (prefix + "Red").c_str(), c.r);
  addReal(out, (prefix + "Green").c_str(), c.g);
  addReal(out, (prefix + "Blue").c_str(), c.b);
  addReal(out, (prefix + "Alpha").c_str(), c.a);
}

}  // namespace

const std::vector<std::string>& confettiPalette() {
  // Red, pink, gold, orange, green, teal, blue, purple and white.
  static const std::vector<std::string> kPalette = {"#E8243C", "#FF6FA8", "#FFC93C",
                                                    "#FF8A2A", "#35C46A", "#19B9B0",
                                                    "#3A8CF0", "#9B5DE5", "#FFFFFF"};
  return kPalette;
}

const std::vector<EmitterDef>& emitterSet() {
  static const std::vector<EmitterDef> kSet = {
      // Golden stars flying out in every direction and sinking a little: a finished tool.
      {
          .fileName = "ToolCompleteParticle.plist",
          .textureFileName = "fx_star.png",
          .maxParticles = 360,
          .durationSeconds = 0.15,
          .lifespan = 0.9,
          .lifespanVariance = 0.3,
          .angle = kUp,
          .angleVariance = kAllAround,
          .sourcePositionVarianceX = 12,
          .sourcePositionVarianceY = 12,
          .speed = 260,
          .speedVariance = 90,
          .gravityY = -260,
          .startParticleSize = 40,
          .startParticleSizeVariance = 14,
          .finishParticleSize = 10,
          .finishParticleSizeVariance = 4,
          .startColor = {1.0, 0.86, 0.35, 1.0},
          .startColorVariance = {0.0, 0.1, 0.25, 0.0},
          .finishColor = {1.0, 0.6, 0.85, 0.0},
          .rotationStartVariance = kAnyOrientation,
          .rotationEnd = kOneTurn,
          .rotationEndVariance = kAnyOrientation,
          .blend = kAdditiveBlend,
      },
      // A swirl of soft pastel glows spreading out in a ring.
      {
          .fileName = "ToolCompleteParticle1.plist",
          .textureFileName = "fx_glow.png",
          .emitterType = kRadialMode,
          .maxParticles = 300,
          .durationSeconds = 0.12,
          .lifespan = 1.0,
          .lifespanVariance = 0.25,
          .angle = kUp,
          .angleVariance = kAllAround,
          .maxRadius = 20,
          .maxRadiusVariance = 10,
          .minRadius = 230,
          .rotatePerSecond = 140,
          .rotatePerSecondVariance = 40,
          .startParticleSize = 44,
          .startParticleSizeVariance = 12,
          .finishParticleSize = 12,
          .startColor = kWhite,
          .finishColor = kClear,
          .blend = kAdditiveBlend,
          .startColorPalette = kGlowPalette,
      },
      // A fountain of colourful confetti stars that rises and falls back.
      {
          .fileName = "successParticles.plist",
          .textureFileName = "fx_confetti.png",
          .maxParticles = 260,
          .durationSeconds = 0.2,
          .lifespan = 1.3,
          .lifespanVariance = 0.3,
          .angle = kUp,
          .angleVariance = 50,
          .sourcePositionVarianceX = 20,
          .speed = 430,
          .speedVariance = 120,
          .gravityY = -700,
          .startParticleSize = 26,
          .startParticleSizeVariance = 8,
          .finishParticleSize = 20,
          .finishParticleSizeVariance = 6,
          .startColor = kWhite,
          .finishColor = kClear,
          .rotationStartVariance = kAnyOrientation,
          .rotationEnd = 1.5 * kOneTurn,
          .rotationEndVariance = kOneTurn,
          .blend = kPremultipliedBlend,
          .startColorPalette = confettiPalette(),
      },
      // A warm shine that blooms over the play button when it is pressed.
      {
          .fileName = "bgshine.plist",
          .textureFileName = "fx_glow.png",
          .maxParticles = 45,
          .durationSeconds = 0.8,
          .lifespan = 0.8,
          .lifespanVariance = 0.2,
          .angle = kUp,
          .angleVariance = kAllAround,
          .sourcePositionVarianceX = 90,
          .sourcePositionVarianceY = 40,
          .speed = 25,
          .speedVariance = 15,
          .startParticleSize = 70,
          .startParticleSizeVariance = 20,
          .finishParticleSize = 150,
          .finishParticleSizeVariance = 30,
          .startColor = {1.0, 0.95, 0.8, 0.4},
          .startColorVariance = {0.0, 0.05, 0.2, 0.2},
          .finishColor = {1.0, 0.9, 0.7, 0.0},
          .blend = kAdditiveBlend,
      },
      // White and gold twinkles over a finished spa step.
      {
          .fileName = "sparkel1.plist",
          .textureFileName = "fx_star.png",
          .maxParticles = 160,
          .durationSeconds = 0.25,
          .lifespan = 0.8,
          .lifespanVariance = 0.3,
          .angle = kUp,
          .angleVariance = kAllAround,
          .sourcePositionVarianceX = 60,
          .sourcePositionVarianceY = 60,
          .speed = 110,
          .speedVariance = 60,
          .startParticleSize = 34,
          .startParticleSizeVariance = 12,
          .finishParticleSize = 0,
          .startColor = {1.0, 0.94, 0.7, 1.0},
          .startColorVariance = {0.0, 0.05, 0.3, 0.0},
          .finishColor = {1.0, 0.85, 0.5, 0.2},
          .rotationStartVariance = kOneTurn / 4,
          .rotationEnd = kOneTurn / 2,
          .rotationEndVariance = kOneTurn / 4,
          .blend = kAdditiveBlend,
      },
      // A small pink puff where a pimple was.
      {
          .fileName = "pimple.plist",
          .textureFileName = "fx_glow.png",
          .maxParticles = 90,
          .durationSeconds = 0.12,
          .lifespan = 0.6,
          .lifespanVariance = 0.15,
          .angle = kUp,
          .angleVariance = kAllAround,
          .sourcePositionVarianceX = 4,
          .sourcePositionVarianceY = 4,
          .speed = 90,
          .speedVariance = 30,
          .gravityY = -100,
          .startParticleSize = 18,
          .startParticleSizeVariance = 6,
          .finishParticleSize = 4,
          .startColor = {1.0, 0.75, 0.85, 1.0},
          .startColorVariance = {0.0, 0.15, 0.1, 0.0},
          .finishColor = kClear,
          .blend = kAdditiveBlend,
      },
      // Water drops falling from the shower head for as long as the shower is held.
      {
          .fileName = "shower.plist",
          .textureFileName = "fx_drop.png",
          .maxParticles = 120,
          .durationSeconds = kEndless,
          .lifespan = 0.55,
          .lifespanVariance = 0.1,
          // Down and a little to the left, the way the head in hand faces.
          .angle = kShowerSpray,
          .angleVariance = 10,
          .sourcePositionVarianceX = 22,
          .sourcePositionVarianceY = 4,
          .speed = 380,
          .speedVariance = 60,
          .gravityY = -600,
          .startParticleSize = 16,
          .startParticleSizeVariance = 4,
          .finishParticleSize = 12,
          .finishParticleSizeVariance = 3,
          .startColor = {0.75, 0.9, 1.0, 0.95},
          .startColorVariance = {0.05, 0.05, 0.0, 0.05},
          .finishColor = {0.65, 0.85, 1.0, 0.35},
          .blend = kPremultipliedBlend,
      },
      // Soft steam rising and swaying above the steamer for as long as it is held.
      {
          .fileName = "steamWave.plist",
          .textureFileName = "fx_steam.png",
          .maxParticles = 60,
          .durationSeconds = kEndless,
          .lifespan = 1.8,
          .lifespanVariance = 0.4,
          .angle = kUp,
          .angleVariance = 25,
          .sourcePositionVarianceX = 40,
          .sourcePositionVarianceY = 6,
          .speed = 90,
          .speedVariance = 20,
          .gravityY = 20,
          .tangentialAccelerationVariance = 30,
          .startParticleSize = 40,
          .startParticleSizeVariance = 10,
          .finishParticleSize = 140,
          .finishParticleSizeVariance = 20,
          .startColor = {1.0, 1.0, 1.0, 0.45},
          .startColorVariance = {0.0, 0.0, 0.0, 0.1},
          .finishColor = kClear,
          .rotationStartVariance = kAnyOrientation,
          .rotationEndVariance = kAnyOrientation,
          .blend = kPremultipliedBlend,
      },
      // Confetti raining down over the whole screen from above its top edge.
      {
          .fileName = "Complete_Particle.plist",
          .textureFileName = "fx_confetti.png",
          .maxParticles = 700,
          .durationSeconds = 0.8,
          .lifespan = 3.5,
          .lifespanVariance = 0.5,
          .angle = kDown,
          .angleVariance = 30,
          .sourcePositionVarianceX = kHalfScreenWidth,
          .sourcePositionVarianceY = 10,
          .speed = 180,
          .speedVariance = 80,
          .gravityY = -120,
          .tangentialAccelerationVariance = 40,
          .startParticleSize = 28,
          .startParticleSizeVariance = 8,
          .finishParticleSize = 24,
          .finishParticleSizeVariance = 8,
          .startColor = kWhite,
          .finishColor = {1.0, 1.0, 1.0, 0.8},
          .finishColorVariance = {0.0, 0.0, 0.0, 0.2},
          .rotationStartVariance = kAnyOrientation,
          .rotationEnd = 2 * kOneTurn,
          .rotationEndVariance = kOneTurn,
          .blend = kPremultipliedBlend,
          .startColorPalette = confettiPalette(),
      },
      // Twinkles around the face when a makeup item is put on.
      {
          .fileName = "glassesparticles.plist",
          .textureFileName = "fx_star.png",
          .maxParticles = 200,
          .durationSeconds = 0.3,
          .lifespan = 0.9,
          .lifespanVariance = 0.3,
          .angle = kUp,
          .angleVariance = kAllAround,
          .sourcePositionVarianceX = 120,
          .sourcePositionVarianceY = 120,
          .speed = 40,
          .speedVariance = 30,
          .startParticleSize = 34,
          .startParticleSizeVariance = 12,
          .finishParticleSize = 0,
          .startColor = {1.0, 0.9, 0.95, 1.0},
          .startColorVariance = {0.0, 0.1, 0.05, 0.0},
          .finishColor = {1.0, 0.7, 0.9, 0.3},
          .rotationStartVariance = kOneTurn / 4,
          .rotationEnd = kOneTurn / 2,
          .rotationEndVariance = kOneTurn / 4,
          .blend = kAdditiveBlend,
      },
      // Glows circling the chosen category button without end.
      {
          .fileName = "earings.plist",
          .textureFileName = "fx_glow.png",
          .emitterType = kRadialMode,
          .maxParticles = 35,
          .durationSeconds = kEndless,
          .lifespan = 1.2,
          .lifespanVariance = 0.3,
          .angle = kUp,
          .angleVariance = kAllAround,
          .maxRadius = kCategoryRingRadius,
          .maxRadiusVariance = 6,
          .minRadius = kCategoryRingRadius,
          .rotatePerSecond = 90,
          .rotatePerSecondVariance = 20,
          .startParticleSize = 30,
          .startParticleSizeVariance = 8,
          .finishParticleSize = 10,
          .startColor = {1.0, 0.9, 0.55, 1.0},
          .startColorVariance = {0.0, 0.1, 0.3, 0.0},
          .finishColor = kClear,
          .blend = kAdditiveBlend,
      },
      // Slow twinkles appearing here and there over the whole scene, without end.
      {
          .fileName = "dressblink.plist",
          .textureFileName = "fx_star.png",
          .maxParticles = 40,
          .durationSeconds = kEndless,
          .lifespan = 1.6,
          .lifespanVariance = 0.6,
          .angle = kUp,
          .angleVariance = kAllAround,
          .sourcePositionVarianceX = kTwinkleSpreadX,
          .sourcePositionVarianceY = kTwinkleSpreadY,
          .speed = 4,
          .speedVariance = 4,
          .startParticleSize = 6,
          .startParticleSizeVariance = 3,
          .finishParticleSize = 30,
          .finishParticleSizeVariance = 10,
          .startColor = {1.0, 0.92, 0.92, 0.9},
          .startColorVariance = {0.0, 0.08, 0.08, 0.1},
          .finishColor = {1.0, 0.95, 0.8, 0.0},
          .rotationEnd = kOneTurn / 4,
          .rotationEndVariance = kOneTurn / 8,
          .blend = kAdditiveBlend,
      },
  };
  return kSet;
}

std::string emitterPlist(const EmitterDef& d) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  addString(out, "textureFileName", d.textureFileName);
  addInteger(out, "emitterType", d.emitterType);
  addInteger(out, "maxParticles", d.maxParticles);
  addReal(out, "duration", d.durationSeconds);
  addReal(out, "particleLifespan", d.lifespan);
  addReal(out, "particleLifespanVariance", d.lifespanVariance);
  addReal(out, "angle", d.angle);
  addReal(out, "angleVariance", d.angleVariance);
  addReal(out, "sourcePositionVariancex", d.sourcePositionVarianceX);
  addReal(out, "sourcePositionVariancey", d.sourcePositionVarianceY);
  addReal(out, "speed", d.speed);
  addReal(out, "speedVariance", d.speedVariance);
  addReal(out, "gravityx", d.gravityX);
  addReal(out, "gravityy", d.gravityY);
  addReal(out, "radialAcceleration", d.radialAcceleration);
  addReal(out, "radialAccelVariance", d.radialAccelerationVariance);
  addReal(out, "radialAccelerationVariance", d.radialAccelerationVariance);
  addReal(out, "tangentialAcceleration", d.tangentialAcceleration);
  addReal(out, "tangentialAccelVariance", d.tangentialAccelerationVariance);
  addReal(out, "tangentialAccelerationVariance", d.tangentialAccelerationVariance);
  addReal(out, "maxRadius", d.maxRadius);
  addReal(out, "maxRadiusVariance", d.maxRadiusVariance);
  addReal(out, "minRadius", d.minRadius);
  addReal(out, "rotatePerSecond", d.rotatePerSecond);
  addReal(out, "rotatePerSecondVariance", d.rotatePerSecondVariance);
  addReal(out, "startParticleSize", d.startParticleSize);
  addReal(out, "startParticleSizeVariance", d.startParticleSizeVariance);
  addReal(out, "finishParticleSize", d.finishParticleSize);
  addReal(out, "finishParticleSizeVariance", d.finishParticleSizeVariance);
  addColor(out, "startColor", d.startColor);
  addColor(out, "startColorVariance", d.startColorVariance);
  addColor(out, "finishColor", d.finishColor);
  addColor(out, "finishColorVariance", d.finishColorVariance);
  addReal(out, "rotationStart", d.rotationStart);
  addReal(out, "rotationStartVariance", d.rotationStartVariance);
  addReal(out, "rotationEnd", d.rotationEnd);
  addReal(out, "rotationEndVariance", d.rotationEndVariance);
  addInteger(out, "blendFuncSource", d.blend.source);
  addInteger(out, "blendFuncDestination", d.blend.destination);
  if (!d.startColorPalette.empty()) {
    out += "\t<key>startColorPalette</key>\n\t<array>\n";
    for (const std::string& colour : d.startColorPalette) {
      out += "\t\t<string>" + colour + "</string>\n";
    }
    out += "\t</array>\n";
  }
  out += "</dict>\n</plist>\n";
  return out;
}

}  // namespace fx

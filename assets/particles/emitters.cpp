#include "assets/particles/emitters.h"

#include <cstdio>
#include <utility>

namespace fx {

namespace {

constexpr double kDown = 270.0;
constexpr double kUp = 90.0;
constexpr double kAllAround = 180.0;  // angle variance that covers every direction
constexpr double kShowerSpray = 250.0;

constexpr ColorF kWhite{1, 1, 1, 1};
constexpr ColorF kClear{1, 1, 1, 0};
constexpr ColorF kNoVariance{0, 0, 0, 0};

// Soft glows in the game's light colours: pink, gold, sky, lilac and white.
const std::vector<std::string> kGlowPalette = {"#FF9DC4", "#FFD966", "#9FD4FA", "#C9A8FF",
                                               "#FFFFFF"};

void premultipliedBlend(EmitterDef& def) {
  def.blendFuncSource = kGlOne;
  def.blendFuncDestination = kGlOneMinusSrcAlpha;
}

void additiveBlend(EmitterDef& def) {
  def.blendFuncSource = kGlSrcAlpha;
  def.blendFuncDestination = kGlOne;
}

// Golden stars flying out in every direction and sinking a little: a finished tool.
EmitterDef toolComplete() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "ToolCompleteParticle.plist";
  d.textureFileName = "fx_star.png";
  d.maxParticles = 360;
  d.durationSeconds = 0.15;
  d.lifespan = 0.9;
  d.lifespanVariance = 0.3;
  d.angle = kUp;
  d.angleVariance = kAllAround;
  d.sourcePositionVarianceX = 12;
  d.sourcePositionVarianceY = 12;
  d.speed = 260;
  d.speedVariance = 90;
  d.gravityY = -260;
  d.startParticleSize = 40;
  d.startParticleSizeVariance = 14;
  d.finishParticleSize = 10;
  d.finishParticleSizeVariance = 4;
  d.startColor = {1.0, 0.86, 0.35, 1.0};
  d.startColorVariance = {0.0, 0.1, 0.25, 0.0};
  d.finishColor = {1.0, 0.6, 0.85, 0.0};
  d.rotationStartVariance = 180;
  d.rotationEnd = 360;
  d.rotationEndVariance = 180;
  additiveBlend(d);
  return d;
}

// A swirl of soft pastel glows spreading out in a ring.
EmitterDef toolComplete1() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "ToolCompleteParticle1.plist";
  d.textureFileName = "fx_glow.png";
  d.emitterType = kRadialMode;
  d.maxParticles = 300;
  d.durationSeconds = 0.12;
  d.lifespan = 1.0;
  d.lifespanVariance = 0.25;
  d.angle = kUp;
  d.angleVariance = kAllAround;
  d.maxRadius = 20;
  d.maxRadiusVariance = 10;
  d.minRadius = 230;
  d.rotatePerSecond = 140;
  d.rotatePerSecondVariance = 40;
  d.startParticleSize = 44;
  d.startParticleSizeVariance = 12;
  d.finishParticleSize = 12;
  d.startColor = {1.0, 1.0, 1.0, 1.0};
  d.startColorPalette = kGlowPalette;
  d.finishColor = {1.0, 1.0, 1.0, 0.0};
  additiveBlend(d);
  return d;
}

// A fountain of colourful confetti stars that rises and falls back.
EmitterDef successParticles() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "successParticles.plist";
  d.textureFileName = "fx_confetti.png";
  d.maxParticles = 260;
  d.durationSeconds = 0.2;
  d.lifespan = 1.3;
  d.lifespanVariance = 0.3;
  d.angle = kUp;
  d.angleVariance = 50;
  d.sourcePositionVarianceX = 20;
  d.speed = 430;
  d.speedVariance = 120;
  d.gravityY = -700;
  d.startParticleSize = 26;
  d.startParticleSizeVariance = 8;
  d.finishParticleSize = 20;
  d.finishParticleSizeVariance = 6;
  d.startColor = {1.0, 1.0, 1.0, 1.0};
  d.startColorPalette = confettiPalette();
  d.finishColor = {1.0, 1.0, 1.0, 0.0};
  d.rotationStartVariance = 180;
  d.rotationEnd = 540;
  d.rotationEndVariance = 360;
  premultipliedBlend(d);
  return d;
}

// A warm shine that blooms over the play button when it is pressed.
EmitterDef bgShine() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "bgshine.plist";
  d.textureFileName = "fx_glow.png";
  d.maxParticles = 45;
  d.durationSeconds = 0.8;
  d.lifespan = 0.8;
  d.lifespanVariance = 0.2;
  d.angle = kUp;
  d.angleVariance = kAllAround;
  d.sourcePositionVarianceX = 90;
  d.sourcePositionVarianceY = 40;
  d.speed = 25;
  d.speedVariance = 15;
  d.startParticleSize = 70;
  d.startParticleSizeVariance = 20;
  d.finishParticleSize = 150;
  d.finishParticleSizeVariance = 30;
  d.startColor = {1.0, 0.95, 0.8, 0.4};
  d.startColorVariance = {0.0, 0.05, 0.2, 0.2};
  d.finishColor = {1.0, 0.9, 0.7, 0.0};
  additiveBlend(d);
  return d;
}

// White and gold twinkles over a finished spa step.
EmitterDef sparkle1() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "sparkel1.plist";
  d.textureFileName = "fx_star.png";
  d.maxParticles = 160;
  d.durationSeconds = 0.25;
  d.lifespan = 0.8;
  d.lifespanVariance = 0.3;
  d.angle = kUp;
  d.angleVariance = kAllAround;
  d.sourcePositionVarianceX = 60;
  d.sourcePositionVarianceY = 60;
  d.speed = 110;
  d.speedVariance = 60;
  d.startParticleSize = 34;
  d.startParticleSizeVariance = 12;
  d.finishParticleSize = 0;
  d.startColor = {1.0, 0.94, 0.7, 1.0};
  d.startColorVariance = {0.0, 0.05, 0.3, 0.0};
  d.finishColor = {1.0, 0.85, 0.5, 0.2};
  d.rotationStartVariance = 90;
  d.rotationEnd = 180;
  d.rotationEndVariance = 90;
  additiveBlend(d);
  return d;
}

// A small pink puff where a pimple was.
EmitterDef pimple() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "pimple.plist";
  d.textureFileName = "fx_glow.png";
  d.maxParticles = 90;
  d.durationSeconds = 0.12;
  d.lifespan = 0.6;
  d.lifespanVariance = 0.15;
  d.angle = kUp;
  d.angleVariance = kAllAround;
  d.sourcePositionVarianceX = 4;
  d.sourcePositionVarianceY = 4;
  d.speed = 90;
  d.speedVariance = 30;
  d.gravityY = -100;
  d.startParticleSize = 18;
  d.startParticleSizeVariance = 6;
  d.finishParticleSize = 4;
  d.startColor = {1.0, 0.75, 0.85, 1.0};
  d.startColorVariance = {0.0, 0.15, 0.1, 0.0};
  d.finishColor = {1.0, 1.0, 1.0, 0.0};
  additiveBlend(d);
  return d;
}

// Water drops falling from the shower head for as long as the shower is held.
EmitterDef shower() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "shower.plist";
  d.textureFileName = "fx_drop.png";
  d.maxParticles = 120;
  d.durationSeconds = kEndless;
  d.lifespan = 0.55;
  d.lifespanVariance = 0.1;
  // Down and a little to the left, the way the head in hand faces.
  d.angle = kShowerSpray;
  d.angleVariance = 10;
  d.sourcePositionVarianceX = 22;
  d.sourcePositionVarianceY = 4;
  d.speed = 380;
  d.speedVariance = 60;
  d.gravityY = -600;
  d.startParticleSize = 16;
  d.startParticleSizeVariance = 4;
  d.finishParticleSize = 12;
  d.finishParticleSizeVariance = 3;
  d.startColor = {0.75, 0.9, 1.0, 0.95};
  d.startColorVariance = {0.05, 0.05, 0.0, 0.05};
  d.finishColor = {0.65, 0.85, 1.0, 0.35};
  premultipliedBlend(d);
  return d;
}

// Soft steam rising and swaying above the steamer for as long as it is held.
EmitterDef steamWave() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "steamWave.plist";
  d.textureFileName = "fx_steam.png";
  d.maxParticles = 60;
  d.durationSeconds = kEndless;
  d.lifespan = 1.8;
  d.lifespanVariance = 0.4;
  d.angle = kUp;
  d.angleVariance = 25;
  d.sourcePositionVarianceX = 40;
  d.sourcePositionVarianceY = 6;
  d.speed = 90;
  d.speedVariance = 20;
  d.gravityY = 20;
  d.tangentialAccelerationVariance = 30;
  d.startParticleSize = 40;
  d.startParticleSizeVariance = 10;
  d.finishParticleSize = 140;
  d.finishParticleSizeVariance = 20;
  d.startColor = {1.0, 1.0, 1.0, 0.45};
  d.startColorVariance = {0.0, 0.0, 0.0, 0.1};
  d.finishColor = kClear;
  d.rotationStartVariance = 180;
  d.rotationEndVariance = 180;
  premultipliedBlend(d);
  return d;
}

// Confetti raining down over the whole screen from above its top edge.
EmitterDef completeParticle() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "Complete_Particle.plist";
  d.textureFileName = "fx_confetti.png";
  d.maxParticles = 700;
  d.durationSeconds = 0.8;
  d.lifespan = 3.5;
  d.lifespanVariance = 0.5;
  d.angle = kDown;
  d.angleVariance = 30;
  d.sourcePositionVarianceX = 320;
  d.sourcePositionVarianceY = 10;
  d.speed = 180;
  d.speedVariance = 80;
  d.gravityY = -120;
  d.tangentialAccelerationVariance = 40;
  d.startParticleSize = 28;
  d.startParticleSizeVariance = 8;
  d.finishParticleSize = 24;
  d.finishParticleSizeVariance = 8;
  d.startColor = {1.0, 1.0, 1.0, 1.0};
  d.startColorPalette = confettiPalette();
  d.finishColor = {1.0, 1.0, 1.0, 0.8};
  d.finishColorVariance = {0.0, 0.0, 0.0, 0.2};
  d.rotationStartVariance = 180;
  d.rotationEnd = 720;
  d.rotationEndVariance = 360;
  premultipliedBlend(d);
  return d;
}

// Twinkles around the face when a makeup item is put on.
EmitterDef glassesParticles() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "glassesparticles.plist";
  d.textureFileName = "fx_star.png";
  d.maxParticles = 200;
  d.durationSeconds = 0.3;
  d.lifespan = 0.9;
  d.lifespanVariance = 0.3;
  d.angle = kUp;
  d.angleVariance = kAllAround;
  d.sourcePositionVarianceX = 120;
  d.sourcePositionVarianceY = 120;
  d.speed = 40;
  d.speedVariance = 30;
  d.startParticleSize = 34;
  d.startParticleSizeVariance = 12;
  d.finishParticleSize = 0;
  d.startColor = {1.0, 0.9, 0.95, 1.0};
  d.startColorVariance = {0.0, 0.1, 0.05, 0.0};
  d.finishColor = {1.0, 0.7, 0.9, 0.3};
  d.rotationStartVariance = 90;
  d.rotationEnd = 180;
  d.rotationEndVariance = 90;
  additiveBlend(d);
  return d;
}

// Glows circling the chosen category button without end.
EmitterDef earings() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "earings.plist";
  d.textureFileName = "fx_glow.png";
  d.emitterType = kRadialMode;
  d.maxParticles = 35;
  d.durationSeconds = kEndless;
  d.lifespan = 1.2;
  d.lifespanVariance = 0.3;
  d.angle = kUp;
  d.angleVariance = kAllAround;
  d.maxRadius = 58;
  d.maxRadiusVariance = 6;
  d.minRadius = 58;
  d.rotatePerSecond = 90;
  d.rotatePerSecondVariance = 20;
  d.startParticleSize = 30;
  d.startParticleSizeVariance = 8;
  d.finishParticleSize = 10;
  d.startColor = {1.0, 0.9, 0.55, 1.0};
  d.startColorVariance = {0.0, 0.1, 0.3, 0.0};
  d.finishColor = {1.0, 1.0, 1.0, 0.0};
  additiveBlend(d);
  return d;
}

// Slow twinkles appearing here and there over the whole scene, without end.
EmitterDef dressBlink() {
  EmitterDef d = defaultEmitterDef();
  d.fileName = "dressblink.plist";
  d.textureFileName = "fx_star.png";
  d.maxParticles = 40;
  d.durationSeconds = kEndless;
  d.lifespan = 1.6;
  d.lifespanVariance = 0.6;
  d.angle = kUp;
  d.angleVariance = kAllAround;
  d.sourcePositionVarianceX = 300;
  d.sourcePositionVarianceY = 540;
  d.speed = 4;
  d.speedVariance = 4;
  d.startParticleSize = 6;
  d.startParticleSizeVariance = 3;
  d.finishParticleSize = 30;
  d.finishParticleSizeVariance = 10;
  d.startColor = {1.0, 0.92, 0.92, 0.9};
  d.startColorVariance = {0.0, 0.08, 0.08, 0.1};
  d.finishColor = {1.0, 0.95, 0.8, 0.0};
  d.rotationEnd = 90;
  d.rotationEndVariance = 45;
  additiveBlend(d);
  return d;
}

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

EmitterDef defaultEmitterDef() {
  EmitterDef d{};
  d.emitterType = kGravityMode;
  d.maxParticles = 50;
  d.durationSeconds = kEndless;
  d.lifespan = 1.0;
  d.startParticleSize = 32;
  d.finishParticleSize = 32;
  d.startColor = kWhite;
  d.startColorVariance = kNoVariance;
  d.finishColor = kWhite;
  d.finishColorVariance = kNoVariance;
  premultipliedBlend(d);
  return d;
}

const std::vector<EmitterDef>& emitterSet() {
  static const std::vector<EmitterDef> kSet = {
      toolComplete(),     toolComplete1(),    successParticles(), bgShine(),
      sparkle1(),         pimple(),           shower(),           steamWave(),
      completeParticle(), glassesParticles(), earings(),          dressBlink(),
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
  addInteger(out, "blendFuncSource", d.blendFuncSource);
  addInteger(out, "blendFuncDestination", d.blendFuncDestination);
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

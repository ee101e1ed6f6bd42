// Every particle file reads as a property list with the keys an emitter needs, holds sane values,
// and behaves as its scene uses it: bursts are short and dense, endless effects never stop, and
// the particles go where the scene wants them (drops fall, steam rises, confetti crosses the
// screen). Motion is judged from the mean particle (no acceleration spread), which is enough to
// catch a wrong sign or a unit slip.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "engine/storage/plist.h"
#include "tests/assets_sound/expected_assets.h"

namespace {

enum class Kind { Burst, Endless };
enum class Blend { Additive, Premultiplied };
// What the measure of an expectation means, by motion:
enum class Motion {
  Falls,     // mean drop over a lifespan
  Rises,     // mean rise over a lifespan
  Fountain,  // peak height of a particle thrown up against gravity
  Spreads,   // reach (speed x lifespan) in every direction
  Hovers,    // reach including gravity; must stay within the range
  Swirls,    // radial: distance between start and end radius
  Circles,   // radial: start and end radius both within the range
};

struct Expectation {
  const char* file;
  Kind kind;
  Motion motion;
  double low, high;               // range of the motion's measure (design units)
  double minSpreadX, minSpreadY;  // source position variance at least
  Blend blend;
};

constexpr double kAny = std::numeric_limits<double>::infinity();

// Screen 640 x 1136. Emitter positions from the scenes: bursts on buttons and faces, the
// celebration at (320, 1200) above the top edge, twinkles centred at (320, 568).
constexpr Expectation kExpectations[] = {
    {"ToolCompleteParticle.plist", Kind::Burst, Motion::Spreads, 120, 400, 0, 0, Blend::Additive},
    {"ToolCompleteParticle1.plist", Kind::Burst, Motion::Swirls, 100, 400, 0, 0, Blend::Additive},
    {"successParticles.plist", Kind::Burst, Motion::Fountain, 80, 400, 0, 0, Blend::Premultiplied},
    {"bgshine.plist", Kind::Burst, Motion::Hovers, 0, 60, 60, 20, Blend::Additive},
    {"sparkel1.plist", Kind::Burst, Motion::Spreads, 40, 250, 30, 30, Blend::Additive},
    {"pimple.plist", Kind::Burst, Motion::Spreads, 20, 120, 0, 0, Blend::Additive},
    {"shower.plist", Kind::Endless, Motion::Falls, 150, 500, 10, 0, Blend::Premultiplied},
    {"steamWave.plist", Kind::Endless, Motion::Rises, 60, 400, 10, 0, Blend::Premultiplied},
    {"Complete_Particle.plist", Kind::Burst, Motion::Falls, 1200, kAny, 300, 0,
     Blend::Premultiplied},
    {"glassesparticles.plist", Kind::Burst, Motion::Hovers, 0, 80, 80, 80, Blend::Additive},
    {"earings.plist", Kind::Endless, Motion::Circles, 30, 100, 0, 0, Blend::Additive},
    {"dressblink.plist", Kind::Endless, Motion::Hovers, 0, 30, 288, 511, Blend::Additive},
};

// A burst gives at least this many particles within at most this long.
constexpr double kBurstMaxSeconds = 1.0;
constexpr double kBurstMinParticles = 15;
constexpr double kEndlessMinPerSecond = 5;
constexpr int kMaxParticlesLimit = 1000;
constexpr double kMinLifespanSeconds = 0.05;
constexpr double kEps = 1e-6;
constexpr int kGlOne = 1, kGlSrcAlpha = 770, kGlOneMinusSrcAlpha = 771;
constexpr double kDegrees = std::numbers::pi / 180.0;

const char* const kNumberKeys[] = {
    "maxParticles",
    "duration",
    "emitterType",
    "particleLifespan",
    "particleLifespanVariance",
    "angle",
    "angleVariance",
    "speed",
    "speedVariance",
    "sourcePositionVariancex",
    "sourcePositionVariancey",
    "gravityx",
    "gravityy",
    "radialAcceleration",
    "radialAccelVariance",
    "tangentialAcceleration",
    "tangentialAccelVariance",
    "startParticleSize",
    "startParticleSizeVariance",
    "finishParticleSize",
    "finishParticleSizeVariance",
    "startColorRed",
    "startColorGreen",
    "startColorBlue",
    "startColorAlpha",
    "startColorVarianceRed",
    "startColorVarianceGreen",
    "startColorVarianceBlue",
    "startColorVarianceAlpha",
    "finishColorRed",
    "finishColorGreen",
    "finishColorBlue",
    "finishColorAlpha",
    "finishColorVarianceRed",
    "finishColorVarianceGreen",
    "finishColorVarianceBlue",
    "finishColorVarianceAlpha",
    "rotationStart",
    "rotationStartVariance",
    "rotationEnd",
    "rotationEndVariance",
    "maxRadius",
    "maxRadiusVariance",
    "minRadius",
    "rotatePerSecond",
    "rotatePerSecondVariance",
    "blendFuncSource",
    "blendFuncDestination",
};

class Emitter {
 public:
  explicit Emitter(const eng::PlistValue& dict) : dict_(dict) {}
  bool has(const char* key) const {
    const eng::PlistValue* v = dict_.find(key);
    return v != nullptr && (v->type() == eng::PlistValue::Type::Real ||
                            v->type() == eng::PlistValue::Type::Integer);
  }
  double operator[](const char* key) const {
    const eng::PlistValue* v = dict_.find(key);
    if (v == nullptr) {
      return std::numeric_limits<double>::quiet_NaN();
    }
    return v->type() == eng::PlistValue::Type::Integer
               ? static_cast<double>(v->integerValue())
               : v->realValue(std::numeric_limits<double>::quiet_NaN());
  }

 private:
  const eng::PlistValue& dict_;
};

double motionMeasure(const Emitter& e, Motion motion, std::string* why) {
  const double t = e["particleLifespan"];
  const double vy = e["speed"] * std::sin(e["angle"] * kDegrees);
  const double gy = e["gravityy"];
  const double reach = std::fabs(e["speed"]) * t;
  const bool radial = e["emitterType"] == 1;
  const bool needsRadial = motion == Motion::Swirls || motion == Motion::Circles;
  if (radial != needsRadial) {
    *why = needsRadial ? "should be a radial emitter" : "should be a gravity emitter";
    return std::numeric_limits<double>::quiet_NaN();
  }
  switch (motion) {
    case Motion::Falls:
      return -(vy * t + 0.5 * gy * t * t);
    case Motion::Rises:
      return vy * t + 0.5 * gy * t * t;
    case Motion::Fountain:
      if (vy <= 0 || gy >= 0) {
        *why = "a fountain throws up against downward gravity";
        return std::numeric_limits<double>::quiet_NaN();
      }
      return vy * vy / (2.0 * -gy);
    case Motion::Spreads:
      if (e["angleVariance"] < 180.0) {
        *why = "does not cover every direction";
        return std::numeric_limits<double>::quiet_NaN();
      }
      return reach;
    case Motion::Hovers:
      return reach + 0.5 * std::hypot(e["gravityx"], gy) * t * t;
    case Motion::Swirls:
      return std::fabs(e["minRadius"] - e["maxRadius"]);
    case Motion::Circles:
      return e["maxRadius"];  // the caller checks the end radius too
  }
  return std::numeric_limits<double>::quiet_NaN();
}

TEST(ParticleFiles, EveryFileHasTheKeysAndSaneValues) {
  for (const std::string& file : assets_test::expectedParticleFiles()) {
    SCOPED_TRACE(file);
    std::string error;
    const auto plist = eng::readPlistFile(assets_test::resourcesDir() + "/" + file, &error);
    ASSERT_TRUE(plist.has_value()) << error;
    ASSERT_TRUE(plist->isDict());
    const Emitter e(*plist);
    for (const char* key : kNumberKeys) {
      EXPECT_TRUE(e.has(key)) << "missing or not a number: " << key;
    }
    const eng::PlistValue* texture = plist->find("textureFileName");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->stringValue().empty());

    EXPECT_GE(e["maxParticles"], 1);
    EXPECT_LE(e["maxParticles"], kMaxParticlesLimit);
    EXPECT_TRUE(e["emitterType"] == 0 || e["emitterType"] == 1) << e["emitterType"];
    EXPECT_GE(e["particleLifespan"] - e["particleLifespanVariance"], kMinLifespanSeconds);
    EXPECT_GE(e["startParticleSize"] - e["startParticleSizeVariance"], 0.0);
    EXPECT_GE(e["finishParticleSize"] - e["finishParticleSizeVariance"], 0.0);
    for (const char* phase : {"start", "finish"}) {
      for (const char* channel : {"Red", "Green", "Blue", "Alpha"}) {
        const std::string base = std::string(phase) + "Color" + channel;
        const std::string variance = std::string(phase) + "ColorVariance" + channel;
        const double c = e[base.c_str()];
        const double v = e[variance.c_str()];
        EXPECT_TRUE(c - v >= -kEps && c + v <= 1.0 + kEps)
            << base << " " << c << " +- " << v << " leaves [0, 1]";
      }
    }
    EXPECT_GT(e["startColorAlpha"] + e["finishColorAlpha"], 0.0) << "never visible";
  }
}

TEST(ParticleFiles, EachEffectBehavesAsItsSceneUsesIt) {
  for (const Expectation& x : kExpectations) {
    SCOPED_TRACE(x.file);
    std::string error;
    const auto plist = eng::readPlistFile(assets_test::resourcesDir() + "/" + x.file, &error);
    ASSERT_TRUE(plist.has_value()) << error;
    const Emitter e(*plist);
    const double duration = e["duration"];
    const double perSecond = e["maxParticles"] / e["particleLifespan"];
    if (x.kind == Kind::Burst) {
      EXPECT_GT(duration, 0.0) << "a burst must end";
      EXPECT_LE(duration, kBurstMaxSeconds) << "a burst is short";
      EXPECT_GE(perSecond * duration, kBurstMinParticles)
          << "emits " << perSecond << "/s for " << duration << " s";
    } else {
      EXPECT_EQ(duration, -1.0) << "an endless effect has duration -1";
      EXPECT_GE(perSecond, kEndlessMinPerSecond);
    }

    std::string why;
    const double measure = motionMeasure(e, x.motion, &why);
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_TRUE(measure >= x.low && measure <= x.high)
        << "motion measure " << measure << ", expected in [" << x.low << ", " << x.high << "]";
    if (x.motion == Motion::Circles) {
      for (const char* key : {"maxRadius", "minRadius"}) {
        EXPECT_TRUE(e[key] >= x.low && e[key] <= x.high) << key << " " << e[key];
      }
    }
    EXPECT_GE(e["sourcePositionVariancex"], x.minSpreadX);
    EXPECT_GE(e["sourcePositionVariancey"], x.minSpreadY);

    const int src = static_cast<int>(e["blendFuncSource"]);
    const int dst = static_cast<int>(e["blendFuncDestination"]);
    if (x.blend == Blend::Additive) {
      EXPECT_TRUE(src == kGlSrcAlpha && dst == kGlOne) << src << "/" << dst;
    } else {
      EXPECT_TRUE(src == kGlOne && dst == kGlOneMinusSrcAlpha) << src << "/" << dst;
    }
  }
}

TEST(ParticleFiles, TheTableCoversEveryFile) {
  std::set<std::string> covered;
  for (const Expectation& x : kExpectations) {
    covered.insert(x.file);
  }
  EXPECT_EQ(covered, assets_test::expectedParticleFiles());
}

}  // namespace

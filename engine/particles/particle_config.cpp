#include "engine/particles/particle_config.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/number_text.h"

namespace eng {

namespace {

using FloatField = float* (*)(ParticleConfig&);

// Pairs a key with a captureless lambda that returns the address of its field in a given config. A
// function is used rather than a member pointer because some targets are nested, such as
// gravity.x, which a plain pointer to member cannot name.
struct FloatKey {
  const char* key;
  FloatField field;
};

// Every numeric key read as a float, in the format's spelling. Some tools write the
// acceleration variances under the short names, others under the long ones; both are read.
const FloatKey kFloatKeys[] = {
    {"duration", [](ParticleConfig& c) { return &c.durationSeconds; }},
    {"particleLifespan", [](ParticleConfig& c) { return &c.lifespan; }},
    {"particleLifespanVariance", [](ParticleConfig& c) { return &c.lifespanVariance; }},
    {"angle", [](ParticleConfig& c) { return &c.angle; }},
    {"angleVariance", [](ParticleConfig& c) { return &c.angleVariance; }},
    {"sourcePositionVariancex", [](ParticleConfig& c) { return &c.sourcePositionVariance.x; }},
    {"sourcePositionVariancey", [](ParticleConfig& c) { return &c.sourcePositionVariance.y; }},
    {"gravityx", [](ParticleConfig& c) { return &c.gravity.x; }},
    {"gravityy", [](ParticleConfig& c) { return &c.gravity.y; }},
    {"speed", [](ParticleConfig& c) { return &c.speed; }},
    {"speedVariance", [](ParticleConfig& c) { return &c.speedVariance; }},
    {"radialAcceleration", [](ParticleConfig& c) { return &c.radialAcceleration; }},
    {"radialAccelVariance", [](ParticleConfig& c) { return &c.radialAccelerationVariance; }},
    {"radialAccelerationVariance", [](ParticleConfig& c) { return &c.radialAccelerationVariance; }},
    {"tangentialAcceleration", [](ParticleConfig& c) { return &c.tangentialAcceleration; }},
    {"tangentialAccelVariance",
     [](ParticleConfig& c) { return &c.tangentialAccelerationVariance; }},
    {"tangentialAccelerationVariance",
     [](ParticleConfig& c) { return &c.tangentialAccelerationVariance; }},
    {"maxRadius", [](ParticleConfig& c) { return &c.maxRadius; }},
    {"maxRadiusVariance", [](ParticleConfig& c) { return &c.maxRadiusVariance; }},
    {"minRadius", [](ParticleConfig& c) { return &c.minRadius; }},
    {"minRadiusVariance", [](ParticleConfig& c) { return &c.minRadiusVariance; }},
    {"rotatePerSecond", [](ParticleConfig& c) { return &c.rotatePerSecond; }},
    {"rotatePerSecondVariance", [](ParticleConfig& c) { return &c.rotatePerSecondVariance; }},
    {"startParticleSize", [](ParticleConfig& c) { return &c.startSize; }},
    {"startParticleSizeVariance", [](ParticleConfig& c) { return &c.startSizeVariance; }},
    {"finishParticleSize", [](ParticleConfig& c) { return &c.finishSize; }},
    {"finishParticleSizeVariance", [](ParticleConfig& c) { return &c.finishSizeVariance; }},
    {"startColorRed", [](ParticleConfig& c) { return &c.startColor.r; }},
    {"startColorGreen", [](ParticleConfig& c) { return &c.startColor.g; }},
    {"startColorBlue", [](ParticleConfig& c) { return &c.startColor.b; }},
    {"startColorAlpha", [](ParticleConfig& c) { return &c.startColor.a; }},
    {"startColorVarianceRed", [](ParticleConfig& c) { return &c.startColorVariance.r; }},
    {"startColorVarianceGreen", [](ParticleConfig& c) { return &c.startColorVariance.g; }},
    {"startColorVarianceBlue", [](ParticleConfig& c) { return &c.startColorVariance.b; }},
    {"startColorVarianceAlpha", [](ParticleConfig& c) { return &c.startColorVariance.a; }},
    {"finishColorRed", [](ParticleConfig& c) { return &c.finishColor.r; }},
    {"finishColorGreen", [](ParticleConfig& c) { return &c.finishColor.g; }},
    {"finishColorBlue", [](ParticleConfig& c) { return &c.finishColor.b; }},
    {"finishColorAlpha", [](ParticleConfig& c) { return &c.finishColor.a; }},
    {"finishColorVarianceRed", [](ParticleConfig& c) { return &c.finishColorVariance.r; }},
    {"finishColorVarianceGreen", [](ParticleConfig& c) { return &c.finishColorVariance.g; }},
    {"finishColorVarianceBlue", [](ParticleConfig& c) { return &c.finishColorVariance.b; }},
    {"finishColorVarianceAlpha", [](ParticleConfig& c) { return &c.finishColorVariance.a; }},
    {"rotationStart", [](ParticleConfig& c) { return &c.rotationStart; }},
    {"rotationStartVariance", [](ParticleConfig& c) { return &c.rotationStartVariance; }},
    {"rotationEnd", [](ParticleConfig& c) { return &c.rotationEnd; }},
    {"rotationEndVariance", [](ParticleConfig& c) { return &c.rotationEndVariance; }},
};

// Numbers may be stored as <integer>, <real>, <true/>/<false/> or, by some tools, as strings.
std::optional<double> numberOf(const PlistValue& v) {
  switch (v.type()) {
    case PlistValue::Type::Integer:
      return static_cast<double>(v.integerValue());
    case PlistValue::Type::Real:
      return v.realValue();
    case PlistValue::Type::Bool:
      return v.boolValue() ? 1.0 : 0.0;
    case PlistValue::Type::String: {
      std::string_view s = v.stringValue();
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
      while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
      double out = 0;
      if (!parseReal(s, &out))
        return std::nullopt;
      return out;
    }
    default:
      return std::nullopt;
  }
}

// "#RRGGBB" (the '#' may be left out) as an opaque colour.
std::optional<Color4F> hexColour(std::string_view s) {
  if (!s.empty() && s.front() == '#')
    s.remove_prefix(1);
  if (s.size() != 6)
    return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  if (ec != std::errc() || end != s.data() + s.size())
    return std::nullopt;
  return Color4F{((value >> 16) & 0xff) / 255.0f, ((value >> 8) & 0xff) / 255.0f,
                 (value & 0xff) / 255.0f, 1.0f};
}

// Tolerates a null `error`, so callers need no check of their own. The constant false lets
// readNumber fail in one return statement; functions returning an optional ignore it and return
// nullopt themselves.
bool fail(std::string* error, std::string message) {
  if (error)
    *error = std::move(message);
  return false;
}

// Reads `key` into `out` when present; false (with the reason) when it is not a finite number.
bool readNumber(const PlistValue& dict, const char* key, double* out, bool* present,
                std::string* error) {
  *present = false;
  const PlistValue* v = dict.find(key);
  // A missing key is a success that leaves `out` untouched. Callers reuse one variable for many
  // keys, so without testing `present` they would apply the previous key's number to this one.
  if (!v)
    return true;
  const std::optional<double> n = numberOf(*v);
  // The finiteness test matters for text values, since std::from_chars accepts "inf" and "nan".
  // The range checks further on rely on it: a NaN would slip through comparisons such as n < 0 ||
  // n > max.
  if (!n || !std::isfinite(*n))
    return fail(error, std::string("\"") + key + "\" is not a number");
  *out = *n;
  *present = true;
  return true;
}

std::optional<int> blendFactorOf(double value) {
  // Outside int the cast below would be undefined; no blend factor is negative or that large.
  if (!(value >= 0 && value <= std::numeric_limits<int>::max()))
    return std::nullopt;
  switch (static_cast<int>(value)) {
    case GL_ZERO:
    case GL_ONE:
    case GL_SRC_COLOR:
    case GL_ONE_MINUS_SRC_COLOR:
    case GL_SRC_ALPHA:
    case GL_ONE_MINUS_SRC_ALPHA:
    case GL_DST_ALPHA:
    case GL_ONE_MINUS_DST_ALPHA:
    case GL_DST_COLOR:
    case GL_ONE_MINUS_DST_COLOR:
    case GL_SRC_ALPHA_SATURATE:
      // The switch saw a truncated value, so a fraction has to be caught here: 770.5 becomes 770,
      // which matches GL_SRC_ALPHA, but differs from its floor and is refused.
      if (value == std::floor(value))
        return static_cast<int>(value);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Replaces the source factor alone and leaves `blend` as stored: GL_SRC_ALPHA with
// GL_ONE_MINUS_SRC_ALPHA is drawn as GL_ONE with GL_ONE_MINUS_SRC_ALPHA. Any other source factor
// passes through unchanged.
BlendFunc ParticleConfig::drawBlend() const {
  // The vertex colour and the texture are premultiplied, so "source alpha" is already applied.
  if (blend.src == GL_SRC_ALPHA)
    return {GL_ONE, blend.dst};
  return blend;
}

std::optional<ParticleConfig> particleConfigFromPlist(const PlistValue& plist, std::string* error) {
  if (!plist.isDict()) {
    fail(error, "not a dictionary");
    return std::nullopt;
  }
  ParticleConfig c;
  bool present = false;
  double n = 0;

  if (!readNumber(plist, "maxParticles", &n, &present, error))
    return std::nullopt;
  if (present) {
    if (n < 0 || n > kMaxParticlesPerEmitter) {
      fail(error, "\"maxParticles\" out of range: " + std::to_string(n));
      return std::nullopt;
    }
    c.maxParticles = static_cast<int>(n);
  }
  if (!readNumber(plist, "emitterType", &n, &present, error))
    return std::nullopt;
  if (present) {
    if (n != 0 && n != 1) {
      fail(error, "\"emitterType\" is neither 0 (gravity) nor 1 (radial)");
      return std::nullopt;
    }
    c.mode = n == 0 ? EmitterMode::kGravity : EmitterMode::kRadial;
  }
  for (const FloatKey& k : kFloatKeys) {
    if (!readNumber(plist, k.key, &n, &present, error))
      return std::nullopt;
    if (!present)
      continue;
    if (std::fabs(n) > std::numeric_limits<float>::max()) {
      fail(error, std::string("\"") + k.key + "\" out of range: " + std::to_string(n));
      return std::nullopt;
    }
    *k.field(c) = static_cast<float>(n);
  }
  // The finish colour follows the start when the file gives none of its channels.
  if (!plist.find("finishColorRed") && !plist.find("finishColorGreen") &&
      !plist.find("finishColorBlue") && !plist.find("finishColorAlpha")) {
    c.finishColor = c.startColor;
  }
  if (c.lifespan < 0 || c.lifespanVariance < 0) {
    fail(error, "negative particle lifespan");
    return std::nullopt;
  }
  c.emissionRate = c.lifespan > 0 ? static_cast<float>(c.maxParticles) / c.lifespan : 0;

  const char* blendKeys[2] = {"blendFuncSource", "blendFuncDestination"};
  GLenum* blendFields[2] = {&c.blend.src, &c.blend.dst};
  for (int i = 0; i < 2; ++i) {
    if (!readNumber(plist, blendKeys[i], &n, &present, error))
      return std::nullopt;
    if (!present)
      continue;
    const std::optional<int> factor = blendFactorOf(n);
    if (!factor) {
      fail(error, std::string("\"") + blendKeys[i] + "\" is not a GL blend factor");
      return std::nullopt;
    }
    *blendFields[i] = static_cast<GLenum>(*factor);
  }

  if (const PlistValue* palette = plist.find("startColorPalette")) {
    if (palette->type() != PlistValue::Type::Array) {
      fail(error, "\"startColorPalette\" is not an array");
      return std::nullopt;
    }
    for (const PlistValue& entry : palette->items()) {
      const std::optional<Color4F> colour =
          entry.type() == PlistValue::Type::String ? hexColour(entry.stringValue()) : std::nullopt;
      if (!colour) {
        fail(error, "\"startColorPalette\" holds an entry that is not a \"#RRGGBB\" colour");
        return std::nullopt;
      }
      c.startColorPalette.push_back(*colour);
    }
  }

  if (const PlistValue* t = plist.find("textureFileName")) {
    if (t->type() != PlistValue::Type::String) {
      fail(error, "\"textureFileName\" is not a string");
      return std::nullopt;
    }
    c.textureFileName = t->stringValue();
  }
  return c;
}

// Collects the reader's reason in a local string and hands it on through fail(), which copes with
// a null `error`. ParticleSystem::create uses the path and this text together to log each distinct
// failure once.
std::optional<ParticleConfig> loadParticleFile(const std::string& path, std::string* error) {
  std::string reason;
  const std::optional<PlistValue> plist = readPlistFile(path, &reason);
  if (!plist) {
    fail(error, reason);
    return std::nullopt;
  }
  return particleConfigFromPlist(*plist, error);
}

}  // namespace eng

#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/storage/file_utils.h"

namespace eng {

namespace {

const char* const kUpdateKey = "eng.particles.update";
const char* const kLogTag = "particles";
// Reserved texture-cache key of the generated dot (no file can be named like this). A string
// made once: the lookup runs at every draw of a system without a texture.
const std::string& dotTextureKey() {
  static const std::string key = "<engine:particle-dot>";
  return key;
}
constexpr int kDotTexturePixels = 32;
// Emission that falls short of a whole particle by less than this (float rounding over many
// frames) still emits it, so a burst of rate x duration particles comes out whole.
constexpr float kEmitTolerance = 1e-3f;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The texture a particle file names: through the cache's resolver first, then next to the file
// (the format stores names relative to the file). Null when it is nowhere to be found.
Texture2D* loadTexture(const std::string& name, const std::string& directory) {
  TextureCache& cache = TextureCache::instance();
  if (Texture2D* cached = cache.textureForKey(name))
    return cached;
  if (!cache.resolve(name).empty() || directory.empty())
    return cache.addImage(name);
  const std::string beside = directory + "/" + name;
  if (FileUtils::fileExists(beside))
    return cache.addImage(beside);
  return cache.addImage(name);  // logs that the image is missing
}

}  // namespace

Texture2D* particleDotTexture() {
  TextureCache& cache = TextureCache::instance();
  if (Texture2D* t = cache.textureForKey(dotTextureKey()))
    return t;
  Image image;
  image.width = image.height = kDotTexturePixels;
  image.pixels.assign(static_cast<std::size_t>(kDotTexturePixels) * kDotTexturePixels * 4, 255);
  const float centre = kDotTexturePixels / 2.0f;
  for (int y = 0; y < kDotTexturePixels; ++y) {
    for (int x = 0; x < kDotTexturePixels; ++x) {
      const float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
      const float t = clamp01(std::sqrt(dx * dx + dy * dy) / centre);
      const float falloff = (1.0f - t) * (1.0f - t);  // soft towards the rim
      image.pixel(x, y)[3] = toByte(falloff);
    }
  }
  std::string error;
  Ref<Texture2D> texture = Texture2D::createFromImage(image, &error);
  if (!texture) {
    logf(kLogTag, "cannot make the particle dot texture: %s", error.c_str());
    return nullptr;
  }
  cache.addTexture(dotTextureKey(), texture.get());
  return texture.get();
}

// Scenes make their bursts again at every tap: a missing or broken file (by where it was
// looked for, however it was named) is logged once for each way it fails, not at every burst.
// Main thread only.
static bool firstFailureOf(const std::string& path, const std::string& error) {
  static std::set<std::string> reported;
  return reported.insert(path + '\n' + error).second;
}

Ref<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
  // Particle files are resources like images: found through the same resolver.
  std::string path = TextureCache::instance().resolve(plistFile);
  if (path.empty())
    path = plistFile;
  std::string error;
  std::optional<ParticleConfig> config = loadParticleFile(path, &error);
  if (!config) {
    if (firstFailureOf(path, error))
      logf(kLogTag, "no emitter from \"%s\": %s", plistFile.c_str(), error.c_str());
    return nullptr;
  }
  Ref<ParticleSystem> system = make<ParticleSystem>();
  system->initWithConfig(*config, directoryOf(path));
  return system;
}

Ref<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
  Ref<ParticleSystem> system = make<ParticleSystem>();
  if (!system->initWithConfig(config))
    return nullptr;
  return system;
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithConfig(const ParticleConfig& config,
                                    const std::string& textureDirectory) {
  config_ = config;
  config_.maxParticles = std::clamp(config_.maxParticles, 0, kMaxParticlesPerEmitter);
  blend_ = config_.drawBlend();
  texture_ = nullptr;
  region_ = Region{};
  if (!config_.textureFileName.empty()) {
    if (Ref<SpriteFrame> frame = SpriteFrameCache::instance().frameFor(config_.textureFileName))
      setSpriteFrame(frame.get());
    else
      texture_ = Ref<Texture2D>(loadTexture(config_.textureFileName, textureDirectory));
  }
  particles_.clear();
  // Room for a full emitter up front, so that steady frames never grow these.
  particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
  quads_.reserve(static_cast<std::size_t>(config_.maxParticles));
  active_ = true;
  elapsedSeconds_ = 0;
  emitAccumulator_ = 0;
  emitted_ = 0;
  return true;
}

void ParticleSystem::setTotalParticles(int count) {
  config_.maxParticles = std::clamp(count, 0, kMaxParticlesPerEmitter);
  if (particleCount() > config_.maxParticles)
    particles_.resize(config_.maxParticles);
  particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
  quads_.reserve(static_cast<std::size_t>(config_.maxParticles));
}

void ParticleSystem::stopSystem() {
  active_ = false;
  emitAccumulator_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsedSeconds_ = 0;
  emitAccumulator_ = 0;
  emitted_ = 0;
  particles_.clear();
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // Scheduled on every entry: a removal with cleanup drops the node's timers.
  schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

float ParticleSystem::random11() {
  const uint32_t r = Director::instance().random().next();
  return static_cast<float>(r / 4294967295.0 * 2.0 - 1.0);
}

void ParticleSystem::update(float dt) {
  // Age the live particles first; the ones born below start this frame with their full life.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0)
      continue;
    if (config_.mode == EmitterMode::kGravity) {
      Vec2 radial;
      if (const float len = p.pos.length(); len > 0)
        radial = p.pos / len;
      const Vec2 tangential{-radial.y, radial.x};
      const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
      p.velocity += accel * dt;
      p.pos += p.velocity * dt;
    } else {
      p.angleRadians += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      p.pos = p.birthOffset + Vec2{std::cos(p.angleRadians), std::sin(p.angleRadians)} * p.radius;
    }
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    if (kept != i)
      particles_[kept] = p;
    ++kept;
  }
  particles_.resize(kept);

  if (!active_)
    return;
  const bool endless = config_.durationSeconds < 0;
  // Only the part of this frame inside the duration emits, so a burst is exactly
  // rate x duration particles whatever the frame length.
  const float emitting =
      endless ? dt : std::clamp(config_.durationSeconds - elapsedSeconds_, 0.0f, dt);
  if (config_.emissionRate > 0 && particleCount() < config_.maxParticles) {
    emitAccumulator_ += config_.emissionRate * emitting;
    const Vec2 worldOrigin = nodeToWorldTransform().apply({0, 0});
    while (particleCount() < config_.maxParticles && emitAccumulator_ >= 1 - kEmitTolerance) {
      emitOne(worldOrigin);
      emitAccumulator_ -= 1;
    }
    if (particleCount() >= config_.maxParticles)
      emitAccumulator_ = std::min(emitAccumulator_, 0.0f);
  }
  elapsedSeconds_ += dt;
  if (!endless && elapsedSeconds_ >= config_.durationSeconds)
    stopSystem();
}

void ParticleSystem::emitOne(Vec2 worldOrigin) {
  const ParticleConfig& c = config_;
  Particle p;
  p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * random11());
  p.origin = worldOrigin;
  p.birthOffset = {c.sourcePositionVariance.x * random11(),
                   c.sourcePositionVariance.y * random11()};
  p.pos = p.birthOffset;
  const float life = p.timeToLive > 0 ? p.timeToLive : 1;

  const auto vary = [this](const Color4F& base, const Color4F& var) {
    return Color4F{clamp01(base.r + var.r * random11()), clamp01(base.g + var.g * random11()),
                   clamp01(base.b + var.b * random11()), clamp01(base.a + var.a * random11())};
  };
  Color4F start = c.startColor;
  Color4F finish = c.finishColor;
  if (!c.startColorPalette.empty()) {
    // The same number of draws as without a palette: the red channel's draw picks the colour,
    // so the shared random sequence goes on as it would.
    const size_t n = c.startColorPalette.size();
    const size_t pick = std::min(n - 1, static_cast<size_t>((random11() + 1) * 0.5f * n));
    const Color4F& chosen = c.startColorPalette[pick];
    start = {chosen.r, clamp01(chosen.g + c.startColorVariance.g * random11()),
             clamp01(chosen.b + c.startColorVariance.b * random11()),
             clamp01(c.startColor.a + c.startColorVariance.a * random11())};
    p.color = start;
    finish = {chosen.r, chosen.g, chosen.b, c.finishColor.a};
  } else {
    p.color = vary(start, c.startColorVariance);
  }
  const Color4F end = vary(finish, c.finishColorVariance);
  p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life,
                  (end.b - p.color.b) / life, (end.a - p.color.a) / life};

  p.size = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
  const float endSize = c.finishSize == kSizeSameAsStart
                            ? p.size
                            : std::max(0.0f, c.finishSize + c.finishSizeVariance * random11());
  p.deltaSize = (endSize - p.size) / life;

  p.rotation = c.rotationStart + c.rotationStartVariance * random11();
  const float endRotation = c.rotationEnd + c.rotationEndVariance * random11();
  p.deltaRotation = (endRotation - p.rotation) / life;

  const float angle = degreesToRadians(c.angle + c.angleVariance * random11());
  if (c.mode == EmitterMode::kGravity) {
    const float speed = c.speed + c.speedVariance * random11();
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * random11();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelerationVariance * random11();
  } else {
    p.radius = c.maxRadius + c.maxRadiusVariance * random11();
    const float endRadius = c.minRadius + c.minRadiusVariance * random11();
    p.deltaRadius = (endRadius - p.radius) / life;
    p.angleRadians = angle;
    p.degreesPerSecond =
        degreesToRadians(c.rotatePerSecond + c.rotatePerSecondVariance * random11());
    p.pos = p.birthOffset + Vec2{std::cos(angle), std::sin(angle)} * p.radius;
  }
  particles_.push_back(p);
  ++emitted_;
}

void ParticleSystem::setTexture(Texture2D* texture) {
  texture_ = Ref<Texture2D>(texture);
  region_ = Region{};
}

void ParticleSystem::setSpriteFrame(SpriteFrame* frame) {
  if (!frame || !frame->texture())
    return;
  texture_ = Ref<Texture2D>(frame->texture());
  region_ = Region{};
  const Rect& r = frame->rect();
  const float tw = static_cast<float>(texture_->pixelsWide());
  const float th = static_cast<float>(texture_->pixelsHigh());
  region_.u0 = r.origin.x / tw;
  region_.u1 = (r.origin.x + r.size.width) / tw;
  region_.vTop = r.origin.y / th;
  region_.vBottom = (r.origin.y + r.size.height) / th;
  if (frame->isTrimmed()) {
    // Where the packed rectangle sat in the image, in -1..1 across the particle (y up).
    const Size whole = frame->originalSize();
    const Vec2 o = frame->offset();
    if (whole.width > 0 && whole.height > 0) {
      region_.x0 = 2 * o.x / whole.width - 1;
      region_.x1 = 2 * (o.x + r.size.width) / whole.width - 1;
      region_.y1 = 1 - 2 * o.y / whole.height;
      region_.y0 = 1 - 2 * (o.y + r.size.height) / whole.height;
    }
  }
}

Texture2D* ParticleSystem::fallbackTexture() {
  return particleDotTexture();
}

namespace {
bool gAllHidden = false;
}  // namespace

void ParticleSystem::setAllHidden(bool hidden) {
  gAllHidden = hidden;
}

bool ParticleSystem::allHidden() {
  return gAllHidden;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (particles_.empty() || gAllHidden)
    return;
  Texture2D* texture = texture_ ? texture_.get() : fallbackTexture();
  if (!texture)
    return;
  const Region& rg = texture_ ? region_ : Region{};

  // Free particles keep a world origin; bring it back into the emitter's current space so the
  // drawing transform (the screen, or a render target) places them consistently.
  const AffineTransform sceneToNode = nodeToWorldTransform().inverse();
  const float opacity = displayedOpacity() / 255.0f;
  const Color3B tint = displayedColor();
  const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f;

  quads_.resize(particles_.size());
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool first = true;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    const Vec2 centre =
        positionType_ == PositionType::kFree ? sceneToNode.apply(p.origin) + p.pos : p.pos;
    const float h = p.size * 0.5f;
    // Clockwise rotation, as for nodes.
    const float rad = degreesToRadians(p.rotation);
    const float cs = std::cos(rad), sn = std::sin(rad);
    const auto corner = [&](float x, float y) {
      return nodeToWorld.apply({centre.x + x * cs + y * sn, centre.y - x * sn + y * cs});
    };
    const float a = p.color.a * opacity;
    const uint8_t r = toByte(p.color.r * tr * a), g = toByte(p.color.g * tg * a),
                  b = toByte(p.color.b * tb * a), al = toByte(a);
    Quad& q = quads_[i];
    const Vec2 bl = corner(h * rg.x0, h * rg.y0), br = corner(h * rg.x1, h * rg.y0);
    const Vec2 tl = corner(h * rg.x0, h * rg.y1), trc = corner(h * rg.x1, h * rg.y1);
    q.bl = {bl.x, bl.y, rg.u0, rg.vBottom, r, g, b, al};
    q.br = {br.x, br.y, rg.u1, rg.vBottom, r, g, b, al};
    q.tl = {tl.x, tl.y, rg.u0, rg.vTop, r, g, b, al};
    q.tr = {trc.x, trc.y, rg.u1, rg.vTop, r, g, b, al};
    for (const Vec2& v : {bl, br, tl, trc}) {
      if (first) {
        x0 = x1 = v.x;
        y0 = y1 = v.y;
        first = false;
      } else {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
      }
    }
  }
  if (!renderer.isVisible({x0, y0, x1 - x0, y1 - y0}))
    return;
  renderer.addQuads(globalZOrder(), texture, nullptr, blend_, quads_.data(), quads_.size());
}

}  // namespace eng

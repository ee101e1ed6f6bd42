#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <type_traits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/log.h"
#include "engine/render/damage.h"
#include "engine/render/layer_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/storage/file_utils.h"

namespace eng {

namespace {

constexpr std::size_t kVerticesPerQuad = 4;
constexpr std::size_t kIndicesPerQuad = 6;
constexpr uint32_t kPopClip = UINT32_MAX;
// Quads are copied into the batch buffer as runs of vertices.
static_assert(sizeof(Quad) == kVerticesPerQuad * sizeof(Vertex) && std::is_standard_layout_v<Quad>);
static_assert(Renderer::kMaxQuadsPerBuffer * kVerticesPerQuad - 1 <= 0xFFFF,
              "batch indices must fit 16 bits");

// Quads of opaque art at least this large (pixels) are drawn with blending off; smaller ones
// keep blending so that they still batch with translucent quads of the same texture.
constexpr float kUnblendedMinPixels = 64 * 64;
// Room a new pass starts with: a scene whose quad count creeps up at rest (a sprite that
// appears late, a few more particles) then grows no vector in a steady frame.
constexpr std::size_t kInitialPassQuads = 512;
constexpr std::size_t kInitialPassCommands = 128;
// The GL_RENDERER of Mesa's software rasteriser, which waits between framebuffers (applyPass).
constexpr const char* kSoftwareRasteriser = "llvmpipe";
// Frames older than this (EGL's buffer age) are drawn whole.
constexpr int kMaxBufferAge = 4;
// Beyond this share of the screen a frame is drawn whole: drawing box by box would save little.
constexpr double kWholeFrameShare = 0.6;
// Damaged boxes join into one when that draws at most this much more, and no more than this
// share of the screen.
constexpr double kJoinBoxesFactor = 2.0;
constexpr double kJoinBoxesMaxShare = 0.25;
// Up to this many damaged boxes are drawn one by one with the scissor; more (snowflakes all
// over the screen) through a stencil mask, the frame's commands once.
constexpr std::size_t kScissorBoxes = 4;

// Whether the parallelogram bl, br, tl (tr opposite bl) contains all of clip space.
bool coversClipSpace(const Quad& q) {
  const float ax = q.br.x - q.bl.x, ay = q.br.y - q.bl.y;
  const float bx = q.tl.x - q.bl.x, by = q.tl.y - q.bl.y;
  const float det = ax * by - ay * bx;
  if (det == 0)
    return false;
  constexpr float kSlack = 1e-4f;
  for (float cx : {-1.0f, 1.0f}) {
    for (float cy : {-1.0f, 1.0f}) {
      const float px = cx - q.bl.x, py = cy - q.bl.y;
      const float s = (px * by - py * bx) / det;
      const float t = (ax * py - ay * px) / det;
      if (s < -kSlack || s > 1 + kSlack || t < -kSlack || t > 1 + kSlack)
        return false;
    }
  }
  return true;
}

// Whether a clip-space quad of opaque art is large enough on a `widthPixels` x `heightPixels`
// viewport, and opaque at every corner, to be drawn with blending off.
bool drawsUnblended(const Quad& q, int widthPixels, int heightPixels) {
  if ((q.bl.a & q.br.a & q.tl.a & q.tr.a) != 255)
    return false;
  const float ax = q.br.x - q.bl.x, ay = q.br.y - q.bl.y;
  const float bx = q.tl.x - q.bl.x, by = q.tl.y - q.bl.y;
  const float pixels = std::fabs(ax * by - ay * bx) * 0.25f * static_cast<float>(widthPixels) *
                       static_cast<float>(heightPixels);
  return pixels >= kUnblendedMinPixels;
}

// Filled pixels of a clip-space quad: its area, scaled by how much of its bounding box lies on
// the viewport.
double pixelArea(const Quad& q, int widthPixels, int heightPixels) {
  const float ax = q.br.x - q.bl.x, ay = q.br.y - q.bl.y;
  const float bx = q.tl.x - q.bl.x, by = q.tl.y - q.bl.y;
  const double area = std::fabs(ax * by - ay * bx);
  const float x0 = std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x});
  const float x1 = std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x});
  const float y0 = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y});
  const float y1 = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
  const double box = static_cast<double>(x1 - x0) * (y1 - y0);
  if (box <= 0)
    return 0;
  const double seen = std::max(0.0f, std::min(x1, 1.0f) - std::max(x0, -1.0f)) *
                      static_cast<double>(std::max(0.0f, std::min(y1, 1.0f) - std::max(y0, -1.0f)));
  return area * (seen / box) * widthPixels * heightPixels / 4.0;
}

// The share of a clip-space quad's bounding box inside `box` (clip space).
double shareInBox(const Quad& q, const Rect& box) {
  const float x0 = std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x});
  const float x1 = std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x});
  const float y0 = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y});
  const float y1 = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
  const double whole = static_cast<double>(x1 - x0) * (y1 - y0);
  if (whole <= 0)
    return 0;
  const double w = std::max(0.0f, std::min(x1, box.maxX()) - std::max(x0, box.minX()));
  const double h = std::max(0.0f, std::min(y1, box.maxY()) - std::max(y0, box.minY()));
  return w * h / whole;
}

// Whether a blend reads the alpha already in the framebuffer.
bool readsDestinationAlpha(BlendFunc blend) {
  for (GLenum f : {blend.src, blend.dst}) {
    if (f == GL_DST_ALPHA || f == GL_ONE_MINUS_DST_ALPHA || f == GL_SRC_ALPHA_SATURATE)
      return true;
  }
  return false;
}

std::string joinPath(const std::string& directory, const std::string& fileName) {
  if (directory.empty())
    return fileName;
  return directory.back() == '/' ? directory + fileName : directory + "/" + fileName;
}

}  // namespace

void releaseUnusedMemory() {
  TextureCache::instance().removeUnusedTextures();
#if defined(__GLIBC__)
  // A scene's images are megabytes of heap (decoded pixels, the driver's copies); glibc keeps
  // what is freed unless asked to hand it back.
  malloc_trim(0);
#endif
}

const char* batchBreakName(BatchBreak reason) {
  switch (reason) {
    case BatchBreak::Texture:
      return "texture";
    case BatchBreak::ProgramState:
      return "program state";
    case BatchBreak::Blend:
      return "blend";
    case BatchBreak::BufferFull:
      return "buffer full";
    case BatchBreak::Custom:
      return "custom command";
    case BatchBreak::kCount:
      break;
  }
  return "?";
}

struct Renderer::Command {
  enum class Kind : uint8_t { Quads, Custom, Clear, Pass, Clip };
  Kind kind = Kind::Quads;
  float globalZ = 0;
  // First quad, or index into the pass's customs / clears / passes / clips (a clip command
  // with kPopClip ends the innermost clip).
  uint32_t first = 0;
  uint32_t count = 0;
  // Kept alive by the scene graph during a frame, else by the pass (Pass::kept).
  Texture2D* texture = nullptr;
  ProgramState* state = nullptr;
  BlendFunc blend;
  uint32_t asked = UINT32_MAX;  // the observer's quads in the pass's asked list, if any
  bool unblended = false;       // one large quad of opaque art: drawn with blending off
  bool covers = false;          // ... that also covers the whole pass
};

struct Renderer::Pass {
  PassTarget target;
  Ref<RefCounted> owner;
  bool clearFirst = false;  // the frame's screen pass starts with the clear colour
  bool implicit = false;    // opened by a submission outside any pass
  bool screen = false;      // the frame's screen pass (damage tracking)
  bool marked = false;      // its texture's content id is already new (markDrawnInto)
  float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;  // design to clip space
  std::vector<Command> commands;
  // Released once the pass has run: nodes whose program states call back into them, and what
  // submissions outside a frame use.
  std::vector<Ref<RefCounted>> kept;
  std::vector<Quad> quads;
  std::vector<Quad> asked;  // only while a draw-list observer is set
  std::vector<CustomCommand> customs;
  std::vector<Color4F> clears;
  std::vector<Rect> clips;  // design space
  std::vector<std::unique_ptr<Pass>> passes;
  std::vector<uint32_t> order;  // scratch: commands in drawing order when they need sorting
};

struct Renderer::Batch {
  Texture2D* texture;
  ProgramState* state;
  BlendFunc blend;
  std::size_t firstQuad, quadCount;
};

// What one pass's drawing carries from command to command.
struct Renderer::BatchState {
  std::size_t clipBase = 0;  // clips_ below this belong to enclosing passes
  GLProgram* standard = nullptr;
  // The run being queued: the next quads join its batch while texture, state and blend stay,
  // and no command of another kind ran in between (`interrupted`).
  bool haveLast = false, interrupted = false;
  Texture2D* texture = nullptr;
  ProgramState* state = nullptr;
  BlendFunc blend;
  // The buffer's quads while they follow each other in the pass's own list (uploaded from
  // there); otherwise they are copied into batchVertices_.
  const Quad* inPlace = nullptr;
  std::size_t inPlaceCount = 0;
  // GL state as last set while drawing batches; forgotten (`known` false) whenever a custom
  // command or another pass may have changed it.
  bool known = false, blending = true, blendFuncKnown = false;
  GLuint boundTexture = 0, usedProgram = 0;
  BlendFunc setBlend;
};

std::unique_ptr<Renderer::Pass> Renderer::newPass() {
  if (freePasses_.empty()) {
    auto pass = std::make_unique<Pass>();
    pass->commands.reserve(kInitialPassCommands);
    pass->quads.reserve(kInitialPassQuads);
    return pass;
  }
  std::unique_ptr<Pass> pass = std::move(freePasses_.back());
  freePasses_.pop_back();
  return pass;
}

// Empties a drawn pass (its vectors keep their capacity) and keeps it for the next frame.
// Children go back last first and the pass itself on top, so that the next frame, opening its
// passes in the same order, gets each one back in the same role (with the room it grew to).
void Renderer::recycle(std::unique_ptr<Pass> pass) {
  for (auto child = pass->passes.rbegin(); child != pass->passes.rend(); ++child)
    recycle(std::move(*child));
  pass->passes.clear();
  pass->commands.clear();
  pass->kept.clear();
  pass->quads.clear();
  pass->asked.clear();
  pass->customs.clear();
  pass->clears.clear();
  pass->clips.clear();
  pass->owner = nullptr;
  pass->target = PassTarget{};
  pass->clearFirst = pass->implicit = pass->screen = pass->marked = false;
  freePasses_.push_back(std::move(pass));
}

// What the screen shows, as drawn, and where the frame being drawn differs from it.
struct Renderer::ScreenDamage {
  DrawnList before, now;
  bool known = false;  // `before` is what the screen shows, drawn into fbo at that size
  GLuint fbo = 0;
  int width = 0, height = 0;
  Color4F clear;
  DamageRegion frame;   // this frame against the last
  DamageRegion damage;  // what is drawn: the frames since the buffer's picture (buffer age)
  // The last frames' own damage, newest first; `historyWhole`: not known (drawn whole).
  std::array<DamageRegion, kMaxBufferAge> history;
  std::array<bool, kMaxBufferAge> historyWhole{};
  std::vector<ClipBox> clips;  // scratch: the clip stack while the list is made
  ContentChanges changes;      // where passes drew into render targets
  // Stencil bits of the screen as last drawn (-1: not asked since it was last unknown), and
  // whether this frame's boxes are drawn through the stencil mask.
  GLint stencilBits = -1;
  bool masked = false;
  // The value this frame's boxes are marked with in the stencil: each masked frame in a row
  // takes the next one, so that the marks of the frames before need no clearing (a clear
  // within a scissor box costs llvmpipe a pass over every pixel in it). 0: the whole stencil
  // is cleared first.
  GLint stencilMark = 0;
  // Scratch while the list is made: for each command of the frame's first run that the layer
  // cache may hold, the order index after it and the units of the list up to its end.
  struct RunEnd {
    std::size_t command, units;
  };
  std::vector<RunEnd> runEnds;
  // The screen's colour has 8 bits a channel (a picture drawn in the cache's RGBA8 texture is
  // then the picture drawn on it).
  bool cacheable = false;
};

Renderer::Renderer()
    : screen_(std::make_unique<ScreenDamage>()), layerCache_(std::make_unique<LayerCache>()) {
  screen_->historyWhole.fill(true);
  // Room for the usual nesting of clips, so that steady frames allocate nothing.
  constexpr std::size_t kClipRoom = 8;
  screen_->clips.reserve(kClipRoom);
  spanClips_.reserve(kClipRoom);
  maskBoxes_.reserve(DamageRegion::kMaxBoxes);
  drawnClips_.reserve(kClipRoom);
  maskClipSpace_.reserve(DamageRegion::kMaxBoxes);
  screen_->runEnds.reserve(kInitialPassCommands);
  // Texel for pixel over the whole screen.
  cacheQuad_.bl = {-1, -1, 0, 0};
  cacheQuad_.br = {1, -1, 1, 0};
  cacheQuad_.tl = {-1, 1, 0, 1};
  cacheQuad_.tr = {1, 1, 1, 1};
}

std::size_t Renderer::layerCacheBytes() const {
  return layerCache_->bytes();
}

void Renderer::releaseLayerCache() {
  layerCache_->release();
  layerCacheDue_ = layerCaching_;
}

void Renderer::setLayerCaching(bool on) {
  layerCaching_ = on;
  if (!on)
    layerCache_->release();
  layerCacheDue_ = on;
}

void Renderer::invalidateScreen() {
  screen_->known = false;
  screen_->stencilBits = -1;
  screen_->stencilMark = 0;
  layerCache_->invalidate();
}

Renderer::~Renderer() {
  if (Director::instance().renderer() == this) {
    Director::instance().setRenderer(nullptr);
    Director::instance().setFrameDrawer(nullptr);
  }
  if (vbo_)
    glDeleteBuffers(1, &vbo_);
  if (ibo_)
    glDeleteBuffers(1, &ibo_);
}

bool Renderer::init(std::string* error) {
  if (initialised_)
    return true;
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  std::vector<GLushort> indices(kMaxQuadsPerBuffer * kIndicesPerQuad);
  for (std::size_t q = 0; q < kMaxQuadsPerBuffer; ++q) {
    // Vertex order per quad: bl, br, tl, tr.
    const auto base = static_cast<GLushort>(q * kVerticesPerQuad);
    GLushort* i = &indices[q * kIndicesPerQuad];
    i[0] = base;
    i[1] = static_cast<GLushort>(base + 1);
    i[2] = static_cast<GLushort>(base + 2);
    i[3] = static_cast<GLushort>(base + 3);
    i[4] = static_cast<GLushort>(base + 2);
    i[5] = static_cast<GLushort>(base + 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  finishBetweenFramebuffers_ = device && std::strstr(device, kSoftwareRasteriser) != nullptr;
  if (!ProgramCache::instance().standardProgram()) {
    if (error)
      *error = "the standard shader program does not build";
    return false;
  }
  if (glGetError() != GL_NO_ERROR) {
    if (error)
      *error = "GL error while creating the batch buffers";
    return false;
  }
  batchVertices_.reserve(kMaxQuadsPerBuffer * kVerticesPerQuad);
  initialised_ = true;
  return true;
}

void Renderer::installInto(Director& director) {
  director.setRenderer(this);
  director.setSceneReleasedHook("render", [this] {
    releaseLayerCache();
    releaseUnusedMemory();
  });
  director.setFrameDrawer([this](Scene* scene) {
    Director& d = Director::instance();
    drawFrame(scene, d.viewSize(), d.designSize());
  });
}

void Renderer::drawFrame(Scene* scene, Size viewPixels, Size designSize) {
  PassTarget screen;
  screen.fbo = screenFbo_;
  screen.widthPixels = static_cast<int>(viewPixels.width);
  screen.heightPixels = static_cast<int>(viewPixels.height);
  screen.designRect = {0, 0, designSize.width, designSize.height};
  // Nested in a pass begun outside the frame, the screen pass waits beyond this call.
  inFrame_ = openPasses_.empty();
  beginPass(screen);
  openPasses_.back()->clearFirst = true;
  openPasses_.back()->screen = true;
  if (scene)
    scene->visit(*this, AffineTransform::identity());
  endPass();
  inFrame_ = false;
  refreshLane();
  render();
  runCaptures();
  lastFrame_ = stats_;
  stats_ = FrameStats{};
}

// --- passes ---

void Renderer::beginPass(const PassTarget& target) {
  std::unique_ptr<Pass> pass = newPass();
  pass->target = target;
  pass->owner = Ref<RefCounted>(target.keepAlive);
  const Rect& r = target.designRect;
  const float w = r.size.width > 0 ? r.size.width : 1;
  const float h = r.size.height > 0 ? r.size.height : 1;
  pass->scaleX = 2.0f / w;
  pass->scaleY = 2.0f / h;
  pass->offsetX = -1.0f - r.origin.x * pass->scaleX;
  pass->offsetY = -1.0f - r.origin.y * pass->scaleY;
  Pass* raw = pass.get();
  if (openPasses_.empty()) {
    topLevel_.push_back(std::move(pass));
  } else {
    // Runs at this point of the enclosing pass.
    Pass* parent = openPasses_.back();
    Command c;
    c.kind = Command::Kind::Pass;
    c.first = static_cast<uint32_t>(parent->passes.size());
    parent->passes.push_back(std::move(pass));
    parent->commands.push_back(std::move(c));
  }
  openPasses_.push_back(raw);
  refreshLane();
}

void Renderer::endPass() {
  if (openPasses_.empty()) {
    logLine("render", "renderer: endPass without beginPass ignored");
    return;
  }
  openPasses_.pop_back();
  refreshLane();
}

void Renderer::setDrawListObserver(DrawListObserver* observer) {
  observer_ = observer;
  refreshLane();
}

void Renderer::refreshLane() {
  lane_ = QuadLane{};
  if (openPasses_.empty() || !inFrame_ || observer_)
    return;
  Pass& p = *openPasses_.back();
  lane_.quads = &p.quads;
  lane_.scaleX = p.scaleX;
  lane_.scaleY = p.scaleY;
  lane_.offsetX = p.offsetX;
  lane_.offsetY = p.offsetY;
  if (p.scaleX != laneScaleX_ || p.scaleY != laneScaleY_ || p.offsetX != laneOffsetX_ ||
      p.offsetY != laneOffsetY_ || laneProjection_ == 0) {
    laneScaleX_ = p.scaleX;
    laneScaleY_ = p.scaleY;
    laneOffsetX_ = p.offsetX;
    laneOffsetY_ = p.offsetY;
    ++laneProjection_;
  }
  lane_.projection = laneProjection_;
  if (!p.commands.empty())
    setLaneRun(p.commands.back());
}

void Renderer::setLaneRun(Command& c) {
  lane_.runCount = nullptr;
  const Pass& p = *openPasses_.back();
  if (!lane_.quads || c.kind != Command::Kind::Quads || c.unblended ||
      c.first + c.count != p.quads.size())
    return;
  lane_.runCount = &c.count;
  lane_.runZ = c.globalZ;
  lane_.runTexture = c.texture;
  lane_.runState = c.state;
  lane_.runBlend = c.blend;
}

Rect Renderer::visibleRect() const {
  if (!openPasses_.empty())
    return openPasses_.back()->target.designRect;
  const Size design = Director::instance().designSize();
  return {0, 0, design.width, design.height};
}

bool Renderer::isVisible(const Rect& worldBounds) {
  if (visibleRect().intersects(worldBounds))
    return true;
  ++stats_.culled;
  return false;
}

Rect Renderer::pixelsOf(const PassTarget& target, const Rect& designRect) {
  const Rect& d = target.designRect;
  const float sx = d.size.width > 0 ? target.widthPixels / d.size.width : 1;
  const float sy = d.size.height > 0 ? target.heightPixels / d.size.height : 1;
  return {(designRect.origin.x - d.origin.x) * sx, (designRect.origin.y - d.origin.y) * sy,
          designRect.size.width * sx, designRect.size.height * sy};
}

Rect Renderer::toPixels(const Rect& designRect) const {
  const Pass* pass =
      drawingPass_ ? drawingPass_ : (openPasses_.empty() ? nullptr : openPasses_.back());
  return pass ? pixelsOf(pass->target, designRect) : designRect;
}

// --- submission ---

namespace {

// A submission outside any pass goes onto the screen at the next render().
void ensurePass(Renderer& r, bool& opened) {
  opened = false;
  if (r.inPass())
    return;
  const Director& d = Director::instance();
  Renderer::PassTarget screen;
  screen.fbo = r.screenFramebuffer();
  screen.widthPixels = static_cast<int>(d.viewSize().width);
  screen.heightPixels = static_cast<int>(d.viewSize().height);
  screen.designRect = {0, 0, d.designSize().width, d.designSize().height};
  r.beginPass(screen);
  opened = true;
}

// Whether submissions of this kind may be one large quad of opaque art, which draws unblended.
bool mayDrawUnblended(const Texture2D* texture, const ProgramState* state, BlendFunc blend,
                      bool opaque) {
  return texture && !state && blend == BlendFunc::alphaPremultiplied() &&
         (opaque || texture->isOpaque());
}

}  // namespace

void Renderer::addQuads(float globalZ, Texture2D* texture, ProgramState* state, BlendFunc blend,
                        const Quad* quads, std::size_t count, RefCounted* keepAlive, bool opaque) {
  addQuads(globalZ, texture, state, blend, quads, nullptr, count, keepAlive, opaque);
}

Renderer::Pass& Renderer::submissionPass() {
  bool opened = false;
  ensurePass(*this, opened);
  Pass& pass = *openPasses_.back();
  if (opened)
    pass.implicit = true;
  return pass;
}

// More of the last command's run, when it is one of the same kind right before these quads.
inline bool Renderer::extendRun(Pass& pass, float globalZ, const Texture2D* texture,
                                const ProgramState* state, BlendFunc blend, std::size_t count) {
  if (pass.commands.empty())
    return false;
  Command& last = pass.commands.back();
  if (last.kind != Command::Kind::Quads || last.unblended || last.globalZ != globalZ ||
      last.texture != texture || last.state != state || !(last.blend == blend) ||
      last.first + last.count + count != pass.quads.size())
    return false;
  last.count += static_cast<uint32_t>(count);
  return true;
}

void Renderer::commitQuads(Pass& pass, float globalZ, Texture2D* texture, ProgramState* state,
                           BlendFunc blend, std::size_t count, uint32_t asked,
                           RefCounted* keepAlive, bool opaque) {
  if (keepAlive || !inFrame_)
    keepFor(pass, texture, state, keepAlive);
  const auto first = static_cast<uint32_t>(pass.quads.size() - count);
  // One large quad of opaque art under the standard blend looks the same unblended; one that
  // covers the whole pass hides everything drawn before it there.
  const bool unblended =
      count == 1 && mayDrawUnblended(texture, state, blend, opaque) &&
      drawsUnblended(pass.quads[first], pass.target.widthPixels, pass.target.heightPixels);
  // An observer sees every submission on its own, as it was made.
  if (!unblended && !observer_ && extendRun(pass, globalZ, texture, state, blend, count)) {
    if (lane_.quads == &pass.quads)
      setLaneRun(pass.commands.back());
    return;
  }
  Command c;
  c.kind = Command::Kind::Quads;
  c.globalZ = globalZ;
  c.first = first;
  c.count = static_cast<uint32_t>(count);
  c.texture = texture;
  c.state = state;
  c.blend = blend;
  c.asked = asked;
  c.unblended = unblended;
  c.covers = unblended && coversClipSpace(pass.quads[first]);
  pass.commands.push_back(c);
  if (lane_.quads == &pass.quads)
    setLaneRun(pass.commands.back());
}

void Renderer::fileLaneQuad(float globalZ, Texture2D* texture, ProgramState* state, BlendFunc blend,
                            bool opaque) {
  commitQuads(*openPasses_.back(), globalZ, texture, state, blend, 1, UINT32_MAX, nullptr, opaque);
}

void Renderer::keepFor(Pass& pass, Texture2D* texture, ProgramState* state, RefCounted* keepAlive) {
  if (keepAlive)
    pass.kept.emplace_back(keepAlive);
  if (inFrame_)
    return;
  if (texture)
    pass.kept.emplace_back(texture);
  if (state)
    pass.kept.emplace_back(state);
}

void Renderer::addQuads(float globalZ, Texture2D* texture, ProgramState* state, BlendFunc blend,
                        const Quad* quads, const Quad* asked, std::size_t count,
                        RefCounted* keepAlive, bool opaque) {
  if (!quads || count == 0)
    return;
  Pass& pass = submissionPass();
  const std::size_t start = pass.quads.size();
  pass.quads.resize(start + count);
  Quad* out = &pass.quads[start];
  const float sx = pass.scaleX, sy = pass.scaleY, ox = pass.offsetX, oy = pass.offsetY;
  for (std::size_t i = 0; i < count; ++i) {
    Quad& q = out[i];
    q = quads[i];
    q.bl.x = q.bl.x * sx + ox;
    q.bl.y = q.bl.y * sy + oy;
    q.br.x = q.br.x * sx + ox;
    q.br.y = q.br.y * sy + oy;
    q.tl.x = q.tl.x * sx + ox;
    q.tl.y = q.tl.y * sy + oy;
    q.tr.x = q.tr.x * sx + ox;
    q.tr.y = q.tr.y * sy + oy;
  }
  uint32_t askedAt = UINT32_MAX;
  if (observer_ && asked) {
    askedAt = static_cast<uint32_t>(pass.asked.size());
    for (std::size_t i = 0; i < count; ++i) {
      Quad q = asked[i];
      for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->x = v->x * sx + ox;
        v->y = v->y * sy + oy;
      }
      pass.asked.push_back(q);
    }
  }
  ++stats_.quadCommands;
  stats_.submittedQuads += static_cast<int>(count);
  commitQuads(pass, globalZ, texture, state, blend, count, askedAt, keepAlive, opaque);
}

bool Renderer::addRectQuadLong(float globalZ, Texture2D* texture, ProgramState* state,
                               BlendFunc blend, const Quad& quad,
                               const AffineTransform& nodeToWorld, const Quad* asked,
                               RefCounted* keepAlive, bool opaque) {
  Pass& pass = openPasses_.empty() ? submissionPass() : *openPasses_.back();
  const AffineTransform m =
      clipTransform(pass.scaleX, pass.scaleY, pass.offsetX, pass.offsetY, nodeToWorld);
  const ClipCorners corners(quad, m);
  if (corners.outside()) {
    ++stats_.culled;
    return false;
  }
  corners.writeTo(pass.quads.emplace_back(quad));
  uint32_t askedAt = UINT32_MAX;
  if (observer_ && asked) {
    askedAt = static_cast<uint32_t>(pass.asked.size());
    Quad whole = *asked;
    for (Vertex* v : {&whole.bl, &whole.br, &whole.tl, &whole.tr}) {
      const Vec2 p = m.apply({v->x, v->y});
      v->x = p.x;
      v->y = p.y;
    }
    pass.asked.push_back(whole);
  }
  ++stats_.quadCommands;
  ++stats_.submittedQuads;
  commitQuads(pass, globalZ, texture, state, blend, 1, askedAt, keepAlive, opaque);
  return true;
}

void Renderer::addCustomCommand(float globalZ, CustomCommand command) {
  if (!command)
    return;
  Pass& pass = submissionPass();
  Command c;
  c.kind = Command::Kind::Custom;
  c.globalZ = globalZ;
  c.first = static_cast<uint32_t>(pass.customs.size());
  pass.customs.push_back(std::move(command));
  pass.commands.push_back(std::move(c));
  lane_.runCount = nullptr;
}

void Renderer::pushClip(float globalZ, const Rect& designRect) {
  addClip(globalZ, &designRect);
}

void Renderer::popClip(float globalZ) {
  addClip(globalZ, nullptr);
}

void Renderer::addClip(float globalZ, const Rect* designRect) {
  Pass& pass = submissionPass();
  Command c;
  c.kind = Command::Kind::Clip;
  c.globalZ = globalZ;
  c.first = kPopClip;
  if (designRect) {
    c.first = static_cast<uint32_t>(pass.clips.size());
    pass.clips.push_back(*designRect);
  }
  pass.commands.push_back(std::move(c));
  lane_.runCount = nullptr;
}

void Renderer::applyClip(std::size_t passBase) const {
  const bool clipped = clips_.size() > passBase;
  if (!clipped && !damageBox_) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  ClipBox box = clipped ? clips_.back() : *damageBox_;
  if (clipped && damageBox_) {  // the clip within the damaged box
    const GLint x1 = std::min(box.x + box.w, damageBox_->x + damageBox_->w);
    const GLint y1 = std::min(box.y + box.h, damageBox_->y + damageBox_->h);
    box.x = std::max(box.x, damageBox_->x);
    box.y = std::max(box.y, damageBox_->y);
    box.w = std::max(0, x1 - box.x);
    box.h = std::max(0, y1 - box.y);
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x, box.y, box.w, box.h);
}

void Renderer::addClear(float globalZ, Color4F color) {
  Pass& pass = submissionPass();
  Command c;
  c.kind = Command::Kind::Clear;
  c.globalZ = globalZ;
  c.first = static_cast<uint32_t>(pass.clears.size());
  pass.clears.push_back(color);
  pass.commands.push_back(std::move(c));
  lane_.runCount = nullptr;
}

// --- drawing ---

void Renderer::render() {
  if (!initialised_) {
    std::string error;
    if (!init(&error)) {
      logf("render", "renderer: cannot draw: %s", error.c_str());
      return;
    }
  }
  // Passes opened implicitly by stray submissions end here; passes still open (the caller is
  // inside begin/end) wait for the next render().
  while (!openPasses_.empty() && openPasses_.back()->implicit)
    openPasses_.pop_back();
  std::vector<std::unique_ptr<Pass>>& ready = ready_;
  ready.clear();
  std::size_t keep = topLevel_.size();
  if (!openPasses_.empty()) {
    // The outermost open pass is a top-level one; it and everything after it stays.
    for (std::size_t i = 0; i < topLevel_.size(); ++i) {
      if (topLevel_[i].get() == openPasses_.front()) {
        keep = i;
        break;
      }
    }
  }
  for (std::size_t i = 0; i < keep; ++i)
    ready.push_back(std::move(topLevel_[i]));
  topLevel_.erase(topLevel_.begin(), topLevel_.begin() + static_cast<std::ptrdiff_t>(keep));
  for (auto& pass : ready) {
    sortCommands(*pass);
    // The observer sees the whole list first, so that drawing itself never asks for it.
    if (observer_)
      report(*pass);
    execute(*pass);
  }
  drawingPass_ = nullptr;
  for (auto pass = ready.rbegin(); pass != ready.rend(); ++pass)
    recycle(std::move(*pass));
  ready.clear();
  refreshLane();
}

void Renderer::bindFramebuffer(GLuint fbo, int widthPixels, int heightPixels) {
  if (finishBetweenFramebuffers_ && passFramebuffer_ && *passFramebuffer_ != fbo) {
    // What was drawn into the last framebuffer is finished before another is drawn into.
    // llvmpipe otherwise bins the new drawing into a second scene while the first is still
    // being rasterised; when that happens only now and then (a render target's pass just
    // before the screen's), that scene is seldom reused and holds on to the textures it drew
    // with, released scenes' atlas pages among them (the spa's 12 MB page lived to the end of
    // the demo).
    glFinish();
  }
  passFramebuffer_ = fbo;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, widthPixels, heightPixels);
}

void Renderer::applyPass(const Pass& pass) {
  bindFramebuffer(pass.target.fbo, pass.target.widthPixels, pass.target.heightPixels);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DITHER);
  glEnable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  drawingPass_ = &pass;
}

// Stable order by global z, in pass.order; nested passes are sorted too. Most passes are
// already in order (everything at z 0).
void Renderer::sortCommands(Pass& pass) {
  const std::vector<Command>& cmds = pass.commands;
  std::vector<uint32_t>& order = pass.order;
  order.resize(cmds.size());
  std::iota(order.begin(), order.end(), 0u);
  const bool sorted =
      std::is_sorted(cmds.begin(), cmds.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
  if (!sorted) {
    // Ties go by submission order, which makes std::sort stable without stable_sort's buffer.
    std::sort(order.begin(), order.end(), [&cmds](uint32_t a, uint32_t b) {
      return cmds[a].globalZ < cmds[b].globalZ || (cmds[a].globalZ == cmds[b].globalZ && a < b);
    });
  }
  for (const auto& nested : pass.passes)
    sortCommands(*nested);
}

// Quads before the last opaque quad that covers the whole pass cannot be seen. A clip or a
// custom command before it may keep it from covering, so the search ends there.
std::size_t Renderer::firstSeenCommand(const Pass& pass) {
  std::size_t firstSeen = 0;
  for (std::size_t k = 0; k < pass.order.size(); ++k) {
    const Command& c = pass.commands[pass.order[k]];
    if (c.kind == Command::Kind::Custom || c.kind == Command::Kind::Clip)
      break;
    if (c.covers)
      firstSeen = k;
  }
  return firstSeen;
}

Renderer::ClipBox Renderer::clipBox(const PassTarget& target, const Rect& designRect,
                                    const ClipBox* outer) {
  const Rect px = pixelsOf(target, designRect);
  ClipBox box{static_cast<GLint>(std::floor(px.minX())), static_cast<GLint>(std::floor(px.minY())),
              0, 0};
  GLint x1 = static_cast<GLint>(std::ceil(px.maxX()));
  GLint y1 = static_cast<GLint>(std::ceil(px.maxY()));
  if (outer) {  // nested: the intersection with the clip outside
    box.x = std::max(box.x, outer->x);
    box.y = std::max(box.y, outer->y);
    x1 = std::min(x1, outer->x + outer->w);
    y1 = std::min(y1, outer->y + outer->h);
  }
  box.w = std::max(0, x1 - box.x);
  box.h = std::max(0, y1 - box.y);
  return box;
}

void Renderer::report(const Pass& pass) {
  const PassTarget& t = pass.target;
  observer_->passBegan(t.fbo, t.colour, t.widthPixels, t.heightPixels);
  if (pass.clearFirst)
    observer_->cleared(clearColor_);
  std::vector<ClipBox> clips;  // only while observing
  for (uint32_t index : pass.order) {
    const Command& c = pass.commands[index];
    switch (c.kind) {
      case Command::Kind::Quads:
        observer_->quadsSubmitted(
            c.texture, c.state, c.blend, clips.empty() ? nullptr : &clips.back(),
            c.asked != UINT32_MAX ? &pass.asked[c.asked] : &pass.quads[c.first], c.count);
        break;
      case Command::Kind::Clear:
        observer_->cleared(pass.clears[c.first]);
        break;
      case Command::Kind::Pass:
        report(*pass.passes[c.first]);
        break;
      case Command::Kind::Clip:
        if (c.first != kPopClip)
          clips.push_back(clipBox(t, pass.clips[c.first], clips.empty() ? nullptr : &clips.back()));
        else if (!clips.empty())
          clips.pop_back();
        break;
      case Command::Kind::Custom:
        break;
    }
  }
  observer_->passEnded();
}

void Renderer::execute(Pass& pass) {
  ++stats_.passes;
  if (!pass.marked)
    noteDrawnInto(pass);
  if (!pass.screen && pass.target.fbo == screenFbo_)
    invalidateScreen();  // drawn over without the frame's own record
  applyPass(pass);
  const std::size_t firstSeen = firstSeenCommand(pass);
  const bool partial = pass.screen && trackScreen(pass, firstSeen);
  BatchState bs;
  // Clips belong to the pass that pushed them: a nested pass starts unclipped and, when it
  // ends, the enclosing pass's clip is set again.
  bs.clipBase = clips_.size();
  // Looked up by a key made once: a key built from the C string each frame would allocate.
  static const std::string kStandardKey = kProgramPositionTextureColorNoMvp;
  bs.standard = ProgramCache::instance().program(kStandardKey);
  if (!bs.standard)
    bs.standard = ProgramCache::instance().standardProgram();
  cachedEnd_ = 0;
  // Not while scenes change: both scenes' textures are loaded then, and the cache (5.4 MB
  // with its depth and stencil) would be made and drawn into for a fade's last few frames.
  const auto switching = [] {
    return dynamic_cast<const TransitionScene*>(Director::instance().runningScene()) != nullptr;
  };
  if (pass.screen && layerCaching_ && !switching()) {
    if (layerCacheDue_) {
      // A scene's first frame is drawn whole anyway: the texture is made here rather than in
      // a frame at rest (and takes no memory until it is drawn into).
      layerCacheDue_ = false;
      std::string error;
      if (!layerCache_->prepare(pass.target.widthPixels, pass.target.heightPixels, &error))
        logf("render", "renderer: no layer cache yet: %s", error.c_str());
      applyPass(pass);  // the screen's framebuffer again
    }
    if (layerCache_->wantsBuild())
      buildLayerCache(pass, firstSeen, bs.standard);
    if (layerCache_->inUse())
      cachedEnd_ = layerCache_->end();
  }
  batches_.clear();
  batchVertices_.clear();

  // Quads, clears and clips draw in spans, box by box; custom commands and nested passes run
  // once, between spans.
  std::size_t spanStart = 0;
  // Under an opaque quad over the whole pass the clear colour shows nowhere.
  bool clearFirst = pass.clearFirst && cachedEnd_ == 0 &&
                    !(firstSeen < pass.order.size() && pass.commands[pass.order[firstSeen]].covers);
  for (std::size_t k = 0; k < pass.order.size(); ++k) {
    const Command& c = pass.commands[pass.order[k]];
    if (c.kind != Command::Kind::Custom && c.kind != Command::Kind::Pass)
      continue;
    drawSpan(bs, pass, spanStart, k, firstSeen, clearFirst, partial);
    clearFirst = false;
    spanStart = k + 1;
    if (c.kind == Command::Kind::Custom)
      runCustom(bs, pass, c);
    else
      runNestedPass(bs, pass, c);
  }
  drawSpan(bs, pass, spanStart, pass.order.size(), firstSeen, clearFirst, partial);
  drawBatches(bs);
  cachedEnd_ = 0;
  // A clip left open by its pusher ends with its pass.
  if (clips_.size() > bs.clipBase) {
    clips_.resize(bs.clipBase);
    glDisable(GL_SCISSOR_TEST);
  }
}

void Renderer::drawSpan(BatchState& bs, Pass& pass, std::size_t from, std::size_t to,
                        std::size_t firstSeen, bool clearFirst, bool partial) {
  if (partial && screen_->masked) {
    drawMaskedSpan(bs, pass, from, to, firstSeen, clearFirst);
    return;
  }
  const std::vector<ClipBox>& boxes = screen_->damage.boxes();
  const std::size_t passes = partial ? boxes.size() : 1;
  // Each box starts from the clips in force where the span starts.
  spanClips_.assign(clips_.begin() + static_cast<std::ptrdiff_t>(bs.clipBase), clips_.end());
  const float w = static_cast<float>(pass.target.widthPixels);
  const float h = static_cast<float>(pass.target.heightPixels);
  for (std::size_t b = 0; b < passes; ++b) {
    if (partial) {
      const ClipBox& box = boxes[b];
      damageBox_ = &box;
      damageClipSpace_ = {box.x * 2 / w - 1, box.y * 2 / h - 1, box.w * 2 / w, box.h * 2 / h};
      clips_.resize(bs.clipBase);
      clips_.insert(clips_.end(), spanClips_.begin(), spanClips_.end());
    }
    applyClip(bs.clipBase);
    if (clearFirst) {
      // Colour only: nothing draws on the screen with depth or stencil, and clearing the
      // depth-stencil buffer costs as much again as the colour (llvmpipe: a third of an empty
      // frame).
      glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    runSpanCommands(bs, pass, from, to, firstSeen, b == 0);
    interrupt(bs);  // the next box has another scissor
  }
  damageBox_ = nullptr;
}

void Renderer::runSpanCommands(BatchState& bs, Pass& pass, std::size_t from, std::size_t to,
                               std::size_t firstSeen, bool countCovered) {
  if (cachedEnd_ > 0 && from == 0) {
    // The cache's run lies before every custom command and nested pass: in the first span.
    Command shown;
    shown.texture = layerCache_->texture();
    shown.unblended = true;
    shown.count = 1;
    queueRun(bs, pass, shown, &cacheQuad_, 1);
    if (countCovered) {
      for (std::size_t k = firstSeen; k < cachedEnd_; ++k)
        stats_.cachedQuads += static_cast<int>(pass.commands[pass.order[k]].count);
    }
    from = cachedEnd_;
  }
  for (std::size_t k = from; k < to; ++k) {
    const Command& c = pass.commands[pass.order[k]];
    switch (c.kind) {
      case Command::Kind::Quads:
        if (k >= firstSeen)
          queueQuads(bs, pass, c);
        else if (countCovered)
          stats_.coveredQuads += static_cast<int>(c.count);
        break;
      case Command::Kind::Clear:
        runClear(bs, pass, c);
        break;
      case Command::Kind::Clip:
        runClip(bs, pass, c);
        break;
      case Command::Kind::Custom:
      case Command::Kind::Pass:
        break;  // run between spans
    }
  }
}

void Renderer::buildLayerCache(Pass& pass, std::size_t firstSeen, GLProgram* standard) {
  const int w = pass.target.widthPixels, h = pass.target.heightPixels;
  std::string error;
  if (!layerCache_->prepare(w, h, &error)) {
    logf("render", "renderer: no layer cache: %s", error.c_str());
    layerCaching_ = false;
    return;
  }
  const std::size_t end = layerCache_->candidateEnd();
  // The run as a whole frame draws it onto the screen, from the clear; finished, as any
  // pass, before and after (see bindFramebuffer).
  bindFramebuffer(layerCache_->framebuffer(), w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
  glClear(GL_COLOR_BUFFER_BIT);
  BatchState bs;
  bs.clipBase = clips_.size();
  bs.standard = standard;
  const ClipBox* savedBox = damageBox_;
  damageBox_ = nullptr;
  runSpanCommands(bs, pass, firstSeen, end, firstSeen, false);
  drawBatches(bs);
  damageBox_ = savedBox;
  layerCache_->built();
  ++stats_.layerCacheBuilds;
  applyPass(pass);
}

void Renderer::drawMaskedSpan(BatchState& bs, Pass& pass, std::size_t from, std::size_t to,
                              std::size_t firstSeen, bool clearFirst) {
  const std::vector<ClipBox>& boxes = screen_->damage.boxes();
  const float w = static_cast<float>(pass.target.widthPixels);
  const float h = static_cast<float>(pass.target.heightPixels);
  maskBoxes_.assign(boxes.begin(), boxes.end());
  maskClipSpace_.clear();
  for (const ClipBox& box : boxes)
    maskClipSpace_.push_back({box.x * 2 / w - 1, box.y * 2 / h - 1, box.w * 2 / w, box.h * 2 / h});
  maskBounds_ = screen_->damage.bounds();
  const ClipBox& all = maskBounds_;
  interrupt(bs);
  damageBox_ = &all;
  damageClipSpace_ = {all.x * 2 / w - 1, all.y * 2 / h - 1, all.w * 2 / w, all.h * 2 / h};
  masked_ = true;
  if (clearFirst)  // colour only, as for whole frames
    clearWithin(bs, clearColor_, GL_COLOR_BUFFER_BIT);
  drawStencilMask(bs, pass, from, to);
  applyClip(bs.clipBase);
  runSpanCommands(bs, pass, from, to, firstSeen, true);
  interrupt(bs);
  glDisable(GL_STENCIL_TEST);
  masked_ = false;
  damageBox_ = nullptr;
}

// The damaged boxes as 1 in the stencil (0 elsewhere within their bounds), and the stencil
// test on: the span's quads then draw within the boxes only, in one draw call per batch.
void Renderer::drawStencilMask(BatchState& bs, const Pass& pass, std::size_t from, std::size_t to) {
  const ClipBox& all = maskBounds_;
  ScreenDamage& sd = *screen_;
  glStencilMask(0xFF);
  // Only a framebuffer of our own keeps its stencil from frame to frame (a window's may be
  // lost at every swap); elsewhere every masked frame starts from a cleared stencil.
  const GLint lastMark = (1 << std::min<GLint>(sd.stencilBits, 8)) - 1;
  if (sd.stencilMark <= 0 || sd.stencilMark >= lastMark || screenFbo_ == 0) {
    // Unscissored, with the depth beside it: the whole buffer at once.
    glDisable(GL_SCISSOR_TEST);
    glClearStencil(0);
    glClearDepthf(1);
    glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    sd.stencilMark = 1;
  } else {
    ++sd.stencilMark;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(all.x, all.y, all.w, all.h);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, sd.stencilMark, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  batchVertices_.clear();
  for (const Rect& r : maskClipSpace_) {
    Quad q;
    q.bl.x = q.tl.x = r.minX();
    q.br.x = q.tr.x = r.maxX();
    q.bl.y = q.br.y = r.minY();
    q.tl.y = q.tr.y = r.maxY();
    const Vertex* v = &q.bl;
    batchVertices_.insert(batchVertices_.end(), v, v + kVerticesPerQuad);
  }
  // Any texture of the span will do (nothing is written to colour); a bound one keeps WebGL
  // from warning about sampling none.
  GLuint texture = 0;
  for (std::size_t k = from; k < to && texture == 0; ++k) {
    const Command& c = pass.commands[pass.order[k]];
    if (c.kind == Command::Kind::Quads && c.texture)
      texture = c.texture->name();
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  if (bs.standard)
    bs.standard->use();
  glDisable(GL_BLEND);
  bindVertices(batchVertices_.data(), maskClipSpace_.size());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(maskClipSpace_.size() * kIndicesPerQuad),
                 GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
  batchVertices_.clear();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_EQUAL, sd.stencilMark, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  bs.known = bs.blendFuncKnown = false;  // texture, program and blend as set here
}

void Renderer::clearWithin(BatchState& bs, Color4F color, GLbitfield bits) {
  glClearColor(color.r, color.g, color.b, color.a);
  if (!masked_) {
    glClear(bits);
    return;
  }
  // Box by box: a clear ignores the stencil test. The mask itself stays.
  bits &= ~static_cast<GLbitfield>(GL_STENCIL_BUFFER_BIT);
  const ClipBox* saved = damageBox_;
  for (const ClipBox& box : maskBoxes_) {
    damageBox_ = &box;
    applyClip(bs.clipBase);
    glClear(bits);
  }
  damageBox_ = saved;
  applyClip(bs.clipBase);
}

void Renderer::markDrawnInto(Pass& pass) {
  if (!pass.marked)
    noteDrawnInto(pass);
  for (const auto& nested : pass.passes)
    markDrawnInto(*nested);
}

void Renderer::noteDrawnInto(Pass& pass) {
  pass.marked = true;
  Texture2D* colour = pass.target.colour;
  if (!colour)
    return;
  const uint64_t before = colour->contentId();
  colour->markContentChanged();
  screen_->changes.record(before, colour->contentId(), drawnBox(pass), pass.target.widthPixels,
                          pass.target.heightPixels);
}

PixelBox Renderer::drawnBox(const Pass& pass) {
  const PassTarget& t = pass.target;
  const int w = t.widthPixels, h = t.heightPixels;
  const PixelBox all{0, 0, w, h};
  PixelBox drawn{};
  const auto add = [&drawn](PixelBox b) {
    if (b.w <= 0 || b.h <= 0)
      return;
    if (drawn.w <= 0 || drawn.h <= 0) {
      drawn = b;
      return;
    }
    const GLint x1 = std::max(drawn.x + drawn.w, b.x + b.w);
    const GLint y1 = std::max(drawn.y + drawn.h, b.y + b.h);
    drawn.x = std::min(drawn.x, b.x);
    drawn.y = std::min(drawn.y, b.y);
    drawn.w = x1 - drawn.x;
    drawn.h = y1 - drawn.y;
  };
  const auto within = [](PixelBox b, const ClipBox* clip) {
    if (!clip)
      return b;
    const GLint x0 = std::max(b.x, clip->x), y0 = std::max(b.y, clip->y);
    const GLint x1 = std::min(b.x + b.w, clip->x + clip->w);
    const GLint y1 = std::min(b.y + b.h, clip->y + clip->h);
    return PixelBox{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  };
  drawnClips_.clear();
  if (pass.clearFirst)
    return all;
  for (uint32_t index : pass.order) {
    const Command& c = pass.commands[index];
    const ClipBox* clip = drawnClips_.empty() ? nullptr : &drawnClips_.back();
    switch (c.kind) {
      case Command::Kind::Quads:
        for (uint32_t i = 0; i < c.count; ++i) {
          const Quad& q = pass.quads[c.first + i];
          add(within(clipSpaceBox(std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}),
                                  std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}),
                                  std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}),
                                  std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y}), w, h),
                     clip));
        }
        break;
      case Command::Kind::Clear:
        add(within(all, clip));
        break;
      case Command::Kind::Clip:
        if (c.first != kPopClip)
          drawnClips_.push_back(clipBox(t, pass.clips[c.first], clip));
        else if (!drawnClips_.empty())
          drawnClips_.pop_back();
        break;
      case Command::Kind::Custom:
        return all;  // what it draws is not known
      case Command::Kind::Pass:
        break;  // into a framebuffer of its own
    }
  }
  return drawn;
}

bool Renderer::trackScreen(Pass& pass, std::size_t firstSeen) {
  ScreenDamage& sd = *screen_;
  const PassTarget& t = pass.target;
  DrawnList& now = sd.now;
  now.clear();
  sd.clips.clear();
  bool unknowable = false;  // a custom command: what it draws is not known
  if (pass.clearFirst)
    now.addClear(clearColor_, nullptr);
  sd.runEnds.clear();
  // The first run: quads only (a clear, clip, custom command or nested pass ends it), and no
  // blend that reads what lies under it (the cache's texture holds its own alpha).
  bool inFirstRun = true;
  for (std::size_t k = 0; k < pass.order.size(); ++k) {
    const Command& c = pass.commands[pass.order[k]];
    const ClipBox* clip = sd.clips.empty() ? nullptr : &sd.clips.back();
    if (inFirstRun && (c.kind != Command::Kind::Quads || readsDestinationAlpha(c.blend)))
      inFirstRun = false;
    switch (c.kind) {
      case Command::Kind::Quads: {
        if (k < firstSeen)
          break;
        DrawnState state;
        state.texture = c.texture ? c.texture->contentId() : 0;
        state.program = c.state ? c.state->contentId() : 0;
        const BlendFunc blend = c.unblended ? BlendFunc::disabled() : c.blend;
        state.blendSrc = blend.src;
        state.blendDst = blend.dst;
        if (clip) {
          state.clipped = 1;
          state.clip = *clip;
        }
        now.addQuads(state, &pass.quads[c.first], c.count);
        if (inFirstRun)
          sd.runEnds.push_back({k + 1, now.size()});
        break;
      }
      case Command::Kind::Clear:
        now.addClear(pass.clears[c.first], clip);
        break;
      case Command::Kind::Clip:
        if (c.first != kPopClip)
          sd.clips.push_back(clipBox(t, pass.clips[c.first], clip));
        else if (!sd.clips.empty())
          sd.clips.pop_back();
        break;
      case Command::Kind::Pass:
        // Quads after it show what it draws: their textures get new ids now.
        markDrawnInto(*pass.passes[c.first]);
        break;
      case Command::Kind::Custom:
        unknowable = true;
        break;
    }
  }
  const bool sameScreen = sd.known && sd.fbo == t.fbo && sd.width == t.widthPixels &&
                          sd.height == t.heightPixels && sd.clear == clearColor_;
  const bool known = damageTracking_ && !unknowable && sameScreen;
  if (layerCaching_)
    observeFirstRun(sd, sameScreen && !unknowable, pass.clearFirst);
  const double screenPixels = static_cast<double>(t.widthPixels) * t.heightPixels;
  sd.frame.clear();
  // Past the share drawn whole the comparison may stop: the frame's own damage is then not
  // known (as for a frame drawn whole for any other reason).
  const bool compared =
      known && addDifference(sd.before, now, t.widthPixels, t.heightPixels, sd.frame,
                             static_cast<int64_t>(kWholeFrameShare * screenPixels), &sd.changes);
  bool whole = !compared || bufferAge_ < 1 || bufferAge_ > kMaxBufferAge;
  sd.damage = sd.frame;
  for (int age = 1; !whole && age < bufferAge_; ++age) {
    if (sd.historyWhole[static_cast<std::size_t>(age - 1)])
      whole = true;
    else
      sd.damage.add(sd.history[static_cast<std::size_t>(age - 1)]);
  }
  for (std::size_t a = kMaxBufferAge - 1; a > 0; --a) {
    sd.history[a] = sd.history[a - 1];
    sd.historyWhole[a] = sd.historyWhole[a - 1];
  }
  sd.history[0] = sd.frame;
  sd.historyWhole[0] = !compared;
  sd.damage.joinWhenCheap(kJoinBoxesFactor,
                          static_cast<int64_t>(kJoinBoxesMaxShare * screenPixels));
  if (!sameScreen || sd.stencilBits < 0) {
    glGetIntegerv(GL_STENCIL_BITS, &sd.stencilBits);  // of the screen, bound by now
    GLint r = 0, g = 0, b = 0;
    glGetIntegerv(GL_RED_BITS, &r);
    glGetIntegerv(GL_GREEN_BITS, &g);
    glGetIntegerv(GL_BLUE_BITS, &b);
    sd.cacheable = r == 8 && g == 8 && b == 8;
  }
  sd.masked = stencilMasking_ && sd.stencilBits > 0 && sd.damage.boxes().size() > kScissorBoxes;
  if (!sd.masked)
    sd.damage.reduceTo(kScissorBoxes);
  if (!whole && static_cast<double>(sd.damage.area()) > kWholeFrameShare * screenPixels)
    whole = true;
  // A whole frame may leave other values in the stencil (a custom command's drawing); frames
  // drawn box by box with the scissor, or not at all, leave it as it was.
  if (whole)
    sd.stencilMark = 0;
  std::swap(sd.before, sd.now);
  // What a custom command drew is in no list: the next frame cannot tell where it was.
  sd.known = !unknowable;
  sd.fbo = t.fbo;
  sd.width = t.widthPixels;
  sd.height = t.heightPixels;
  sd.clear = clearColor_;
  stats_.redrawnPixels += whole ? screenPixels : static_cast<double>(sd.damage.area());
  return !whole;
}

void Renderer::observeFirstRun(ScreenDamage& sd, bool comparable, bool fromClear) {
  std::size_t same = 0;
  if (comparable && sd.known && sd.cacheable) {
    if (sd.now.sameAs(sd.before)) {
      same = sd.now.size();
    } else {
      const std::size_t n = std::min(sd.now.size(), sd.before.size());
      while (same < n && sd.now.same(same, sd.before, same))
        ++same;
    }
  }
  // The longest part of the first run that is as it was, ending where a command ends.
  std::size_t units = 0, end = 0;
  for (const ScreenDamage::RunEnd& e : sd.runEnds) {
    if (e.units > same)
      break;
    units = e.units;
    end = e.command;
  }
  const std::size_t firstQuad = fromClear ? 1 : 0;
  if (units < firstQuad + LayerCache::kMinQuads)
    units = end = 0;
  layerCache_->observe(units, end);
}

std::size_t Renderer::bufferedQuads(const BatchState& bs) const {
  return bs.inPlace ? bs.inPlaceCount : batchVertices_.size() / kVerticesPerQuad;
}

// The batch buffer's quads: while they follow each other in the pass's own list they are
// uploaded from there; only a run out of order (sorting, covered quads) is copied.
void Renderer::bufferQuads(BatchState& bs, const Quad* from, std::size_t n) {
  if (batchVertices_.empty()) {
    if (!bs.inPlace) {
      bs.inPlace = from;
      bs.inPlaceCount = n;
      return;
    }
    if (bs.inPlace + bs.inPlaceCount == from) {
      bs.inPlaceCount += n;
      return;
    }
    const Vertex* run = reinterpret_cast<const Vertex*>(bs.inPlace);
    batchVertices_.insert(batchVertices_.end(), run, run + bs.inPlaceCount * kVerticesPerQuad);
    bs.inPlace = nullptr;
    bs.inPlaceCount = 0;
  }
  const Vertex* v = reinterpret_cast<const Vertex*>(from);
  batchVertices_.insert(batchVertices_.end(), v, v + n * kVerticesPerQuad);
}

void Renderer::queueQuads(BatchState& bs, const Pass& pass, const Command& c) {
  const Quad* quads = &pass.quads[c.first];
  if (!damageBox_) {
    queueRun(bs, pass, c, quads, c.count);
    return;
  }
  // Only the quads that reach the box being drawn, in runs.
  uint32_t runStart = 0, runLength = 0;
  for (uint32_t i = 0; i < c.count; ++i) {
    const Quad& q = quads[i];
    const bool reaches = reachesDamage(
        std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}),
        std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y}));
    if (reaches) {
      if (runLength == 0)
        runStart = i;
      ++runLength;
      continue;
    }
    if (runLength > 0)
      queueRun(bs, pass, c, quads + runStart, runLength);
    runLength = 0;
  }
  if (runLength > 0)
    queueRun(bs, pass, c, quads + runStart, runLength);
}

bool Renderer::reachesDamage(float x0, float y0, float x1, float y1) const {
  const Rect& box = damageClipSpace_;
  if (x1 < box.minX() || x0 > box.maxX() || y1 < box.minY() || y0 > box.maxY())
    return false;
  if (!masked_)
    return true;
  for (const Rect& m : maskClipSpace_) {
    if (x1 >= m.minX() && x0 <= m.maxX() && y1 >= m.minY() && y0 <= m.maxY())
      return true;
  }
  return false;
}

void Renderer::queueRun(BatchState& bs, const Pass& pass, const Command& c, const Quad* src,
                        uint32_t count) {
  Texture2D* tex = c.texture;
  ProgramState* state = c.state;
  const BlendFunc blend = c.unblended ? BlendFunc::disabled() : c.blend;
  stats_.unblendedQuads += c.unblended ? static_cast<int>(c.count) : 0;
  if (measureFill_) {
    double& sum = blend == BlendFunc::disabled() ? stats_.opaquePixels : stats_.blendedPixels;
    for (uint32_t q = 0; q < count; ++q) {
      double area = pixelArea(src[q], pass.target.widthPixels, pass.target.heightPixels);
      if (masked_) {  // only what falls in the boxes is drawn
        double share = 0;
        for (const Rect& m : maskClipSpace_)
          share += shareInBox(src[q], m);
        area *= std::min(share, 1.0);
      } else if (damageBox_) {
        area *= shareInBox(src[q], damageClipSpace_);
      }
      sum += area;
    }
  }
  // States of equal uniforms (hue sprites at one hue) draw alike: the batch uploads its
  // first state's values.
  const bool sameState = state == bs.state || (state && bs.state && state->drawsLike(*bs.state));
  const bool same =
      bs.haveLast && !bs.interrupted && tex == bs.texture && sameState && blend == bs.blend;
  if (!same) {
    if (bs.haveLast) {
      const BatchBreak why = bs.interrupted      ? BatchBreak::Custom
                             : tex != bs.texture ? BatchBreak::Texture
                             : !sameState        ? BatchBreak::ProgramState
                                                 : BatchBreak::Blend;
      ++stats_.breaks[static_cast<int>(why)];
    }
    bs.haveLast = true;
    bs.interrupted = false;
    bs.texture = tex;
    bs.state = state;
    bs.blend = blend;
  }
  bool newBatch = !same || batches_.empty();
  uint32_t left = count;
  while (left > 0) {
    if (bufferedQuads(bs) >= kMaxQuadsPerBuffer) {
      drawBatches(bs);
      if (!newBatch)  // the same run goes on in a new buffer
        ++stats_.breaks[static_cast<int>(BatchBreak::BufferFull)];
      newBatch = true;
    }
    if (newBatch) {
      batches_.push_back({tex, state, blend, bufferedQuads(bs), 0});
      ++stats_.batches;
      newBatch = false;
    }
    const std::size_t room = kMaxQuadsPerBuffer - bufferedQuads(bs);
    const uint32_t take = static_cast<uint32_t>(std::min<std::size_t>(left, room));
    bufferQuads(bs, src, take);
    batches_.back().quadCount += take;
    src += take;
    left -= take;
  }
}

// Binds what `b` draws with, skipping what is already set.
void Renderer::applyBatchState(BatchState& bs, const Batch& b) {
  const GLuint texture = b.texture ? b.texture->name() : 0;
  if (!bs.known || texture != bs.boundTexture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    bs.boundTexture = texture;
  }
  GLProgram* program = b.state && b.state->program() ? b.state->program() : bs.standard;
  const GLuint programId = program ? program->id() : 0;
  if (!bs.known || programId != bs.usedProgram)
    ++stats_.programSwitches;
  if (b.state && b.state->program()) {
    b.state->apply();  // uploads its uniforms; uses the program again (a no-op in GL)
  } else if (bs.standard && (!bs.known || programId != bs.usedProgram)) {
    bs.standard->use();
  }
  bs.usedProgram = programId;
  const bool blend = !(b.blend == BlendFunc::disabled());
  if (!bs.known || blend != bs.blending) {
    if (blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    bs.blending = blend;
  }
  if (blend && (!bs.blendFuncKnown || !(b.blend == bs.setBlend))) {
    glBlendFunc(b.blend.src, b.blend.dst);
    bs.setBlend = b.blend;
    bs.blendFuncKnown = true;
  }
  bs.known = true;
}

void Renderer::drawBatches(BatchState& bs) {
  if (batches_.empty())
    return;
  bindVertices(bs.inPlace ? static_cast<const void*>(bs.inPlace) : batchVertices_.data(),
               bufferedQuads(bs));
  for (const Batch& b : batches_) {
    applyBatchState(bs, b);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * kIndicesPerQuad),
                   GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(b.firstQuad * kIndicesPerQuad * sizeof(GLushort)));
    ++stats_.drawCalls;
    stats_.quads += static_cast<int>(b.quadCount);
  }
  batches_.clear();
  batchVertices_.clear();
  bs.inPlace = nullptr;
  bs.inPlaceCount = 0;
}

void Renderer::bindVertices(const void* vertices, std::size_t quads) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * sizeof(Quad)), vertices,
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(kAttribPosition);
  glEnableVertexAttribArray(kAttribTexCoord);
  glEnableVertexAttribArray(kAttribColor);
  glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
}

// Draws what is queued before a command that is not quads; the next quads start a new batch.
void Renderer::interrupt(BatchState& bs) {
  drawBatches(bs);
  if (bs.haveLast)
    bs.interrupted = true;
}

// After a custom command or a nested pass: this pass's framebuffer and fixed state again.
void Renderer::resume(BatchState& bs, const Pass& pass) {
  applyPass(pass);
  applyClip(bs.clipBase);
  bs.known = bs.blendFuncKnown = false;
}

void Renderer::runCustom(BatchState& bs, Pass& pass, const Command& c) {
  interrupt(bs);
  ++stats_.customCommands;
  pass.customs[c.first](*this);
  resume(bs, pass);
}

void Renderer::runClear(BatchState& bs, const Pass& pass, const Command& c) {
  interrupt(bs);
  clearWithin(bs, pass.clears[c.first],
              GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::runNestedPass(BatchState& bs, Pass& pass, const Command& c) {
  interrupt(bs);
  execute(*pass.passes[c.first]);
  resume(bs, pass);
}

void Renderer::runClip(BatchState& bs, const Pass& pass, const Command& c) {
  interrupt(bs);
  if (c.first != kPopClip) {
    const bool nested = clips_.size() > bs.clipBase;
    clips_.push_back(clipBox(pass.target, pass.clips[c.first], nested ? &clips_.back() : nullptr));
  } else if (clips_.size() > bs.clipBase) {
    clips_.pop_back();
  }
  applyClip(bs.clipBase);
}

// --- screen capture ---

void Renderer::captureScreen(const std::string& directory, const std::string& fileName,
                             CaptureCallback callback) {
  captures_.push_back({joinPath(directory, fileName), std::move(callback)});
}

void Renderer::runCaptures() {
  if (captures_.empty())
    return;
  std::vector<PendingCapture> pending;
  pending.swap(captures_);
  const Size view = Director::instance().viewSize();
  Image image = readFramebuffer(screenFbo_, 0, 0, static_cast<int>(view.width),
                                static_cast<int>(view.height));
  unpremultiplyImage(image);
  std::string bytes, error;
  const bool encoded = encodePng(image, &bytes, &error);
  for (PendingCapture& c : pending) {
    std::string writeError = error;
    const bool ok = encoded && writeFileAtomically(c.path, bytes.data(), bytes.size(), &writeError);
    if (!ok)
      logf("render", "screen capture: %s: %s", c.path.c_str(), writeError.c_str());
    if (c.callback)
      c.callback(ok, c.path);
  }
}

Image readFramebuffer(GLuint fbo, int x, int y, int width, int height) {
  Image image;
  if (width <= 0 || height <= 0)
    return image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // Bottom row first as read: turned upright in place (no second copy of a photo's 2.9 MB).
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  uint8_t* rows = image.pixels.data();
  for (std::size_t top = 0, bottom = static_cast<std::size_t>(height) - 1; top < bottom;
       ++top, --bottom)
    std::swap_ranges(rows + top * row, rows + (top + 1) * row, rows + bottom * row);
  return image;
}

}  // namespace eng

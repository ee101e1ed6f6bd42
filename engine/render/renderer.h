#pragma once
// The renderer: nodes submit draw commands while the scene graph is visited; render() sorts
// them by global z (stable, so scene-graph order decides among equal z, and negative global z
// draws before everything at 0) and draws consecutive quads that share texture, program
// state (or states that draw alike) and blend factors with one draw call. Consecutive
// submissions of one texture, state, blend and global z already join into one command as
// they arrive.
//
// Commands go into passes. A frame is one pass onto the screen; a render target's begin/end
// opens a pass into its own framebuffer, which runs at its place in the enclosing pass (or on
// its own when no pass is open). Each pass maps its design-space rectangle onto its viewport;
// quads are converted to clip space on submission.
//
// Commands hold plain pointers to their textures and program states while a frame is drawn:
// the scene graph keeps them alive until the frame's render(). Submissions outside a frame (a
// render target drawn from an input handler) may wait longer, so their passes retain what
// they use.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/gl.h"
#include "engine/render/program.h"
#include "engine/render/texture.h"

namespace eng {

class Director;
class LayerCache;
class Node;
class Scene;

// One vertex as the shaders get it: clip-space position, texture coordinate, premultiplied
// colour.
struct Vertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Four corners of a quad; positions in design space when submitted.
struct Quad {
  Vertex bl, br, tl, tr;
};

struct BlendFunc {
  GLenum src = GL_ONE;
  GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
  constexpr bool operator==(const BlendFunc&) const = default;
  // Premultiplied alpha, the default of every node.
  static constexpr BlendFunc alphaPremultiplied() { return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}; }
  static constexpr BlendFunc alphaStraight() { return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}; }
  static constexpr BlendFunc additive() { return {GL_ONE, GL_ONE}; }
  // Writes the source unchanged.
  static constexpr BlendFunc disabled() { return {GL_ONE, GL_ZERO}; }
};

// Why a batch ended before the next quad (counted per frame).
enum class BatchBreak {
  Texture,       // a different texture
  ProgramState,  // a different program or uniform state
  Blend,         // different blend factors
  BufferFull,    // the batch buffer was full
  Custom,        // a custom command or a pass ran in between
  kCount
};
const char* batchBreakName(BatchBreak reason);

// A box of framebuffer pixels, origin bottom-left (a scissor box).
struct PixelBox {
  GLint x = 0, y = 0, w = 0, h = 0;
};

struct FrameStats {
  int drawCalls = 0;
  int quads = 0;
  int batches = 0;
  int quadCommands = 0;    // quad submissions (one per sprite)
  int submittedQuads = 0;  // the quads of those submissions
  int customCommands = 0;
  int passes = 0;
  int culled = 0;           // submissions rejected as wholly outside the viewport
  int coveredQuads = 0;     // dropped: an opaque quad over the whole pass is drawn above them
  int unblendedQuads = 0;   // large quads of opaque art drawn with blending off
  int programSwitches = 0;  // glUseProgram with a program other than the one in use
  // Filled pixels of the quads drawn with and without blending (only while fill is measured,
  // see Renderer::setMeasureFill).
  double blendedPixels = 0, opaquePixels = 0;
  // Screen pixels the frame drew within (all of them when drawn whole; see damage tracking).
  double redrawnPixels = 0;
  // The layer cache (layer_cache.h): quads drawn as part of its one quad instead of their own,
  // and runs drawn into it.
  int cachedQuads = 0;
  int layerCacheBuilds = 0;
  int breaks[static_cast<int>(BatchBreak::kCount)] = {};
  int breaksFor(BatchBreak reason) const { return breaks[static_cast<int>(reason)]; }
};

// Sees what a frame asks to draw, in drawing order, before the renderer's own choices (blending
// off for opaque art, quads dropped under an opaque full-screen quad): tools that replay the
// same frame elsewhere (the SDL2 peer of the frame benchmark). Positions are in clip space.
//
// The renderer tells an observer about a pass before drawing it, so drawing itself never asks
// for one: without an observer the cost is one test per pass (and one per submission, for the
// rectangles sprites asked for).
class DrawListObserver {
 public:
  virtual ~DrawListObserver() = default;
  // A pass starts drawing into `fbo` (`widthPixels` x `heightPixels`), whose colour is
  // `target` (null: the screen's own); passes nest.
  virtual void passBegan(GLuint fbo, Texture2D* target, int widthPixels, int heightPixels) = 0;
  virtual void passEnded() = 0;
  virtual void cleared(Color4F color) = 0;
  // Sprites appear with their whole rectangles, before their transparent borders are cut.
  // `clip`: the scissor box in force (framebuffer pixels), or null.
  virtual void quadsSubmitted(Texture2D* texture, ProgramState* state, BlendFunc blend,
                              const PixelBox* clip, const Quad* quads, std::size_t count) = 0;
};

class Renderer {
 public:
  // Quads per batch buffer; indices stay within 16 bits (ES 2 has no 32-bit indices).
  static constexpr std::size_t kMaxQuadsPerBuffer = 16384;

  using CustomCommand = std::function<void(Renderer&)>;
  using CaptureCallback = std::function<void(bool succeeded, const std::string& path)>;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Creates the GL buffers; needs a current context. False with a reason on failure.
  bool init(std::string* error = nullptr);
  // GL context loss (graphics_resources.h): forgets the batch buffers (deleting them while
  // the old context is current), then makes them again in the new context.
  void releaseGraphics(bool contextCurrent);
  bool restoreGraphics(std::string* error = nullptr);

  // The framebuffer that frames draw into (0 for a window; the FBO of a headless context).
  void setScreenFramebuffer(GLuint fbo) { screenFbo_ = fbo; }
  GLuint screenFramebuffer() const { return screenFbo_; }
  void setClearColor(Color4F color) { clearColor_ = color; }

  // Makes this renderer the director's: every frame clears the screen, visits the running
  // scene, renders, then carries out pending screen captures.
  void installInto(Director& director);
  // One frame of `scene` onto the screen: view pixels from the director's view size, design
  // space from its design size.
  void drawFrame(Scene* scene, Size viewPixels, Size designSize);

  // --- damage tracking (frames drawn by drawFrame; damage.h) ---
  // On (the default), a frame draws only where its picture may differ from what the screen
  // shows, within those boxes (the scissor), and a frame where nothing changed draws nothing.
  // Off, every frame is drawn whole.
  void setDamageTracking(bool on) { damageTracking_ = on; }
  // How many frames old the screen's contents are when the next frame begins: 1 (an FBO of
  // our own, a window buffer that is kept) means the last frame's picture is there, n the
  // picture of n frames ago (EGL's buffer age); 0 (the default) unknown: the whole frame is
  // drawn.
  void setScreenBufferAge(int age) { bufferAge_ = age; }
  // On (the default), a frame with more than a few damaged boxes marks them in the screen's
  // stencil buffer (when it has one) and draws its commands once through that mask; off, or
  // without a stencil buffer, the boxes are joined into a few drawn one by one with the
  // scissor.
  void setStencilMasking(bool on) { stencilMasking_ = on; }
  // On (the default), the run of quads a frame draws first, when it stayed the same for a few
  // frames, is drawn once into a texture and then as one quad (layer_cache.h).
  void setLayerCaching(bool on);
  // The layer cache's texture memory (0 while there is none: it goes with its scene).
  std::size_t layerCacheBytes() const;
  // Lets go of the layer cache's texture now, before a scene that replaces the one on screen
  // is built (its textures load while the leaving scene's are still held). No cache is made or
  // drawn while a transition runs; the next scene makes its own.
  void releaseLayerCache();
  // The screen was drawn on by something other than this renderer's frames: the next frame
  // is drawn whole.
  void invalidateScreen();

  // --- submission (called from Node::draw) ---
  // Copies `count` quads (design-space positions) with their state into the current pass.
  // `keepAlive` (the submitting node, when its program state calls back into it) is retained
  // until the quads are drawn. `opaque`: every texel the quads show is opaque although the
  // texture as a whole need not be (an atlas frame), so they may be drawn like opaque art.
  void addQuads(float globalZ, Texture2D* texture, ProgramState* state, BlendFunc blend,
                const Quad* quads, std::size_t count, RefCounted* keepAlive = nullptr,
                bool opaque = false);
  // The same, for quads cut down from what the scene asked for (a sprite's transparent
  // borders left out): a draw-list observer sees `asked` instead, as a renderer without that
  // cut would draw it.
  void addQuads(float globalZ, Texture2D* texture, ProgramState* state, BlendFunc blend,
                const Quad* quads, const Quad* asked, std::size_t count,
                RefCounted* keepAlive = nullptr, bool opaque = false);
  // One quad whose corners form an axis-aligned rectangle in content space (bl and tl share
  // x, bl and br share y, tr opposite bl: a sprite's), drawn through `nodeToWorld`: its corners
  // go straight to the pass's clip space, and it is culled on its clip-space box (false,
  // counted as culled, when it lies wholly outside the pass). `asked`, also in content space:
  // what a draw-list observer sees instead (see above).
  //
  // `cache` (optional, the submitter's own) is filled with the quad in clip space and whether
  // it was culled, for `worldVersion` (see Node::worldVersionOf) and the pass's projection:
  // addKeptRectQuad then copies it. The submitter invalidates it whenever `quad` changes.
  struct ClipQuadCache {
    Quad clip;
    uint64_t worldVersion = 0;  // 0: nothing kept
    uint64_t projection = 0;
    bool outside = false;
    void invalidate() { worldVersion = 0; }
  };
  inline bool addRectQuad(float globalZ, Texture2D* texture, ProgramState* state, BlendFunc blend,
                          const Quad& quad, const AffineTransform& nodeToWorld,
                          const Quad* asked = nullptr, RefCounted* keepAlive = nullptr,
                          bool opaque = false, ClipQuadCache* cache = nullptr,
                          uint64_t worldVersion = 0);
  // The short way of a submission whose `cache` holds (kept for `worldVersion` in this
  // projection): the kept quad is copied, or counted as culled again. False, having done
  // nothing, when the cache does not hold or the quad cannot be added inline: then
  // addRectQuad.
  inline bool addKeptRectQuad(float globalZ, Texture2D* texture, ProgramState* state,
                              BlendFunc blend, const ClipQuadCache& cache, uint64_t worldVersion,
                              bool opaque);
  bool hasDrawListObserver() const { return observer_ != nullptr; }
  // Runs `command` at its place in the sorted order, after the quads before it are drawn.
  void addCustomCommand(float globalZ, CustomCommand command);
  // Clips what is drawn after it (in sorted order) to `designRect` (in the current pass's
  // design space, a scissor box in its pixels) until the matching popClip. Nested clips give
  // the intersection. A clip holds across custom commands and passes drawn in between (a
  // render target's pass starts unclipped) and belongs to the pass it was pushed in.
  void pushClip(float globalZ, const Rect& designRect);
  void popClip(float globalZ);
  // False when `worldBounds` lies wholly outside the current pass's design rectangle (such
  // nodes are not submitted; counted as culled).
  bool isVisible(const Rect& worldBounds);
  // The current pass's design rectangle (what its viewport shows).
  Rect visibleRect() const;
  // Design-space rectangle to framebuffer pixels of the pass being drawn (custom commands,
  // e.g. a scissor box).
  Rect toPixels(const Rect& designRect) const;
  // Whether the frame's pass is open (commands submitted now will be drawn this frame).
  bool inPass() const { return !openPasses_.empty(); }

  // Draws everything queued so far, so it is complete when the call returns ("render now").
  void render();

  // Whether a screen capture waits for the next frame.
  bool hasPendingCaptures() const { return !captures_.empty(); }

  // Writes the screen, after the current frame is drawn, as a PNG named `fileName` in
  // `directory`, then calls `callback` (succeeded, full path) on the main thread after that
  // frame.
  void captureScreen(const std::string& directory, const std::string& fileName,
                     CaptureCallback callback);

  // Counters since the last frame began, and of the last whole frame.
  const FrameStats& stats() const { return stats_; }
  const FrameStats& lastFrameStats() const { return lastFrame_; }
  void resetStats() { stats_ = FrameStats{}; }
  // Adds up the filled area of drawn quads in FrameStats (a few flops per quad; for tools).
  void setMeasureFill(bool measure) { measureFill_ = measure; }
  // Null stops observing.
  void setDrawListObserver(DrawListObserver* observer);

  // --- passes (render targets) ---
  struct PassTarget {
    GLuint fbo = 0;
    int widthPixels = 0, heightPixels = 0;
    Rect designRect;  // what the viewport shows
    // Retained until the pass has run (the render target that owns the framebuffer).
    RefCounted* keepAlive = nullptr;
    // The texture the framebuffer draws into (null for the screen).
    Texture2D* colour = nullptr;
  };
  void beginPass(const PassTarget& target);
  void endPass();
  // Clears the current pass's framebuffer at this point of its order (colour, depth, stencil).
  void addClear(float globalZ, Color4F color);

 private:
  // Content to clip space in one step: the pass's design-to-clip scale and offset after
  // nodeToWorld.
  static AffineTransform clipTransform(float scaleX, float scaleY, float offsetX, float offsetY,
                                       const AffineTransform& nodeToWorld) {
    return {scaleX * nodeToWorld.a,
            scaleY * nodeToWorld.b,
            scaleX * nodeToWorld.c,
            scaleY * nodeToWorld.d,
            scaleX * nodeToWorld.tx + offsetX,
            scaleY * nodeToWorld.ty + offsetY};
  }
  // A rectangle's corners in clip space, from the terms they share: left and right x, bottom
  // and top y.
  struct ClipCorners {
    ClipCorners(const Quad& quad, const AffineTransform& m)
        : ax0(m.a * quad.bl.x),
          ax1(m.a * quad.br.x),
          bx0(m.b * quad.bl.x),
          bx1(m.b * quad.br.x),
          cy0(m.c * quad.bl.y + m.tx),
          cy1(m.c * quad.tl.y + m.tx),
          dy0(m.d * quad.bl.y + m.ty),
          dy1(m.d * quad.tl.y + m.ty) {}
    // Wholly outside the pass's clip space [-1, 1] (touching its edge counts as inside, as in
    // isVisible; rounding is monotonic, so the box of the sums is the sum of the terms' boxes).
    bool outside() const {
      const float axMin = ax0 < ax1 ? ax0 : ax1, axMax = ax0 < ax1 ? ax1 : ax0;
      const float bxMin = bx0 < bx1 ? bx0 : bx1, bxMax = bx0 < bx1 ? bx1 : bx0;
      const float cyMin = cy0 < cy1 ? cy0 : cy1, cyMax = cy0 < cy1 ? cy1 : cy0;
      const float dyMin = dy0 < dy1 ? dy0 : dy1, dyMax = dy0 < dy1 ? dy1 : dy0;
      return axMax + cyMax < -1.0f || axMin + cyMin > 1.0f || bxMax + dyMax < -1.0f ||
             bxMin + dyMin > 1.0f;
    }
    void writeTo(Quad& q) const {
      q.bl.x = ax0 + cy0;
      q.bl.y = bx0 + dy0;
      q.br.x = ax1 + cy0;
      q.br.y = bx1 + dy0;
      q.tl.x = ax0 + cy1;
      q.tl.y = bx0 + dy1;
      q.tr.x = ax1 + cy1;
      q.tr.y = bx1 + dy1;
    }
    float ax0, ax1, bx0, bx1, cy0, cy1, dy0, dy1;
  };
  // The short way of addRectQuad, inline in the sprites' draw: open while a pass of the frame
  // takes submissions and no observer watches. `runCount` is the count of the pass's last
  // command while more quads drawn alike may join it.
  struct QuadLane {
    std::vector<Quad>* quads = nullptr;  // the open pass's; null: take the long way
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    // Names the scale and offset above: a new number whenever they change.
    uint64_t projection = 0;
    uint32_t* runCount = nullptr;
    float runZ = 0;
    const Texture2D* runTexture = nullptr;
    const ProgramState* runState = nullptr;
    BlendFunc runBlend;
  };
  // Files the quad just appended to the lane: more of the run, or a command of its own.
  inline void fileLaneSubmission(float globalZ, Texture2D* texture, ProgramState* state,
                                 BlendFunc blend, bool opaque);
  bool addRectQuadLong(float globalZ, Texture2D* texture, ProgramState* state, BlendFunc blend,
                       const Quad& quad, const AffineTransform& nodeToWorld, const Quad* asked,
                       RefCounted* keepAlive, bool opaque);
  // Files the quad the lane just appended as a command of its own (or more of the last).
  void fileLaneQuad(float globalZ, Texture2D* texture, ProgramState* state, BlendFunc blend,
                    bool opaque);
  // The lane for the pass open now (after a pass begins or ends, a frame starts or ends, an
  // observer comes or goes), with the run of the pass's last command.
  void refreshLane();

  struct Command;
  void setLaneRun(Command& c);
  struct Pass;
  struct Batch;
  struct BatchState;
  struct ScreenDamage;
  using ClipBox = PixelBox;
  std::unique_ptr<Pass> newPass();
  Pass& submissionPass();
  // Files the `count` quads just appended to `pass.quads` (clip space) as a command, or as
  // more of the last one.
  void commitQuads(Pass& pass, float globalZ, Texture2D* texture, ProgramState* state,
                   BlendFunc blend, std::size_t count, uint32_t asked, RefCounted* keepAlive,
                   bool opaque);
  // Adds the `count` quads just appended to the last command when they continue its run.
  bool extendRun(Pass& pass, float globalZ, const Texture2D* texture, const ProgramState* state,
                 BlendFunc blend, std::size_t count);
  // What a pass retains for a submission (see above).
  void keepFor(Pass& pass, Texture2D* texture, ProgramState* state, RefCounted* keepAlive);
  void recycle(std::unique_ptr<Pass> pass);

  // Drawing a pass: its commands in order (sortCommands), each kind by its own function; quads
  // gather into batches (BatchState) that are drawn when the next quads cannot join them or a
  // command of another kind comes.
  static void sortCommands(Pass& pass);
  static std::size_t firstSeenCommand(const Pass& pass);
  void report(const Pass& pass);  // to the observer
  void execute(Pass& pass);
  // Damage tracking of the frame's screen pass: true when only the damaged boxes are drawn.
  bool trackScreen(Pass& pass, std::size_t firstSeen);
  // The pass and the passes in it are about to change their textures.
  void markDrawnInto(Pass& pass);
  // The pass's texture gets a new content id, and the change its box of texels.
  void noteDrawnInto(Pass& pass);
  // The box of its framebuffer's pixels a pass may change.
  PixelBox drawnBox(const Pass& pass);
  // Commands [from, to) of the pass's order (quads, clears, clips) once per damaged box.
  void drawSpan(BatchState& bs, Pass& pass, std::size_t from, std::size_t to, std::size_t firstSeen,
                bool clearFirst, bool partial);
  // The span's quads, clears and clips in order; quads before `firstSeen` lie under an opaque
  // quad over the whole pass and are only counted (once per span: `countCovered`).
  void runSpanCommands(BatchState& bs, Pass& pass, std::size_t from, std::size_t to,
                       std::size_t firstSeen, bool countCovered);
  // Tells the layer cache how much of the frame's first run is as it was last frame.
  void observeFirstRun(ScreenDamage& sd, bool comparable, bool fromClear);
  // The layer cache's run drawn into its texture, when it is to be built this frame.
  void buildLayerCache(Pass& pass, std::size_t firstSeen, GLProgram* standard);
  // Many boxes: marked in the stencil, then the span drawn once within their bounds.
  void drawMaskedSpan(BatchState& bs, Pass& pass, std::size_t from, std::size_t to,
                      std::size_t firstSeen, bool clearFirst);
  void drawStencilMask(BatchState& bs, const Pass& pass, std::size_t from, std::size_t to);
  // Clears `bits` of the current framebuffer within the clip in force (and, while damaged
  // boxes are drawn through the mask, box by box: a clear ignores the stencil).
  void clearWithin(BatchState& bs, Color4F color, GLbitfield bits);
  void queueQuads(BatchState& bs, const Pass& pass, const Command& c);
  // Whether a clip-space box reaches the damaged box being drawn (or, masked, one of them).
  bool reachesDamage(float x0, float y0, float x1, float y1) const;
  void queueRun(BatchState& bs, const Pass& pass, const Command& c, const Quad* src,
                uint32_t count);
  void runCustom(BatchState& bs, Pass& pass, const Command& c);
  void runClear(BatchState& bs, const Pass& pass, const Command& c);
  void runNestedPass(BatchState& bs, Pass& pass, const Command& c);
  void runClip(BatchState& bs, const Pass& pass, const Command& c);
  std::size_t bufferedQuads(const BatchState& bs) const;
  void bufferQuads(BatchState& bs, const Quad* from, std::size_t n);
  void applyBatchState(BatchState& bs, const Batch& b);
  void drawBatches(BatchState& bs);
  // Uploads `quads` quads of vertices into the batch buffer and points the attributes at them.
  void bindVertices(const void* vertices, std::size_t quads);
  void interrupt(BatchState& bs);
  void resume(BatchState& bs, const Pass& pass);
  // Binds a framebuffer and its viewport; on llvmpipe what the last one drew is finished first.
  void bindFramebuffer(GLuint fbo, int widthPixels, int heightPixels);
  void applyPass(const Pass& pass);
  static Rect pixelsOf(const PassTarget& target, const Rect& designRect);
  // `designRect` as a scissor box of `target`, within `outer` when nested.
  static ClipBox clipBox(const PassTarget& target, const Rect& designRect, const ClipBox* outer);
  void addClip(float globalZ, const Rect* designRect);  // null: the pop
  // The innermost clip pushed in the pass being drawn (`passBase`: its first), or none.
  void applyClip(std::size_t passBase) const;
  void runCaptures();

  GLuint vbo_ = 0, ibo_ = 0;
  GLuint screenFbo_ = 0;
  Color4F clearColor_{0, 0, 0, 1};
  std::vector<std::unique_ptr<Pass>> topLevel_;  // passes waiting for render()
  std::vector<Pass*> openPasses_;
  std::vector<Vertex> batchVertices_;
  // Kept between frames so that steady frames allocate nothing.
  std::vector<std::unique_ptr<Pass>> freePasses_, ready_;
  std::vector<Batch> batches_;
  std::vector<ClipBox> clips_;  // scissor boxes (pixels) while passes are drawn
  std::vector<ClipBox> spanClips_;
  std::vector<ClipBox> drawnClips_;  // scratch of drawnBox
  // Damage tracking: the screen as drawn, and the box being drawn (null: no damage box).
  bool damageTracking_ = true;
  int bufferAge_ = 0;
  std::unique_ptr<ScreenDamage> screen_;
  const ClipBox* damageBox_ = nullptr;
  Rect damageClipSpace_;  // the box in clip space, for the quads' test
  bool stencilMasking_ = true;
  bool layerCaching_ = true;
  std::unique_ptr<LayerCache> layerCache_;
  bool layerCacheDue_ = true;  // its texture is made on the next frame (a new scene's first)
  // While the screen pass is drawn from the layer cache: the commands of its order before this
  // one are in the cache (0: none), and the quad that shows it.
  std::size_t cachedEnd_ = 0;
  Quad cacheQuad_;
  // While a span is drawn through the stencil mask: damageBox_ holds the boxes' bounds, and
  // these the boxes themselves (pixels, and clip space for the quads' test).
  bool masked_ = false;
  std::vector<ClipBox> maskBoxes_;
  std::vector<Rect> maskClipSpace_;
  ClipBox maskBounds_;
  const Pass* drawingPass_ = nullptr;
  // The framebuffer the last pass drew into (none yet in this context).
  std::optional<GLuint> passFramebuffer_;
  bool finishBetweenFramebuffers_ = false;
  DrawListObserver* observer_ = nullptr;
  QuadLane lane_;
  // The projection of the last lane opened, and its number.
  float laneScaleX_ = 0, laneScaleY_ = 0, laneOffsetX_ = 0, laneOffsetY_ = 0;
  uint64_t laneProjection_ = 0;
  bool measureFill_ = false;
  // Inside drawFrame, whose screen pass is drawn before it returns.
  bool inFrame_ = false;
  FrameStats stats_, lastFrame_;

  struct PendingCapture {
    std::string path;
    CaptureCallback callback;
  };
  std::vector<PendingCapture> captures_;
  bool initialised_ = false;
};

inline bool Renderer::addRectQuad(float globalZ, Texture2D* texture, ProgramState* state,
                                  BlendFunc blend, const Quad& quad,
                                  const AffineTransform& nodeToWorld, const Quad* asked,
                                  RefCounted* keepAlive, bool opaque, ClipQuadCache* cache,
                                  uint64_t worldVersion) {
  QuadLane& l = lane_;
  if (!l.quads || keepAlive)
    return addRectQuadLong(globalZ, texture, state, blend, quad, nodeToWorld, asked, keepAlive,
                           opaque);
  const ClipCorners corners(quad,
                            clipTransform(l.scaleX, l.scaleY, l.offsetX, l.offsetY, nodeToWorld));
  const bool outside = corners.outside();
  if (cache) {
    cache->worldVersion = worldVersion;
    cache->projection = l.projection;
    cache->outside = outside;
  }
  if (outside) {
    ++stats_.culled;
    return false;
  }
  Quad& q = l.quads->emplace_back(quad);
  corners.writeTo(q);
  if (cache)
    cache->clip = q;
  fileLaneSubmission(globalZ, texture, state, blend, opaque);
  return true;
}

inline bool Renderer::addKeptRectQuad(float globalZ, Texture2D* texture, ProgramState* state,
                                      BlendFunc blend, const ClipQuadCache& cache,
                                      uint64_t worldVersion, bool opaque) {
  QuadLane& l = lane_;
  if (!l.quads || worldVersion == 0 || cache.worldVersion != worldVersion ||
      cache.projection != l.projection)
    return false;
  if (cache.outside) {
    ++stats_.culled;
    return true;
  }
  std::vector<Quad>& quads = *l.quads;
  if (quads.size() == quads.capacity())
    return false;  // growing is the long way's
  quads.push_back(cache.clip);
  fileLaneSubmission(globalZ, texture, state, blend, opaque);
  return true;
}

inline void Renderer::fileLaneSubmission(float globalZ, Texture2D* texture, ProgramState* state,
                                         BlendFunc blend, bool opaque) {
  QuadLane& l = lane_;
  ++stats_.quadCommands;
  ++stats_.submittedQuads;
  // Large opaque art may be drawn unblended: filed on its own.
  const bool mayBeOpaque = texture && !state && blend == BlendFunc::alphaPremultiplied() &&
                           (opaque || texture->isOpaque());
  if (l.runCount && !mayBeOpaque && l.runZ == globalZ && l.runTexture == texture &&
      l.runState == state && l.runBlend == blend) {
    ++*l.runCount;
    return;
  }
  fileLaneQuad(globalZ, texture, state, blend, opaque);
}

// What the director runs when it lets go of a scene (installed by Renderer::installInto):
// drops the cached textures nothing holds any more and gives freed heap back to the system.
void releaseUnusedMemory();

// Reads `width` x `height` pixels of the bound framebuffer at (x, y) into an image, top row
// first. The values are as stored (premultiplied); see unpremultiplyImage.
Image readFramebuffer(GLuint fbo, int x, int y, int width, int height);

}  // namespace eng

#pragma once
// Damage tracking: what a frame drew onto the screen, in drawing order, is kept until the next
// frame; where two such lists differ the picture may differ, and only there is the next frame
// drawn (with the scissor, into a colour buffer that keeps the rest of the last picture).
//
// A pixel is drawn by the quads that cover it, in order, from the frame's clear. Quads found
// in both lists in the same order (same texture contents, program values, blend, scissor and
// corners) give the same pixels; every quad found in only one list damages its box. So a pixel
// outside every damaged box is covered by the same quads in the same order in both frames, and
// keeps its value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/render/renderer.h"

namespace eng {

// Everything besides the corners that decides what a run of quads draws.
struct DrawnState {
  enum Kind : uint32_t { kQuads = 0, kClear = 1 };
  uint64_t texture = 0;  // Texture2D::contentId(), 0 for none
  uint64_t program = 0;  // ProgramState::contentId(), 0 for the standard program
  uint32_t blendSrc = 0, blendDst = 0;
  Kind kind = kQuads;
  uint32_t clipped = 0;  // 1: `clip` is the scissor box in force
  PixelBox clip;
};

// A frame's screen as drawn: runs of quads (and clears) in drawing order.
class DrawnList {
 public:
  // Room for a scene's quads, so that one whose count creeps up at rest grows nothing.
  static constexpr std::size_t kInitialQuads = 512, kInitialRuns = 128;
  DrawnList() {
    runs_.reserve(kInitialRuns);
    runOf_.reserve(kInitialQuads);
    quads_.reserve(kInitialQuads);
  }
  void clear();
  void addQuads(const DrawnState& state, const Quad* quads, std::size_t count);
  // A clear of the framebuffer (within the clip, when one is in force).
  void addClear(Color4F color, const PixelBox* clip);
  std::size_t size() const { return quads_.size(); }

  // Whether the two lists draw the same, unit by unit (three block compares).
  bool sameAs(const DrawnList& other) const;
  // Whether unit `i` of this list draws what unit `j` of `other` draws (inline: the
  // comparison's look-ahead asks it many times for each unit that changed).
  bool same(std::size_t i, const DrawnList& other, std::size_t j) const {
    return std::memcmp(&quads_[i], &other.quads_[j], sizeof(StoredQuad)) == 0 &&
           std::memcmp(&runs_[runOf_[i]], &other.runs_[other.runOf_[j]], sizeof(DrawnState)) == 0;
  }
  // Whether they draw alike but for their texture's contents (a render target drawn into):
  // then `texture` and `otherTexture` are the two content ids.
  bool sameButTexture(std::size_t i, const DrawnList& other, std::size_t j, uint64_t* texture,
                      uint64_t* otherTexture) const;
  // The pixels unit `i` may change on a `width` x `height` framebuffer; empty when none.
  PixelBox box(std::size_t i, int width, int height) const;
  // The pixels unit `i` may change where its texture (`textureWidth` x `textureHeight`)
  // changed within `texels` (texel x from u 0, y from v 0: a render target's framebuffer
  // pixels as they are).
  PixelBox boxOfTexels(std::size_t i, const PixelBox& texels, int textureWidth, int textureHeight,
                       int width, int height) const;

 private:
  std::vector<DrawnState> runs_;
  std::vector<uint32_t> runOf_;  // per unit
  // A quad's bytes: trivially constructible, so that appending a run is one memmove (a Quad's
  // default member values would make it a copy quad by quad).
  struct StoredQuad {
    unsigned char bytes[sizeof(Quad)];
  };
  static_assert(std::is_trivial_v<StoredQuad>);
  Quad quad(std::size_t i) const;
  std::vector<StoredQuad> quads_;  // per unit; a clear's holds its colour
};

// Disjoint boxes of pixels. Boxes that touch join; beyond kMaxBoxes a new box joins the box
// whose union with it adds the least area. Many small boxes (snowflakes all over the screen)
// are drawn through a stencil mask in one go; a few are drawn one by one with the scissor.
class DamageRegion {
 public:
  static constexpr std::size_t kMaxBoxes = 64;
  // Room for every box up front: copying a region then never allocates (steady frames).
  DamageRegion() { boxes_.reserve(kMaxBoxes); }
  DamageRegion(const DamageRegion& other) : DamageRegion() { boxes_ = other.boxes_; }
  DamageRegion& operator=(const DamageRegion& other) {
    boxes_.assign(other.boxes_.begin(), other.boxes_.end());
    return *this;
  }
  void clear() { boxes_.clear(); }
  void add(PixelBox box);
  void add(const DamageRegion& other);
  bool empty() const { return boxes_.empty(); }
  // One box round them all, when it covers at most `factor` times their area and at most
  // `maxArea` pixels: a few small boxes (pulses at rest) are cheaper drawn as one.
  void joinWhenCheap(double factor, int64_t maxArea);
  // At most `count` boxes, joining the two whose union adds the least area, again and again
  // (drawn box by box, every box costs each batch under it a draw call of its own).
  void reduceTo(std::size_t count);
  const std::vector<PixelBox>& boxes() const { return boxes_; }
  int64_t area() const;
  // The box round every box (empty when there are none).
  PixelBox bounds() const;

 private:
  std::vector<PixelBox> boxes_;
};

// The pixels a clip-space box may touch on a `width` x `height` framebuffer, widened to whole
// pixels and a margin and cut to the framebuffer: empty when wholly outside, all of it when
// the corners are not numbers.
PixelBox clipSpaceBox(float x0, float y0, float x1, float y1, int width, int height);

// What passes drew into textures (render targets): for each new content id of a texture, the
// id before it and the box of texels the pass may have changed. A few dozen are kept, enough
// for the frames the comparison looks back.
class ContentChanges {
 public:
  static constexpr std::size_t kKept = 64;
  void record(uint64_t from, uint64_t to, PixelBox texels, int width, int height);
  // The texels that may differ between contents `from` and `to` of one texture (all the
  // recorded changes between them), and the texture's size; false when that is not known.
  bool between(uint64_t from, uint64_t to, PixelBox* texels, int* width, int* height) const;

 private:
  struct Change {
    uint64_t from = 0, to = 0;
    PixelBox texels;
    int width = 0, height = 0;
  };
  std::array<Change, kKept> ring_{};
  std::size_t next_ = 0;
};

// Adds to `damage` where drawing `now` may give another picture than drawing `before` gave,
// on a `width` x `height` framebuffer. Stops, returning false, once the damage exceeds
// `enoughArea` pixels (the frame will be drawn whole anyway).
// `changes` (optional) tells where textures drawn into changed, so that a quad showing one
// damages only what it shows of those texels.
bool addDifference(const DrawnList& before, const DrawnList& now, int width, int height,
                   DamageRegion& damage, int64_t enoughArea = INT64_MAX,
                   const ContentChanges* changes = nullptr);

}  // namespace eng

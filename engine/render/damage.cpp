#include "engine/render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace eng {

namespace {

// Compared byte for byte: no padding may hide a difference.
static_assert(sizeof(DrawnState) == 48 && std::is_trivially_copyable_v<DrawnState>);
static_assert(sizeof(Quad) == 80 && std::is_trivially_copyable_v<Quad>);

// How far ahead the comparison looks for the next unit both lists share when they part (a
// sprite that appeared, a particle that died).
constexpr std::size_t kLookAhead = 16;
// The rasteriser may round a corner into the pixel beside the box of the corners.
constexpr int kEdgeMarginPixels = 1;
// A changed texel reaches the pixels whose samples it is filtered into.
constexpr int kFilterTexels = 1;

int64_t areaOf(const PixelBox& b) {
  return static_cast<int64_t>(b.w) * b.h;
}

bool touches(const PixelBox& a, const PixelBox& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool contains(const PixelBox& outer, const PixelBox& inner) {
  return outer.x <= inner.x && inner.x + inner.w <= outer.x + outer.w && outer.y <= inner.y &&
         inner.y + inner.h <= outer.y + outer.h;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  const GLint x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const GLint x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  const GLint x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const GLint x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void DrawnList::clear() {
  runs_.clear();
  runOf_.clear();
  quads_.clear();
}

void DrawnList::addQuads(const DrawnState& state, const Quad* quads, std::size_t count) {
  if (count == 0)
    return;
  if (runs_.empty() || std::memcmp(&runs_.back(), &state, sizeof state) != 0)
    runs_.push_back(state);
  runOf_.insert(runOf_.end(), count, static_cast<uint32_t>(runs_.size() - 1));
  const auto* bytes = reinterpret_cast<const StoredQuad*>(quads);
  quads_.insert(quads_.end(), bytes, bytes + count);
}

void DrawnList::addClear(Color4F color, const PixelBox* clip) {
  DrawnState state;
  state.kind = DrawnState::kClear;
  if (clip) {
    state.clipped = 1;
    state.clip = *clip;
  }
  Quad q{};
  q.bl.u = color.r;
  q.bl.v = color.g;
  q.br.u = color.b;
  q.br.v = color.a;
  addQuads(state, &q, 1);
}

Quad DrawnList::quad(std::size_t i) const {
  Quad q;
  std::memcpy(static_cast<void*>(&q), &quads_[i], sizeof q);
  return q;
}

bool DrawnList::sameAs(const DrawnList& other) const {
  return quads_.size() == other.quads_.size() && runs_.size() == other.runs_.size() &&
         std::memcmp(quads_.data(), other.quads_.data(), quads_.size() * sizeof(StoredQuad)) == 0 &&
         std::memcmp(runOf_.data(), other.runOf_.data(), runOf_.size() * sizeof(uint32_t)) == 0 &&
         std::memcmp(runs_.data(), other.runs_.data(), runs_.size() * sizeof(DrawnState)) == 0;
}

bool DrawnList::sameButTexture(std::size_t i, const DrawnList& other, std::size_t j,
                               uint64_t* texture, uint64_t* otherTexture) const {
  if (std::memcmp(&quads_[i], &other.quads_[j], sizeof(StoredQuad)) != 0)
    return false;
  DrawnState a = runs_[runOf_[i]], b = other.runs_[other.runOf_[j]];
  if (a.kind != DrawnState::kQuads || a.texture == 0 || b.texture == 0)
    return false;
  *texture = a.texture;
  *otherTexture = b.texture;
  a.texture = b.texture = 0;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

PixelBox DrawnList::box(std::size_t i, int width, int height) const {
  const DrawnState& state = runs_[runOf_[i]];
  if (state.kind != DrawnState::kQuads) {
    const PixelBox all{0, 0, width, height};
    return state.clipped ? intersect(all, state.clip) : all;
  }
  const Quad q = quad(i);
  const PixelBox b = clipSpaceBox(std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}),
                                  std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}),
                                  std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}),
                                  std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y}), width, height);
  return state.clipped ? intersect(b, state.clip) : b;
}

PixelBox DrawnList::boxOfTexels(std::size_t i, const PixelBox& texels, int textureWidth,
                                int textureHeight, int width, int height) const {
  const Quad q = quad(i);
  // The quad maps texture coordinates to clip space affinely (a parallelogram): solve that
  // map from three corners.
  const float du1 = q.br.u - q.bl.u, dv1 = q.br.v - q.bl.v;
  const float du2 = q.tl.u - q.bl.u, dv2 = q.tl.v - q.bl.v;
  const float det = du1 * dv2 - du2 * dv1;
  if (det == 0 || textureWidth <= 0 || textureHeight <= 0)
    return box(i, width, height);
  const float dx1 = q.br.x - q.bl.x, dy1 = q.br.y - q.bl.y;
  const float dx2 = q.tl.x - q.bl.x, dy2 = q.tl.y - q.bl.y;
  // [dx; dy] = M [du; dv] with M = D U^-1.
  const float m00 = (dx1 * dv2 - dx2 * dv1) / det, m01 = (dx2 * du1 - dx1 * du2) / det;
  const float m10 = (dy1 * dv2 - dy2 * dv1) / det, m11 = (dy2 * du1 - dy1 * du2) / det;
  // Linear filtering reads one texel beyond those that changed.
  const float u0 = static_cast<float>(texels.x - kFilterTexels) / textureWidth;
  const float u1 = static_cast<float>(texels.x + texels.w + kFilterTexels) / textureWidth;
  const float v0 = static_cast<float>(texels.y - kFilterTexels) / textureHeight;
  const float v1 = static_cast<float>(texels.y + texels.h + kFilterTexels) / textureHeight;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (float u : {u0, u1}) {
    for (float v : {v0, v1}) {
      const float x = q.bl.x + m00 * (u - q.bl.u) + m01 * (v - q.bl.v);
      const float y = q.bl.y + m10 * (u - q.bl.u) + m11 * (v - q.bl.v);
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  // Never beyond the quad itself (texels outside its rectangle are not shown).
  return intersect(clipSpaceBox(x0, y0, x1, y1, width, height), box(i, width, height));
}

PixelBox clipSpaceBox(float x0, float y0, float x1, float y1, int width, int height) {
  const float sx = 0.5f * static_cast<float>(width), sy = 0.5f * static_cast<float>(height);
  const float px0 = std::floor((x0 + 1) * sx) - kEdgeMarginPixels;
  const float px1 = std::ceil((x1 + 1) * sx) + kEdgeMarginPixels;
  const float py0 = std::floor((y0 + 1) * sy) - kEdgeMarginPixels;
  const float py1 = std::ceil((y1 + 1) * sy) + kEdgeMarginPixels;
  if (px0 >= 0 && px1 <= static_cast<float>(width) && py0 >= 0 &&
      py1 <= static_cast<float>(height)) {
    return {static_cast<GLint>(px0), static_cast<GLint>(py0), static_cast<GLint>(px1 - px0),
            static_cast<GLint>(py1 - py0)};
  }
  if (px1 < 0 || py1 < 0 || px0 > static_cast<float>(width) || py0 > static_cast<float>(height))
    return {};
  const float cx0 = std::max(px0, 0.0f), cy0 = std::max(py0, 0.0f);
  const float cx1 = std::min(px1, static_cast<float>(width));
  const float cy1 = std::min(py1, static_cast<float>(height));
  if (cx1 >= cx0 && cy1 >= cy0)  // false for corners that are not numbers
    return {static_cast<GLint>(cx0), static_cast<GLint>(cy0), static_cast<GLint>(cx1 - cx0),
            static_cast<GLint>(cy1 - cy0)};
  return {0, 0, width, height};
}

void ContentChanges::record(uint64_t from, uint64_t to, PixelBox texels, int width, int height) {
  ring_[next_] = {from, to, texels, width, height};
  next_ = (next_ + 1) % kKept;
}

bool ContentChanges::between(uint64_t from, uint64_t to, PixelBox* texels, int* width,
                             int* height) const {
  bool any = false;
  PixelBox all{};
  // Back from `to`, change by change, to `from`.
  for (std::size_t steps = 0; steps < kKept && to != from; ++steps) {
    const Change* found = nullptr;
    for (const Change& c : ring_) {
      if (c.to == to && c.to != 0) {
        found = &c;
        break;
      }
    }
    if (!found || (any && (found->width != *width || found->height != *height)))
      return false;
    if (found->texels.w > 0 && found->texels.h > 0)
      all = all.w > 0 && all.h > 0 ? unite(all, found->texels) : found->texels;
    *width = found->width;
    *height = found->height;
    any = true;
    to = found->from;
  }
  if (to != from || !any)
    return false;
  *texels = all;
  return true;
}

void DamageRegion::add(PixelBox box) {
  if (box.w <= 0 || box.h <= 0)
    return;
  for (;;) {
    // Join every box it touches (the joined box may touch more).
    for (std::size_t k = 0; k < boxes_.size();) {
      if (touches(boxes_[k], box)) {
        // No two boxes touch, so a box within one touches no other: nothing changes (many
        // quads moving in one place, once their boxes have joined).
        if (contains(boxes_[k], box))
          return;
        box = unite(boxes_[k], box);
        boxes_[k] = boxes_.back();
        boxes_.pop_back();
        k = 0;
      } else {
        ++k;
      }
    }
    if (boxes_.size() < kMaxBoxes) {
      boxes_.push_back(box);
      return;
    }
    // Full: the new box joins the one whose union with it adds the least, and the union is
    // added again (it may touch others now).
    std::size_t best = 0;
    int64_t bestCost = INT64_MAX;
    for (std::size_t k = 0; k < boxes_.size(); ++k) {
      const int64_t cost = areaOf(unite(boxes_[k], box)) - areaOf(boxes_[k]) - areaOf(box);
      if (cost < bestCost) {
        bestCost = cost;
        best = k;
      }
    }
    box = unite(boxes_[best], box);
    boxes_[best] = boxes_.back();
    boxes_.pop_back();
  }
}

void DamageRegion::reduceTo(std::size_t count) {
  count = std::max<std::size_t>(count, 1);
  while (boxes_.size() > count) {
    std::size_t bestA = 0, bestB = 1;
    int64_t bestCost = INT64_MAX;
    for (std::size_t a = 0; a < boxes_.size(); ++a) {
      for (std::size_t b = a + 1; b < boxes_.size(); ++b) {
        const int64_t cost =
            areaOf(unite(boxes_[a], boxes_[b])) - areaOf(boxes_[a]) - areaOf(boxes_[b]);
        if (cost < bestCost) {
          bestCost = cost;
          bestA = a;
          bestB = b;
        }
      }
    }
    const PixelBox joined = unite(boxes_[bestA], boxes_[bestB]);
    boxes_[bestB] = boxes_.back();
    boxes_.pop_back();
    boxes_[bestA] = boxes_.back();
    boxes_.pop_back();
    add(joined);
  }
}

PixelBox DamageRegion::bounds() const {
  if (boxes_.empty())
    return {};
  PixelBox all = boxes_[0];
  for (const PixelBox& b : boxes_)
    all = unite(all, b);
  return all;
}

void DamageRegion::add(const DamageRegion& other) {
  for (const PixelBox& b : other.boxes_)
    add(b);
}

void DamageRegion::joinWhenCheap(double factor, int64_t maxArea) {
  if (boxes_.size() < 2)
    return;
  const PixelBox all = bounds();
  if (static_cast<double>(areaOf(all)) > factor * static_cast<double>(area()) ||
      areaOf(all) > maxArea)
    return;
  boxes_.clear();
  boxes_.push_back(all);
}

int64_t DamageRegion::area() const {
  int64_t sum = 0;
  for (const PixelBox& b : boxes_)
    sum += areaOf(b);
  return sum;
}

bool addDifference(const DrawnList& before, const DrawnList& now, int width, int height,
                   DamageRegion& damage, int64_t enoughArea, const ContentChanges* changes) {
  if (now.sameAs(before))  // the usual frame at rest
    return true;
  const std::size_t nb = before.size(), nn = now.size();
  std::size_t i = 0, j = 0;
  while (i < nb && j < nn) {
    if (now.same(j, before, i)) {
      ++i;
      ++j;
      continue;
    }
    // A texture drawn into since: only what the quad shows of the texels that changed.
    uint64_t nowTexture = 0, beforeTexture = 0;
    PixelBox texels;
    int tw = 0, th = 0;
    if (changes && now.sameButTexture(j, before, i, &nowTexture, &beforeTexture) &&
        changes->between(beforeTexture, nowTexture, &texels, &tw, &th)) {
      damage.add(now.boxOfTexels(j, texels, tw, th, width, height));
      ++i;
      ++j;
      if (damage.area() > enoughArea)
        return false;
      continue;
    }
    // The lists part here: look for the nearest unit ahead where they meet again.
    std::size_t skipNow = 0, skipBefore = 0;
    for (std::size_t d = 1; d <= kLookAhead; ++d) {
      if (j + d < nn && now.same(j + d, before, i)) {
        skipNow = d;
        break;
      }
      if (i + d < nb && now.same(j, before, i + d)) {
        skipBefore = d;
        break;
      }
    }
    if (skipNow == 0 && skipBefore == 0) {
      skipNow = 1;  // this unit changed in place
      skipBefore = 1;
    }
    for (; skipNow > 0; --skipNow, ++j)
      damage.add(now.box(j, width, height));
    for (; skipBefore > 0; --skipBefore, ++i)
      damage.add(before.box(i, width, height));
    if (damage.area() > enoughArea)
      return false;
  }
  for (; i < nb; ++i)
    damage.add(before.box(i, width, height));
  for (; j < nn; ++j)
    damage.add(now.box(j, width, height));
  return damage.area() <= enoughArea;
}

}  // namespace eng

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

int64_t areaOf(const PixelBox& b) {
  return static_cast<int64_t>(b.w) * b.h;
}

bool touches(const PixelBox& a, const PixelBox& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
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
  quads_.insert(quads_.end(), quads, quads + count);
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

bool DrawnList::sameAs(const DrawnList& other) const {
  return quads_.size() == other.quads_.size() && runs_.size() == other.runs_.size() &&
         std::memcmp(quads_.data(), other.quads_.data(), quads_.size() * sizeof(Quad)) == 0 &&
         std::memcmp(runOf_.data(), other.runOf_.data(), runOf_.size() * sizeof(uint32_t)) == 0 &&
         std::memcmp(runs_.data(), other.runs_.data(), runs_.size() * sizeof(DrawnState)) == 0;
}

bool DrawnList::same(std::size_t i, const DrawnList& other, std::size_t j) const {
  return std::memcmp(&quads_[i], &other.quads_[j], sizeof(Quad)) == 0 &&
         std::memcmp(&runs_[runOf_[i]], &other.runs_[other.runOf_[j]], sizeof(DrawnState)) == 0;
}

PixelBox DrawnList::box(std::size_t i, int width, int height) const {
  const DrawnState& state = runs_[runOf_[i]];
  PixelBox b{0, 0, width, height};
  if (state.kind == DrawnState::kQuads) {
    const Quad& q = quads_[i];
    const float x0 = std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x});
    const float x1 = std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x});
    const float y0 = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y});
    const float y1 = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
    // Clip space to pixels, widened to whole pixels and a margin; a quad beyond the screen (or
    // with corners that are not numbers) damages all of it.
    const float sx = 0.5f * static_cast<float>(width), sy = 0.5f * static_cast<float>(height);
    const float px0 = std::floor((x0 + 1) * sx) - kEdgeMarginPixels;
    const float px1 = std::ceil((x1 + 1) * sx) + kEdgeMarginPixels;
    const float py0 = std::floor((y0 + 1) * sy) - kEdgeMarginPixels;
    const float py1 = std::ceil((y1 + 1) * sy) + kEdgeMarginPixels;
    if (px0 >= 0 && px1 <= static_cast<float>(width) && py0 >= 0 &&
        py1 <= static_cast<float>(height)) {
      b = {static_cast<GLint>(px0), static_cast<GLint>(py0), static_cast<GLint>(px1 - px0),
           static_cast<GLint>(py1 - py0)};
    } else if (px1 < 0 || py1 < 0 || px0 > static_cast<float>(width) ||
               py0 > static_cast<float>(height)) {
      return {};
    } else {
      const float cx0 = std::max(px0, 0.0f), cy0 = std::max(py0, 0.0f);
      const float cx1 = std::min(px1, static_cast<float>(width));
      const float cy1 = std::min(py1, static_cast<float>(height));
      if (cx1 >= cx0 && cy1 >= cy0)  // false for corners that are not numbers
        b = {static_cast<GLint>(cx0), static_cast<GLint>(cy0), static_cast<GLint>(cx1 - cx0),
             static_cast<GLint>(cy1 - cy0)};
    }
  }
  return state.clipped ? intersect(b, state.clip) : b;
}

void DamageRegion::add(PixelBox box) {
  if (box.w <= 0 || box.h <= 0)
    return;
  for (;;) {
    // Join every box it touches (the joined box may touch more).
    for (std::size_t k = 0; k < boxes_.size();) {
      if (touches(boxes_[k], box)) {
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
                   DamageRegion& damage, int64_t enoughArea) {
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

/*
 * Keeps a page's empty space as a list of free rectangles that may overlap one another, and places
 * each box in the top-left corner of the one it fits tightest. An insertion picks the spot, cuts
 * the box out of the free rectangles, then drops those lying inside others. Because free
 * rectangles overlap, the cut has to visit the whole list, not just the chosen one.
 */
#include "assets/atlas/max_rects.h"

#include <algorithm>
#include <climits>

namespace atlas {

namespace {

bool contains(const Box& outer, const Box& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Strict comparisons: boxes that merely share an edge do not overlap.
bool overlaps(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

MaxRects::MaxRects(int width, int height) {
  free_.push_back({0, 0, width, height});
}

bool MaxRects::insert(int w, int h, Box* placed) {
  int bestShort = INT_MAX, bestLong = INT_MAX;
  Box best;
  for (const Box& f : free_) {
    if (f.w < w || f.h < h)
      continue;
    // For a 30 x 20 box, a 100 x 50 space leaves 70 and 30, a 40 x 90 space 10 and 70; the second
    // wins, 10 against 30.
    const int leftW = f.w - w, leftH = f.h - h;
    const int shortSide = std::min(leftW, leftH), longSide = std::max(leftW, leftH);
    // Ties go to the top-left, which keeps pages compact and the result independent of the
    // order the free list happens to be in.
    const bool better = shortSide < bestShort || (shortSide == bestShort && longSide < bestLong) ||
                        (shortSide == bestShort && longSide == bestLong &&
                         (f.y < best.y || (f.y == best.y && f.x < best.x)));
    if (better) {
      bestShort = shortSide;
      bestLong = longSide;
      best = {f.x, f.y, w, h};
    }
  }
  if (bestShort == INT_MAX)
    return false;
  split(best);
  prune();
  usedW_ = std::max(usedW_, best.x + best.w);
  usedH_ = std::max(usedH_, best.y + best.h);
  *placed = best;
  return true;
}

void MaxRects::split(const Box& used) {
  std::vector<Box> next;
  next.reserve(free_.size() + 4);
  for (const Box& f : free_) {
    if (!overlaps(f, used)) {
      next.push_back(f);
      continue;
    }
    // Each strip keeps the full height or width of the free rectangle: cutting 30 x 20 from the
    // top-left of 100 x 100 leaves 70 x 100 on the right and 100 x 80 below, overlapping.
    if (used.x > f.x)
      next.push_back({f.x, f.y, used.x - f.x, f.h});
    if (used.x + used.w < f.x + f.w)
      next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
    if (used.y > f.y)
      next.push_back({f.x, f.y, f.w, used.y - f.y});
    if (used.y + used.h < f.y + f.h)
      next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
  }
  free_.swap(next);
}

void MaxRects::prune() {
  std::vector<bool> gone(free_.size(), false);
  for (std::size_t i = 0; i < free_.size(); ++i) {
    for (std::size_t j = 0; j < free_.size() && !gone[i]; ++j) {
      // A dropped j can be skipped, since what covers j also covers anything inside it.
      if (i == j || gone[j])
        continue;
      // Of two equal rectangles the later one goes.
      if (contains(free_[j], free_[i]) && (!contains(free_[i], free_[j]) || j < i))
        gone[i] = true;
    }
  }
  std::vector<Box> kept;
  kept.reserve(free_.size());
  for (std::size_t i = 0; i < free_.size(); ++i) {
    if (!gone[i])
      kept.push_back(free_[i]);
  }
  free_.swap(kept);
}

}  // namespace atlas

#pragma once
// Max-rects bin packing (best short side fit): free space is kept as the list of maximal free
// rectangles, each new box goes where it leaves the shortest leftover side. No rotation.

#include <vector>

namespace atlas {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

class MaxRects {
 public:
  MaxRects(int width, int height);

  // Places a w x h box; false (and nothing changes) when it does not fit anywhere.
  bool insert(int w, int h, Box* placed);

  // The extent of everything placed so far.
  int usedWidth() const { return usedW_; }
  int usedHeight() const { return usedH_; }

 private:
  void split(const Box& used);
  void prune();

  std::vector<Box> free_;
  int usedW_ = 0, usedH_ = 0;
};

}  // namespace atlas

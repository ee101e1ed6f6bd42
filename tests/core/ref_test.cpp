// Hand-offs between Refs keep exactly one count per holder: a leak keeps the object alive after
// its last Ref, a lost count frees it under a holder that still uses it.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/ref.h"

namespace eng {
namespace {

struct Tracked : RefCounted {
  Tracked() { ++alive; }
  ~Tracked() override { --alive; }
  static inline int alive = 0;
};
struct TrackedPart : Tracked {};

TEST(RefTest, EveryHandOffKeepsOneCountPerHolder) {
  struct Case {
    const char* what;
    // Hands the object around; returns the Ref that still holds it (or null).
    std::function<Ref<Tracked>(Ref<TrackedPart>& made)> handOff;
    int refsAfter;  // on the object, while the returned Ref holds it
  };
  const Case cases[] = {
      {"copy into a Ref of the base", [](Ref<TrackedPart>& m) { return Ref<Tracked>(m); }, 2},
      {"move into a Ref of the base",
       [](Ref<TrackedPart>& m) {
         Ref<Tracked> base(std::move(m));
         EXPECT_FALSE(m) << "the moved-from Ref lets go";
         return base;
       },
       1},
      {"copy then reset the original",
       [](Ref<TrackedPart>& m) {
         Ref<Tracked> copy = m;
         m.reset();
         return copy;
       },
       1},
      {"assigned to itself",
       [](Ref<TrackedPart>& m) {
         Ref<TrackedPart>& same = m;
         m = same;
         return Ref<Tracked>(std::move(m));
       },
       1},
      {"a second Ref named from the plain pointer",
       [](Ref<TrackedPart>& m) { return Ref<Tracked>(m.get()); }, 2},
      {"reset: nothing holds it",
       [](Ref<TrackedPart>& m) {
         m.reset();
         return Ref<Tracked>();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Ref<TrackedPart> made = make<TrackedPart>();
      ASSERT_EQ(made->refCount(), 1);
      Ref<Tracked> kept = c.handOff(made);
      EXPECT_EQ(kept ? kept->refCount() : 0, c.refsAfter);
      EXPECT_EQ(Tracked::alive, c.refsAfter > 0 ? 1 : 0);
    }
    EXPECT_EQ(Tracked::alive, 0) << "the last Ref frees the object";
  }
}

}  // namespace
}  // namespace eng

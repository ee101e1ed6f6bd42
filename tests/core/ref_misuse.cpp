// Uses of Ref that must not compile, one per GLIMMORA_MISUSE value; 0 is the way a Ref is meant
// to be used and must compile. expect_compile_errors.cmake compiles each case and checks that
// the compiler stops on a line of that case, not somewhere else.

#include "engine/core/ref.h"

namespace {

struct Thing : eng::RefCounted {
  int value = 0;
};
struct Part : Thing {};

void keep(eng::Ref<Thing> thing) {
  thing->value = 1;
}
void look(const Thing* thing) {
  (void)thing;
}

}  // namespace

int main() {
  eng::Ref<Thing> owned = eng::make<Thing>();
  Thing* held = owned.get();
#if GLIMMORA_MISUSE == 0  // the intended uses
  eng::Ref<Part> part = eng::make<Part>();
  eng::Ref<Thing> base = part;
  keep(part);
  keep(eng::Ref<Thing>(held));
  look(owned.get());
  const bool same = owned == held && base == part && owned != nullptr && owned;
  return same ? 0 : 1;
#elif GLIMMORA_MISUSE == 1  // a plain pointer to an object whose only Ref dies on this line
  Thing* t = eng::make<Thing>();
  return t->value;
#elif GLIMMORA_MISUSE == 2  // a Ref turning into a plain pointer by itself
  Thing* t = owned;
  return t->value;
#elif GLIMMORA_MISUSE == 3  // a plain pointer handed to a function that keeps it
  keep(held);
#elif GLIMMORA_MISUSE == 4  // a plain pointer taken over by assignment
  eng::Ref<Thing> other;
  other = held;
#elif GLIMMORA_MISUSE == 5  // a plain pointer taken over by copy-initialisation
  eng::Ref<Thing> other = new Thing;
  return other->value;
#elif GLIMMORA_MISUSE == 6  // deleting what a Ref holds
  delete owned;
#elif GLIMMORA_MISUSE == 7  // a Ref of a base class taken as one of a derived class
  eng::Ref<Part> part = owned;
  return part->value;
#elif GLIMMORA_MISUSE == 8  // a Ref read as a number
  int n = owned;
  return n;
#elif GLIMMORA_MISUSE == 9  // a plain pointer to a function that wants a Ref
  look(owned);
#endif
  return 0;
}

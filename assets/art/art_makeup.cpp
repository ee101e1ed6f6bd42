#include "assets/art/paint.h"

namespace art {
void generateMakeup(Output&) {}
}  // namespace art

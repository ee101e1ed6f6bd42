#include "assets/art/paint.h"

namespace art {
void generateTree(Output&) {}
}  // namespace art

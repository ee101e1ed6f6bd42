#include "assets/art/paint.h"

namespace art {
void generateDressup(Output&) {}
}  // namespace art

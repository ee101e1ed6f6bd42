#include "assets/art/paint.h"

namespace art {
void generateSpa(Output&) {}
}  // namespace art

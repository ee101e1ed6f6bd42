#include "assets/art/paint.h"

namespace art {
void generateGift(Output&) {}
}  // namespace art

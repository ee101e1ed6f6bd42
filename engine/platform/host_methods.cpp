/*
 * Pairs each kind of host method with the one JNI signature it accepts, compared as exact text; a
 * value outside the enum fits nothing.
 */
#include "engine/platform/host_methods.h"

namespace eng {

bool hostSignatureFits(HostMethodKind kind, std::string_view signature) {
  switch (kind) {
    case HostMethodKind::Void:
      return signature == kHostVoidSignature;
    case HostMethodKind::VoidWithString:
      return signature == kHostStringArgSignature;
    case HostMethodKind::Bool:
      return signature == kHostBoolSignature;
  }
  return false;
}

}  // namespace eng

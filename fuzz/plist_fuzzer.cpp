// Property lists as particle files and "LevelInfo.plist" may arrive damaged: reading never
// crashes, a particle description is taken or refused with a reason, and what is read writes
// back into a list that reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/particles/particle_config.h"
#include "engine/storage/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto value = eng::readPlistString(xml, &error);
  if (!value) {
    if (error.empty())
      std::abort();
    return 0;
  }
  std::string why;
  if (!eng::particleConfigFromPlist(*value, &why) && why.empty())
    std::abort();

  const auto written = eng::writePlistString(*value, &why);
  if (!written)
    return 0;  // a value the format cannot hold is refused with a reason
  const auto reread = eng::readPlistString(*written, &why);
  if (!reread || !(*reread == *value))
    std::abort();  // the writer must produce what the reader gives back
  return 0;
}

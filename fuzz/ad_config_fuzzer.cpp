// The ad-configuration answer as the server (or anything between) may send it: never a crash,
// and a usable answer always holds what the reader promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/ads/ad_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string reason;
  const auto answer = ads::readAdConfigAnswer(body, &reason);
  if (!answer) {
    if (reason.empty())
      std::abort();  // a refusal always says why
    return 0;
  }
  for (const auto* list :
       {&answer->intertialAdSequence, &answer->bannerAdSequence, &answer->rewardAdSequence}) {
    if (list->has_value()) {
      for (const std::string& name : **list)
        (void)name.size();
    }
  }
  return 0;
}

#pragma once
// The ad networks the mediation knows, one row each: the name the lists use, the audience the
// network is told before it is started or asked for anything, and how it is started, loaded
// and asked for each kind of ad. Adding a network is one row in network_table.cpp; the walks
// in ad_network.cpp only read the table.

#include <span>
#include <string_view>

#include "engine/adsdk/ad_plugins.h"

class AdNetwork;

namespace ads {

struct NetworkEntry {
  const char* name;  // as in the lists, compared exactly
  // Told to the network before its init and its first request (an app for children).
  eng::ads::AdAudience audience;
  // Hands `audience` to the network, then starts it. False when the network could not be told
  // (a host without the method): it is then never asked for an ad.
  bool (*init)(const eng::ads::AdAudience& audience);
  // At loadZomlet: listeners and the ads loaded ahead of time; null when there is nothing.
  void (*load)(AdNetwork& ads);
  // One step of the banner walk: asks for a banner, whose arrival or failure is reported later.
  // Null: the network has no banner, and the walk ends at its name.
  void (*banner)(AdNetwork& ads);
  // One step of the full-screen and the rewarded walk: true when the network shows the ad,
  // false when it has nothing (the walk moves on).
  bool (*fullScreen)(AdNetwork& ads);
  bool (*rewarded)(AdNetwork& ads);
};

// Every row, in the order the networks are started.
std::span<const NetworkEntry> networks();
// The row named `name` (exactly), or null.
const NetworkEntry* findNetwork(std::string_view name);

}  // namespace ads

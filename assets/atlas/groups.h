#pragma once
// Which atlas pages each image goes on. Images a scene draws together share its pages, since a
// batch breaks at every texture change; the many selectable items whose worn layers are large
// canvases get pages of their own, so that the pages a scene always draws stay small; small
// images several scenes draw are copied onto each of them.

#include <string>
#include <string_view>
#include <vector>

namespace atlas {

struct Group {
  const char* name;                        // pages are "atlas_<name>_<n>.png"
  std::vector<std::string_view> patterns;  // file names; '*' any run, '?' one character
};

// In the order the pages are written; an image's first copy is in the first group naming it.
const std::vector<Group>& groups();

// The group an image goes to when no pattern names it.
inline constexpr const char* kOtherGroup = "other";

bool globMatch(std::string_view pattern, std::string_view name);

// Indices into groups() of every group naming `file`.
std::vector<int> groupsOf(std::string_view file);

}  // namespace atlas

#pragma once
// Addresses the menus open, fixed at build time.

namespace menu_settings {

// The maker's page in the Play store ("id" carries the developer name, URL-encoded).
inline constexpr const char* kDeveloperPageUrl =
    "https://play.google.com/store/apps/developer?id=Glimmora+Games";

}  // namespace menu_settings

#include "assets/atlas/groups.h"

namespace atlas {

namespace {

using Patterns = std::vector<std::string_view>;

Patterns join(std::initializer_list<Patterns> lists) {
  Patterns all;
  for (const Patterns& l : lists)
    all.insert(all.end(), l.begin(), l.end());
  return all;
}

// Drawn by several scenes, copied onto each scene's pages.
const Patterns kSettingsPanel = {"setting_?.png", "Setting_3_off.png"};
const Patterns kBanner = {"Ad_Size.png"};
const Patterns kParticles = {"fx_*.png"};  // the emitters' textures and the helper bursts
const Patterns kHomeButton = {"setting_Home.png"};
const Patterns kThumbnailStrip = {"TD_Sub_Panel.png", "TD_Next.png", "TD_Previous.png"};
const Patterns kNoItemThumb = {"thumb_none.png"};
const Patterns kColourPanel = {"Color_Changes_*.png"};
// The hints' pointing hand, drawn over the level map and every activity.
const Patterns kHintHand = {"guide_hand.png"};
// Box layers placed on every shape (card, sticker), and the empty first items, which the
// scene draws before anything is chosen.
const Patterns kPlacedBoxLayers = {"BD_Main_4_*.png", "BD_Main_6_*.png"};
const Patterns kEmptyBoxLayers = {"BD_Main_3_?_0.png", "BD_Main_5_?_0.png", "BD_Main_4_0.png",
                                  "BD_Main_6_0.png"};

const Patterns kActivityShared = join({kSettingsPanel, kBanner, kParticles, kHintHand});

}  // namespace

const std::vector<Group>& groups() {
  static const std::vector<Group> kGroups = {
      // Among copies the engine takes the first on a page already loaded (one the scene being
      // built has loaded before one the scene it replaces still holds). So the groups go in
      // the reverse of the order the game opens its scenes: a scene's own page, loaded by its
      // own images, comes before the pages the scene before it has loaded.
      // The gallery has no image of its own to load its page by: its copies of the shared
      // images are the ones found when no page is loaded yet.
      {"gallery", join({{"confetti_*.png"}, kHomeButton, kBanner, kParticles})},
      // What the spa draws around its settings button (hair, brows, eye patches) with the
      // panel's first copies: scenes that build the panel before their own images load this
      // small page for it rather than a large one.
      {"spaface", join({{"spa_hair_*.png", "brow_*.png", "Char_eye_*.png"}, kSettingsPanel})},
      // Drawn by the tree and the gallery, always unblended (a batch of its own): one copy.
      {"treebg", {"TD_BG.png"}},
      // With copies of the image each ornament layer is made from while still hidden, so
      // building the scene loads none of the ornament pages.
      {"tree", join({{"TD_Tree_main.png", "TD_Thum_*.png", "TD_Main_btn_*.png", "setting_Next.png",
                      "TD_Main_?_3.png"},
                     kThumbnailStrip,
                     kActivityShared})},
      // The ornament layers: those at local z 0 and those drawn above them at z 2.
      {"treeunder", {"TD_Main_3_*.png", "TD_Main_4_*.png"}},
      {"treeover", {"TD_Main_1_*.png", "TD_Main_2_*.png", "TD_Main_5_*.png"}},
      {"gift", join({{"BD_BG.png", "BD_Thum_*.png", "BD_Main_Panel_*.png"},
                     kEmptyBoxLayers,
                     kThumbnailStrip,
                     kActivityShared})},
      // A box shows the layers of one shape at a time. Per shape, the wrapping (always drawn)
      // has a page, and the layers on it (texture, ribbon, with their own copies of the card
      // and the sticker, which sit on every shape) another: a full box is two batches.
      {"giftwrap1", {"BD_Main_2_1_*.png"}},
      {"giftlayers1", join({{"BD_Main_3_1_*.png", "BD_Main_5_1_*.png"}, kPlacedBoxLayers})},
      {"giftwrap2", {"BD_Main_2_2_*.png"}},
      {"giftlayers2", join({{"BD_Main_3_2_*.png", "BD_Main_5_2_*.png"}, kPlacedBoxLayers})},
      {"giftwrap3", {"BD_Main_2_3_*.png"}},
      {"giftlayers3", join({{"BD_Main_3_3_*.png", "BD_Main_5_3_*.png"}, kPlacedBoxLayers})},
      {"giftwrap4", {"BD_Main_2_4_*.png"}},
      {"giftlayers4", join({{"BD_Main_3_4_*.png", "BD_Main_5_4_*.png"}, kPlacedBoxLayers})},
      {"giftwrap5", {"BD_Main_2_5_*.png"}},
      {"giftlayers5", join({{"BD_Main_3_5_*.png", "BD_Main_5_5_*.png"}, kPlacedBoxLayers})},
      {"dressup", join({{"dressup_Bg.png", "Dress_up_char*.png", "Drees_up_Boy_Panel.png",
                         "Dressup_penal_Tool_*.png", "Dressup_panel_*.png",
                         "dressup_use_item_*_0.png", "hue_*_dressup_*.png"},
                        kColourPanel,
                        kNoItemThumb,
                        kActivityShared})},
      {"dressupitems", {"dressup_use_item_*.png"}},
      {"makeup", join({{"MV_BG.png", "MV_girl_*.png", "MV_tool_panel.png", "MV_thumb_panel.png",
                        "MV_panel_button_*.png", "MV_thumb_item_*.png", "MV_next_arrow.png",
                        "MV_use_item_*_0.png", "hue_*_makeup_*.png"},
                       kColourPanel,
                       kNoItemThumb,
                       kActivityShared})},
      // The worn layers: one page holds them all, so a full look is one batch.
      {"makeupitems", {"MV_use_item_*.png"}},
      // The spa keeps copies of those too: whichever page its settings button is drawn from,
      // the images drawn next to it have a copy there.
      {"spa", join({{"spa_*.png", "Spa_*.png", "brow_*.png", "Char_eye_*.png", "Dirt_*.png",
                     "Water_Drops.png", "DOT.png", "Setting_replay.png", "Dummy_Round.png",
                     "use_tool_*.png", "right_hair_*.png", "LevelDone_next.png", "Clock*.png",
                     "mask_*.png"},
                    kActivityShared})},
      {"levelmap", join({{"Level_*.png", "lock_padlock.png", "guide_star.png"},
                         kHomeButton,
                         kBanner,
                         kParticles,
                         kHintHand})},
      {"ratepopup", {"RP_*.png", "Rate_Close_Button.png"}},
      // The parental gate, over the main menu, the rate-us popup and the settings panel.
      {"gate", {"gate_*.png"}},
      {"mainmenu", join({{"mainscreen_*.png", "MS_char_*.png"}, kBanner, kParticles})},
      {"splash", {"SP_*.png"}},
  };
  return kGroups;
}

bool globMatch(std::string_view pattern, std::string_view name) {
  // Iterative matching with one backtrack point: the last '*' seen.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

namespace {

bool anyMatch(const Patterns& patterns, std::string_view file) {
  for (std::string_view pattern : patterns) {
    if (globMatch(pattern, file))
      return true;
  }
  return false;
}

}  // namespace

std::vector<int> groupsOf(std::string_view file) {
  std::vector<int> found;
  const std::vector<Group>& all = groups();
  for (std::size_t g = 0; g < all.size(); ++g) {
    if (anyMatch(all[g].patterns, file))
      found.push_back(static_cast<int>(g));
  }
  return found;
}

}  // namespace atlas

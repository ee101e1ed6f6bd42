#pragma once
// The colour each category's items are drawn in (0xRRGGBB). The art generator draws every item
// of a category in this colour and its lighter and darker tints, and the colour slider's track
// of that category from it through the hue rotation, so the track shows what the worn item
// becomes; tests check the two against each other on the screen.

#include <array>

namespace layout {

// Makeup categories 1..9: blush, eye shadow, brows, lashes, hair (the heroine's own colour),
// eyes, lips, earrings, necklace.
inline constexpr std::array<unsigned, 9> kMakeupColours = {
    0xFF5C8A, 0x9B5DE5, 0x8E5533, 0x4A2F86, 0xC8702E, 0x2F8FE0, 0xE8305A, 0xF2B52A, 0x22B5A5};

// Dress-up categories 1..4: dress, bag, goggles, shoes.
inline constexpr std::array<unsigned, 4> kDressColours = {0xE0409A, 0xE23B44, 0x1FA8D8, 0x8A5CE6};

}  // namespace layout

#pragma once
// The photo of a finished look (dress-up, gift box, tree): the activity layer drawn once into
// a 640 x 1136 transparent image without its interface, saved as a PNG with alpha into the
// writable directory. Every scene that takes a photo calls takeScenePhoto from its Take_Photo
// with its file name and the table of nodes to leave out; the closing gallery shows the files.
//
// The capture is synchronous: when it returns, the scene looks exactly as before (interface
// nodes visible again, scaled ones back at 1, the banner squeeze of "AdScaleRatio" re-applied)
// and the file is written. Saving goes through a temporary name and a rename, so a save that
// fails half-way keeps the older photo.

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace photo {

// The photo files, relative to the writable directory.
inline constexpr const char* kDressupFile = "Dressup_Photo.png";
inline constexpr const char* kBoxDecorationFile = "Box_Decoration_Photo.png";
inline constexpr const char* kTreeDecorationFile = "Tree_Decoration_Photo.png";

// The size of every photo in pixels (the whole design space) and where the target sits.
inline constexpr int kWidthPixels = 640;
inline constexpr int kHeightPixels = 1136;

// How an interface node is kept out of the picture.
enum class Leave {
  kInvisible,  // made invisible, visible again afterwards
  kScaleZero,  // scaled to 0, back at scale 1 afterwards (colour panel, page arrows)
};

struct InterfaceNode {
  eng::Node* node;  // null entries are skipped (an image that could not be loaded)
  Leave how = Leave::kInvisible;
};

// Draws `layer` (one visit of the layer with its visible children) without `interfaceNodes`
// and saves it as `fileName` in the writable directory. Main thread; needs the director's
// renderer. Returns whether the file was written (the scenes do not look; tests do). Failures
// are logged.
bool takeScenePhoto(eng::Node* layer, const std::string& fileName,
                    const std::vector<InterfaceNode>& interfaceNodes);

// The full path of a photo file in the writable directory.
std::string photoPath(const std::string& fileName);

}  // namespace photo

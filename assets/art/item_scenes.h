// What the makeup and the dress-up scenes draw alike: both dress a figure from categories of
// items, so both need the figure's images in one framing, round category buttons framing a part
// of the girl, a hue track per category for the colour slider and the panel the thumbnail lists
// slide in on.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "assets/art/girl.h"
#include "assets/art/paint.h"

namespace art::item_scenes {

// "PREFIXa_b.png": the file of item b of category (or layer) a.
std::string itemFile(const char* prefix, int a, int b);

// Where the figure's images are drawn. Every image of the figure (white part, body, each worn
// item) is a canvas of the same size at the same point in the same framing, so they lie exactly
// over each other.
struct FigureFrame {
  Pt position;
  int width, height;
  girl::Framing framing;
};

// The figure's files: white part, body, and "WORN_PREFIXn_j.png" for item j of layer n.
struct FigureFiles {
  const char* whitePart;
  const char* body;
  const char* wornPrefix;
};

// The white part, the body, then every item of layers 1..layers, item 0 (nothing worn)
// included; `drawItem` paints item j of layer n in girl space.
void saveFigure(Output& out, const FigureFrame& frame, girl::Body body, const FigureFiles& files,
                int layers, const std::function<void(cairo_t*, int layer, int item)>& drawItem);

// A round category button `size` pixels wide in `colour`, with a snowy disc in which `focus`
// of girl space fills `focusShare` of the button's radius; `draw` paints in girl space.
void drawCategoryButton(cairo_t* cr, int size, Rgb colour, girl::Focus focus, double focusShare,
                        const std::function<void(cairo_t*)>& draw);

// The colour slider's track and progress (the same size as the slider's own images).
inline constexpr int kTrackW = 370;
inline constexpr int kTrackH = 34;

// Each category's track and progress, "hue_track_SCENE_k.png" and "hue_progress_SCENE_k.png",
// drawn from the category's colour.
void saveCategoryTracks(Output& out, const char* scene, int categories, Rgb (*colour)(int));

// The panel a thumbnail list slides in on; the list shows in its slot from x 45 to 150,
// y 70 to 640.
void saveThumbnailPanel(Output& out, const char* file, Rgb top, Rgb bottom, Rgb edge);

}  // namespace art::item_scenes

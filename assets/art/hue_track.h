// The colour slider's track: a colour run through the hue-shifting sprite's own rotation from
// one end of the track to the other, so each point of the track shows what an item of that
// colour becomes with the knob there.
#pragma once

#include <cairo.h>

#include "assets/art/paint.h"

namespace art {

// `c` rotated by value v x 2 pi, as the hue shader draws it (v in 0..1).
Rgb hueRotated(Rgb c, double v);

// A rounded track of w x h pixels, value 0 at the left end. The progress image (`progress`)
// shows the same colours with a glossy rim, so the part left of the knob reads as filled.
void drawHueTrack(cairo_t* cr, int w, int h, Rgb c, bool progress);

}  // namespace art

#pragma once
// The colour slider's track shows the current category's colour run through the hue rotation
// (drawn per category by the art generator), so the track shows what the worn item becomes.

#include <cstdio>

#include "engine/ui/slider.h"

// Puts category `category`'s track and progress images ("%d" patterns) on the slider.
inline void showHueTrack(eng::Slider* slider, const char* trackPattern, const char* progressPattern,
                         int category) {
  if (!slider)
    return;
  char track[64];
  char progress[64];
  std::snprintf(track, sizeof track, trackPattern, category);
  std::snprintf(progress, sizeof progress, progressPattern, category);
  slider->setTrackImages(track, progress);
}

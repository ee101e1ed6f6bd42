#pragma once
// The application object: start-up, the two audio switches and the volume rules for the
// lifecycle and for host-driven muting.

#include "engine/app/engine.h"

class AppDelegate : public eng::Application {
 public:
  // Music and effects volume while a switch is on.
  static constexpr float kSwitchedOnVolume = 0.3f;
  // Back from the background with music on.
  static constexpr float kForegroundMusicVolume = 0.1f;
  static constexpr float kForegroundEffectsVolume = 1.0f;
  // The host's unmute with music on.
  static constexpr float kUnmutedVolume = 0.5f;
  static constexpr double kFrameInterval = 1.0 / 60.0;
  static constexpr eng::Size kDesignSize{640, 1136};
  // Title of a view made by the game itself (only when the host made none).
  static constexpr const char* kViewTitle = "spinedemo";

  eng::GLContextAttributes glContextAttributes() const override;
  std::vector<std::string> imagesShownFirst() const override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // Any value other than 0 means on. Stored, then applied through the volumes alone.
  static void setMusicStatus(float on);
  static void setSoundStatus(float on);

  // The host asks to mute / unmute (its own audio focus).
  static void hostVolumeOff();
  static void hostVolumeOn();
};

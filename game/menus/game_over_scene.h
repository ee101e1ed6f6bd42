#pragma once
// The closing gallery after the tree: the three saved photos (tree full size, the dressed-up
// girl and the gift box smaller in front) over a snowy background, and a home button back to
// the main menu. Photos come from the writable directory as last saved, also in earlier runs;
// a photo never saved leaves its place empty.

#include <array>
#include <string>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "game/app/scene_skeleton.h"
#include "game/common/helper_class.h"

class Game_Over_Scean : public GameLayer {
 public:
  static constexpr Place kPlace = Place::Gallery;
  enum Photo { kTreePhoto, kDressupPhoto, kBoxPhoto, kPhotoCount };

  static constexpr float kHomeDelaySeconds = 0.5f;
  // The finale when the gallery opens.
  static constexpr const char* kFinaleSting = "gallery_sting.mp3";
  static constexpr const char* kCheer = "cheer.mp3";
  static constexpr float kCheerDelaySeconds = 0.5f;
  // Over the photos (z 0), under the home button and the snow (z 10).
  static constexpr int kConfettiZ = 9;

  static eng::Ref<eng::Scene> createScene();
  bool init() override;

  // For tests and tools: the nodes as built (null where an image or photo is missing).
  eng::Sprite* background() const { return background_.get(); }
  eng::ParticleSystem* snow() const { return snow_.get(); }
  eng::Sprite* photo(Photo p) const { return photos_[p].get(); }
  eng::Sprite* homeButton() const { return home_.get(); }
  helper_class* helper() const { return helper_.get(); }
  // The full path the gallery reads photo `p` from.
  static std::string photoPath(Photo p);

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onKeyReleased(eng::KeyCode key) override;

 private:
  void goHome();
  void celebrate();

  eng::Ref<helper_class> helper_;
  eng::Ref<eng::Sprite> background_;
  eng::Ref<eng::ParticleSystem> snow_;
  std::array<eng::Ref<eng::Sprite>, kPhotoCount> photos_;
  eng::Ref<eng::Sprite> home_;
};

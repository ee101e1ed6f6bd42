// The closing gallery with photo files written as the scenes write them, read back from the
// screen it draws.

#include "game/menus/game_over_scene.h"

#include <cstdlib>
#include <filesystem>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/transition_fade.h"
#include "game/activities/dressup/dressup.h"
#include "game/activities/photo/scene_photo.h"
#include "game/menus/main_menu.h"
#include "tests/common/activity_fixture.h"
#include "tests/support/pixels.h"

namespace {

using activity_test::ActivityTest;

using test_support::Rgba;
constexpr Rgba kTreeColour{0, 200, 0, 255}, kGirlColour{220, 0, 220, 255},
    kBoxColour{230, 120, 0, 255}, kNewBoxColour{0, 0, 230, 255};

// A 640 x 1136 photo, transparent except for a block of `colour` around the design point
// `at` (as the scenes' figures are).
void writePhoto(const std::string& file, Rgba colour, eng::Vec2 at, int half) {
  eng::Image image;
  image.width = 640;
  image.height = 1136;
  image.pixels.assign(static_cast<size_t>(640) * 1136 * 4, 0);
  for (int y = static_cast<int>(at.y) - half; y < static_cast<int>(at.y) + half; ++y)
    for (int x = static_cast<int>(at.x) - half; x < static_cast<int>(at.x) + half; ++x) {
      uint8_t* p = image.pixel(x, 1135 - y);
      p[0] = static_cast<uint8_t>(colour.r), p[1] = static_cast<uint8_t>(colour.g),
      p[2] = static_cast<uint8_t>(colour.b), p[3] = static_cast<uint8_t>(colour.a);
    }
  std::string error;
  ASSERT_TRUE(eng::savePngFile(photo::photoPath(file), image, &error)) << error;
}

Rgba screenAt(const eng::Image& screen, eng::Vec2 p) {
  return test_support::pixelAt(screen, static_cast<int>(p.x), static_cast<int>(p.y));
}

// Where a photo's centre (320, 568) and a point 100 units above it land in the gallery.
struct Place {
  eng::Vec2 centre;
  float scale;
};
constexpr Place kTree{{320, 568}, 1.0f}, kGirl{{147, 341}, 0.75f}, kBox{{487, 192}, 0.35f};
eng::Vec2 shown(const Place& place, eng::Vec2 inPhoto) {
  return {place.centre.x + (inPhoto.x - 320) * place.scale,
          place.centre.y + (inPhoto.y - 568) * place.scale};
}

// Figures drawn where they do not overlap in the gallery.
constexpr eng::Vec2 kTreeAt{320, 1000}, kGirlAt{320, 568}, kBoxAt{320, 568};

class GalleryTest : public ActivityTest {
 protected:
  Game_Over_Scean* build() {
    run(Game_Over_Scean::createScene());
    return layerOf<Game_Over_Scean>(running());
  }
  Rgba pixelAt(eng::Vec2 p) {
    view().drawFrame();
    return screenAt(view().readScreen(), p);
  }
  bool leaving() const { return dynamic_cast<eng::TransitionScene*>(running()) != nullptr; }
  eng::Vec2 home() const { return {64, 1075}; }
};

TEST_F(GalleryTest, ShowsTheLastSavedPhotosInTheirPlaces) {
  // Written before this run (as by an earlier one): the gallery reads them from the disk.
  writePhoto(photo::kTreeDecorationFile, kTreeColour, kTreeAt, 30);
  writePhoto(photo::kDressupFile, kGirlColour, kGirlAt, 30);
  writePhoto(photo::kBoxDecorationFile, kBoxColour, kBoxAt, 40);
  Game_Over_Scean* gallery = build();
  struct Case {
    Game_Over_Scean::Photo photo;
    Place place;
    eng::Vec2 figure;
    Rgba colour;
  } cases[] = {{Game_Over_Scean::kTreePhoto, kTree, kTreeAt, kTreeColour},
               {Game_Over_Scean::kDressupPhoto, kGirl, kGirlAt, kGirlColour},
               {Game_Over_Scean::kBoxPhoto, kBox, kBoxAt, kBoxColour}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.photo);
    eng::Sprite* s = gallery->photo(c.photo);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->position(), c.place.centre);
    EXPECT_FLOAT_EQ(s->scaleX(), c.place.scale);
    EXPECT_EQ(pixelAt(shown(c.place, c.figure)), c.colour);
  }
  // Around the figures the background shows through the transparent photos.
  const Rgba around = pixelAt({600, 700});
  EXPECT_EQ(around.a, 255);
  EXPECT_NE(around, kTreeColour);

  // A box photo saved again later in this run replaces the one shown before.
  writePhoto(photo::kBoxDecorationFile, kNewBoxColour, kBoxAt, 40);
  build();
  EXPECT_EQ(pixelAt(shown(kBox, kBoxAt)), kNewBoxColour);
}

TEST_F(GalleryTest, MissingPhotoLeavesItsPlaceEmpty) {
  writePhoto(photo::kTreeDecorationFile, kTreeColour, kTreeAt, 30);
  Game_Over_Scean* gallery = build();
  EXPECT_NE(gallery->photo(Game_Over_Scean::kTreePhoto), nullptr);
  EXPECT_EQ(gallery->photo(Game_Over_Scean::kDressupPhoto), nullptr);
  EXPECT_EQ(gallery->photo(Game_Over_Scean::kBoxPhoto), nullptr);
  const Rgba background = pixelAt(shown(kGirl, kGirlAt));
  EXPECT_EQ(background.a, 255) << "the background, nothing in its stead";
  EXPECT_NE(background, kGirlColour);
  EXPECT_EQ(pixelAt(shown(kTree, kTreeAt)), kTreeColour);
}

TEST_F(GalleryTest, HomeWorksAtOnceAndTheLastTapCounts) {
  writePhoto(photo::kDressupFile, kGirlColour, kGirlAt, 30);
  build();
  tap(shown(kGirl, kGirlAt));  // photos do nothing
  seconds(1.0);
  EXPECT_FALSE(leaving());
  EXPECT_EQ(started(helper_class::kTapSound), 0);

  build();
  tap(home());  // in the first frames: the background runs no start-up wait
  EXPECT_EQ(started(helper_class::kTapSound), 1);
  seconds(0.3);
  tap(home());
  seconds(0.4);  // 0.73 s after the first tap, 0.43 s after the second
  EXPECT_FALSE(leaving());
  seconds(0.15);
  EXPECT_TRUE(leaving());
  seconds(0.6);
  EXPECT_NE(layerOf<Main_Scrren>(running()), nullptr);
}

TEST_F(GalleryTest, BackKeyAndTheRatePopup) {
  build();
  isReviewRunning = true;
  tap(home());
  seconds(0.7);
  EXPECT_FALSE(leaving()) << "touches ignored under the popup";
  key(eng::KeyCode::kBack);
  frames(1);
  EXPECT_FALSE(leaving()) << "the back key only closes the popup";
  seconds(1.0);
  EXPECT_FALSE(isReviewRunning);

  key(eng::KeyCode::kBack);
  frames(1);
  EXPECT_TRUE(leaving());
  seconds(0.6);
  EXPECT_NE(layerOf<Main_Scrren>(running()), nullptr);
}

// The three photos as the scenes take them: the dress-up scene's own Take_Photo, and the
// shared capture of a layer holding tree and box art. GLIMMORA_GALLERY_OUTPUT=DIR keeps the
// screen as DIR/gallery.png for a look.
TEST_F(GalleryTest, ThreePhotosTakenByTheCaptureTogether) {
  Dress_Count = 4;
  Bag_Count = 2;
  Goggles_Count = 1;
  Shose_Count = 3;
  Hair_Count = 2;
  Lip_Count = 1;
  run(Dressup::createScene());
  seconds(2.1);
  layerOf<Dressup>(running())->Take_Photo();

  struct Art {
    const char* photo;
    std::vector<const char*> images;
  } arts[] = {
      {photo::kTreeDecorationFile, {"TD_Main_1_1.png", "TD_Main_3_1.png", "TD_Main_5_1.png"}},
      {photo::kBoxDecorationFile, {"BD_Main_2_1_1.png", "BD_Main_4_1.png"}}};
  for (const Art& art : arts) {
    eng::Ref<eng::Scene> scene = eng::Scene::create();
    eng::Ref<eng::Layer> layer = eng::Layer::create();
    scene->addChild(layer);
    for (const char* image : art.images) {
      eng::Ref<eng::Sprite> s = eng::Sprite::create(image);
      ASSERT_NE(s, nullptr) << image;
      s->setPosition(320, 568);
      layer->addChild(s);
    }
    run(scene);
    ASSERT_TRUE(photo::takeScenePhoto(layer.get(), art.photo, {}));
  }

  Game_Over_Scean* gallery = build();
  for (int p = 0; p < Game_Over_Scean::kPhotoCount; ++p) {
    eng::Sprite* s = gallery->photo(static_cast<Game_Over_Scean::Photo>(p));
    ASSERT_NE(s, nullptr) << p;
    EXPECT_EQ(s->contentSize(), (eng::Size{640, 1136})) << p;
  }
  // The dressed girl stands in front of the tree.
  const Rgba girl = pixelAt(shown(kGirl, {340, 618}));
  EXPECT_EQ(girl.a, 255);
  if (const char* dir = std::getenv("GLIMMORA_GALLERY_OUTPUT")) {
    view().drawFrame();
    EXPECT_TRUE(view().saveScreen(std::string(dir) + "/gallery.png"));
  }
  Dress_Count = Bag_Count = Goggles_Count = Shose_Count = Hair_Count = Lip_Count = 0;
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/particles/particle_snow.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_frame_cache.h"
#include "tests/widgets/widget_test_support.h"

namespace eng::test {
namespace {

// A particle file with the given entries (raw plist XML values, keyed by name).
std::string plistText(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Keys and values go in without escaping or checking. That lets a test plant a string or a
  // dictionary where the loader wants a number, but it also means that a value must bring its own
  // XML tags.
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : entries)
    out += "\t<key>" + key + "</key>\n\t" + value + "\n";
  return out + "</dict>\n</plist>\n";
}

// The stream's default format keeps six significant digits and drops a trailing ".0", so real(2)
// gives <real>2</real>. Values that need more digits than that would be rounded before the loader
// sees them.
std::string real(double v) {
  std::ostringstream s;
  s << "<real>" << v << "</real>";
  return s.str();
}
std::string integer(int v) {
  return "<integer>" + std::to_string(v) + "</integer>";
}

// The numbers that set an emitter's pace. With maxParticles 120 and lifespan 1.0 it emits 120 per
// second, so a duration of 0.25 s yields 30 particles.
struct Emitter {
  const char* name;
  int mode;  // 0 gravity, 1 radial
  int maxParticles;
  double lifespan;
  double duration;  // -1 endless
};

// One moment at which an emitter is inspected. The live count is a range because, once births and
// deaths balance, the count may differ by one from frame to frame; equal bounds ask for an exact
// count.
struct Checkpoint {
  double atSeconds;  // engine time since the emitter joined the scene
  int minLive, maxLive;
  long emitted;  // -1: not checked
  bool active;
};

struct CountCase {
  Emitter emitter;
  std::vector<Checkpoint> checkpoints;
};

class ParticlesTest : public WidgetTest {
 protected:
  // Writes keys for linear and for circular motion into every file, so a test switches modes by
  // changing e.mode alone. The file is named after e.name, so emitters written within one test
  // need different names to keep separate files.
  std::string writeEmitter(const Emitter& e,
                           std::vector<std::pair<std::string, std::string>> extra = {}) {
    std::vector<std::pair<std::string, std::string>> entries = {
        {"emitterType", integer(e.mode)},
        {"maxParticles", integer(e.maxParticles)},
        {"particleLifespan", real(e.lifespan)},
        {"duration", real(e.duration)},
        {"speed", real(40)},
        {"angleVariance", real(180)},
        {"maxRadius", real(30)},
        {"minRadius", real(5)},
        {"rotatePerSecond", real(90)},
        {"startParticleSize", real(12)},
        {"finishParticleSize", real(-1)},
    };
    // Extra entries are appended, not merged: a key that is already in the list above would appear
    // twice in the dictionary.
    entries.insert(entries.end(), extra.begin(), extra.end());
    return writeFile(std::string(e.name) + ".plist", plistText(entries));
  }
};

// Emission follows maxParticles / particleLifespan per second on the engine clock, is capped
// by maxParticles, and ends after `duration` unless that is -1.
TEST_F(ParticlesTest, EmittedCountsOverTime) {
  // Checkpoints must be in ascending time order, since the clock only runs forward. In
  // gravity_burst, 0.1 s gives 120 * 0.1 = 12 births; at 0.5 s emission has ended but the oldest
  // particle is only 0.5 s old, so all 30 live; by 1.5 s even those born at 0.25 s have passed
  // their 1 s. The emitted count is cumulative and stays at 30 after the last one dies.
  const CountCase cases[] = {
      // 1 particle per frame; lives of 1 s keep about 60 alive.
      {{"gravity_endless", 0, 60, 1.0, -1}, {{0.5, 30, 30, 30, true}, {3.0, 59, 60, -1, true}}},
      // 1 per frame, half-second lives: about 30 alive, for ever.
      {{"radial_endless", 1, 30, 0.5, -1}, {{0.25, 15, 15, 15, true}, {2.0, 29, 30, -1, true}}},
      // 120 per second for 0.25 s: a burst of exactly 30, gone 1 s later.
      {{"gravity_burst", 0, 120, 1.0, 0.25},
       {{0.1, 12, 12, 12, true}, {0.5, 30, 30, 30, false}, {1.5, 0, 0, 30, false}}},
      // 100 per second for 0.1 s: 10 particles of 0.4 s.
      {{"radial_burst", 1, 40, 0.4, 0.1}, {{0.2, 10, 10, 10, false}, {1.0, 0, 0, 10, false}}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.emitter.name);
    Director& d = Director::instance();
    Ref<ParticleSystem> emitter = ParticleSystem::create(writeEmitter(c.emitter));
    // An assertion rather than an expectation, because the lines below dereference the emitter.
    ASSERT_TRUE(emitter);
    EXPECT_EQ(emitter->duration(), static_cast<float>(c.emitter.duration));
    EXPECT_EQ(emitter->totalParticles(), c.emitter.maxParticles);
    emitter->setPosition(320, 568);
    // Taken just before the emitter joins the scene, since that is when its emission starts.
    const double start = d.time();
    scene->addChild(emitter);
    for (const Checkpoint& p : c.checkpoints) {
      // Runs up to an absolute time, not by a step: after the checkpoint at 0.5 s, the one at 3.0
      // s runs a further 2.5 s. Any small overshoot of one run is thus taken off the next instead
      // of adding up.
      d.runFor(start + p.atSeconds - d.time());
      EXPECT_GE(emitter->particleCount(), p.minLive) << "at " << p.atSeconds << " s";
      EXPECT_LE(emitter->particleCount(), p.maxLive) << "at " << p.atSeconds << " s";
      if (p.emitted >= 0) {
        EXPECT_EQ(emitter->emittedCount(), p.emitted) << "at " << p.atSeconds << " s";
      }
      EXPECT_EQ(emitter->isActive(), p.active) << "at " << p.atSeconds << " s";
    }
    emitter->removeFromParent();
  }
}

// Stopping ends births only, while resetting also discards the live particles and starts the
// emitted count from zero. The waits are chosen against the 1 s lifespan so that the two effects
// can be told apart.
TEST_F(ParticlesTest, StopLetsLiveParticlesFinishAndResetStartsTheBurstAgain) {
  Director& d = Director::instance();
  Ref<ParticleSystem> endless = ParticleSystem::create(writeEmitter({"endless", 0, 60, 1.0, -1}));
  ASSERT_TRUE(endless);
  scene->addChild(endless);
  d.runFor(0.5);
  ASSERT_EQ(endless->particleCount(), 30);
  endless->stopSystem();
  EXPECT_FALSE(endless->isActive());
  // The oldest particle is now 0.75 s old, still short of its 1 s, so any drop in the live count
  // would come from the stop.
  d.runFor(0.25);
  EXPECT_EQ(endless->emittedCount(), 30) << "nothing new after stop";
  EXPECT_EQ(endless->particleCount(), 30) << "live particles are not cut short";
  // Reaches 1.75 s; the last particle was born by 0.5 s and so is gone by about 1.5 s.
  d.runFor(1.0);
  EXPECT_EQ(endless->particleCount(), 0);

  // The burst helper's pattern: created, stopped at once, restarted later.
  Ref<ParticleSystem> burst = ParticleSystem::create(writeEmitter({"burst", 1, 120, 1.0, 0.25}));
  ASSERT_TRUE(burst);
  scene->addChild(burst);
  burst->stopSystem();
  d.runFor(0.5);
  EXPECT_EQ(burst->emittedCount(), 0);
  // The second round starts while the first round's 30 particles are only about half way through
  // their lives. Getting 30 again, not 60, for both counts shows that the reset clears the
  // particles and the counter.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    burst->resetSystem();
    EXPECT_TRUE(burst->isActive());
    d.runFor(0.5);
    EXPECT_EQ(burst->emittedCount(), 30);
    EXPECT_EQ(burst->particleCount(), 30);
    EXPECT_FALSE(burst->isActive());
  }
  // A restart in the middle of a burst starts it over: the live particles go.
  burst->resetSystem();
  d.runFor(0.1);
  // 120 per second for 0.1 s gives 12; had the previous round's particles survived the reset,
  // there would be 42.
  EXPECT_EQ(burst->particleCount(), 12);
}

// At 60 per second each quarter second in the scene adds 15. The emitted count carries on across
// both kinds of removal, 15, 30, 45, because leaving the scene does not reset the emitter.
TEST_F(ParticlesTest, EmitsOnlyWhileInTheRunningScene) {
  Director& d = Director::instance();
  Ref<ParticleSystem> emitter = ParticleSystem::create(writeEmitter({"e", 0, 60, 1.0, -1}));
  ASSERT_TRUE(emitter);
  d.runFor(0.5);
  EXPECT_EQ(emitter->emittedCount(), 0);
  scene->addChild(emitter);
  d.runFor(0.25);
  EXPECT_EQ(emitter->emittedCount(), 15);
  // Removal without cleanup keeps the update scheduled but paused, which is the state the next
  // addChild() has to resume from.
  emitter->removeFromParent(false);
  d.runFor(0.25);
  EXPECT_EQ(emitter->emittedCount(), 15);
  scene->addChild(emitter);  // its paused timer resumes
  d.runFor(0.25);
  EXPECT_EQ(emitter->emittedCount(), 30);
  emitter->removeFromParent(true);
  scene->addChild(emitter);  // after a cleanup the update is scheduled again on entry
  d.runFor(0.25);
  EXPECT_EQ(emitter->emittedCount(), 45);
}

TEST_F(ParticlesTest, MissingOrDamagedFilesGiveNoEmitterAndOneLogLine) {
  struct Bad {
    const char* what;
    std::string text;  // empty: the file does not exist
  };
  // The later cases are well-formed property lists with unusable values, so the loader has to
  // check types and ranges and not just rely on the parser. The truncated text is cut inside the
  // opening plist tag, before any entry.
  const Bad cases[] = {
      {"missing file", ""},
      {"not XML", "this is not a property list"},
      {"truncated", plistText({{"maxParticles", integer(10)}}).substr(0, 150)},
      {"an array, not a dictionary",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><real>1</real></array></plist>"},
      {"non-numeric maxParticles", plistText({{"maxParticles", "<string>lots</string>"}})},
      {"a dictionary where a number goes", plistText({{"speed", "<dict></dict>"}})},
      {"negative maxParticles", plistText({{"maxParticles", integer(-5)}})},
      {"unknown emitter type", plistText({{"emitterType", integer(7)}})},
      {"not a blend factor", plistText({{"blendFuncSource", integer(12345)}})},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file =
        c.text.empty() ? path("nowhere.plist") : writeFile("bad.plist", c.text);
    // Capturing starts after the file is written, so the one expected line comes from create().
    // The sink is taken off again at the end of each pass.
    std::vector<std::string>& log = captureLog();
    EXPECT_FALSE(ParticleSystem::create(file));
    EXPECT_EQ(log.size(), 1u);
    setLogSink(nullptr);
  }
}

// Every key lands in its field: a misspelt key would silently fall back to the default.
TEST_F(ParticlesTest, KeysAreReadUnknownKeysIgnoredMissingKeysNeutral) {
  // Every value differs from its own variance, so swapping such a pair fails the test. The key
  // spelling is uneven and must be matched exactly: the axis letters in "gravityx" are lower case,
  // and "radialAccelVariance" is shortened where "radialAcceleration" is not. The speed is given
  // as a string to show that numeric text is accepted, unlike "lots" in the test above.
  const std::string file =
      writeFile("all.plist", plistText({
                                 {"maxParticles", integer(50)},
                                 {"duration", real(2.5)},
                                 {"emitterType", integer(1)},
                                 {"particleLifespan", real(2)},
                                 {"particleLifespanVariance", real(0.5)},
                                 {"angle", real(90)},
                                 {"angleVariance", real(10)},
                                 {"speed", "<string>35</string>"},
                                 {"speedVariance", real(5)},
                                 {"sourcePositionVariancex", real(7)},
                                 {"sourcePositionVariancey", real(8)},
                                 {"gravityx", real(1)},
                                 {"gravityy", real(-2)},
                                 {"radialAcceleration", real(3)},
                                 {"radialAccelVariance", real(4)},
                                 {"tangentialAcceleration", real(5)},
                                 {"tangentialAccelVariance", real(6)},
                                 {"startParticleSize", real(20)},
                                 {"startParticleSizeVariance", real(2)},
                                 {"finishParticleSize", real(30)},
                                 {"finishParticleSizeVariance", real(3)},
                                 {"startColorRed", real(0.1)},
                                 {"startColorGreen", real(0.2)},
                                 {"startColorBlue", real(0.3)},
                                 {"startColorAlpha", real(0.4)},
                                 {"startColorVarianceAlpha", real(0.05)},
                                 {"finishColorRed", real(0.5)},
                                 {"finishColorAlpha", real(0)},
                                 {"finishColorVarianceBlue", real(0.25)},
                                 {"rotationStart", real(11)},
                                 {"rotationStartVariance", real(12)},
                                 {"rotationEnd", real(13)},
                                 {"rotationEndVariance", real(14)},
                                 {"maxRadius", real(100)},
                                 {"maxRadiusVariance", real(9)},
                                 {"minRadius", real(10)},
                                 {"rotatePerSecond", real(45)},
                                 {"rotatePerSecondVariance", real(15)},
                                 {"blendFuncSource", integer(770)},
                                 {"blendFuncDestination", integer(1)},
                                 {"someToolsOwnKey", "<string>ignored</string>"},
                                 {"textureImageData", "<string>H4sI</string>"},
                             }));
  const std::optional<ParticleConfig> c = loadParticleFile(file);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->maxParticles, 50);
  EXPECT_EQ(c->durationSeconds, 2.5f);
  EXPECT_EQ(c->mode, EmitterMode::kRadial);
  EXPECT_EQ(c->lifespan, 2.0f);
  EXPECT_EQ(c->lifespanVariance, 0.5f);
  // Derived, not read from a key: 50 particles / 2 s of life = 25 per second.
  EXPECT_EQ(c->emissionRate, 25.0f);
  EXPECT_EQ(c->angle, 90.0f);
  EXPECT_EQ(c->angleVariance, 10.0f);
  EXPECT_EQ(c->speed, 35.0f);
  EXPECT_EQ(c->speedVariance, 5.0f);
  EXPECT_EQ(c->sourcePositionVariance, Vec2(7, 8));
  EXPECT_EQ(c->gravity, Vec2(1, -2));
  EXPECT_EQ(c->radialAcceleration, 3.0f);
  EXPECT_EQ(c->radialAccelerationVariance, 4.0f);
  EXPECT_EQ(c->tangentialAcceleration, 5.0f);
  EXPECT_EQ(c->tangentialAccelerationVariance, 6.0f);
  EXPECT_EQ(c->startSize, 20.0f);
  EXPECT_EQ(c->startSizeVariance, 2.0f);
  EXPECT_EQ(c->finishSize, 30.0f);
  EXPECT_EQ(c->finishSizeVariance, 3.0f);
  // Compared exactly: the decimal text must parse to the same float as the literal here.
  EXPECT_EQ(c->startColor, (Color4F{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(c->startColorVariance, (Color4F{0, 0, 0, 0.05f}));
  // Green and blue are not in the file and come out as 1 each, not as the start colour's 0.2 and
  // 0.3. A missing channel has its own default.
  EXPECT_EQ(c->finishColor, (Color4F{0.5f, 1, 1, 0}));
  EXPECT_EQ(c->finishColorVariance, (Color4F{0, 0, 0.25f, 0}));
  EXPECT_EQ(c->rotationStart, 11.0f);
  EXPECT_EQ(c->rotationStartVariance, 12.0f);
  EXPECT_EQ(c->rotationEnd, 13.0f);
  EXPECT_EQ(c->rotationEndVariance, 14.0f);
  EXPECT_EQ(c->maxRadius, 100.0f);
  EXPECT_EQ(c->maxRadiusVariance, 9.0f);
  EXPECT_EQ(c->minRadius, 10.0f);
  EXPECT_EQ(c->rotatePerSecond, 45.0f);
  EXPECT_EQ(c->rotatePerSecondVariance, 15.0f);
  // blend keeps the pair as the file gives it; drawBlend() is where it is adapted to premultiplied
  // colours.
  EXPECT_EQ(c->blend, (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
  EXPECT_EQ(c->drawBlend(), BlendFunc::additive()) << "premultiplied form of additive";

  // With a single key present, everything checked below is a default or is derived from one.
  const std::optional<ParticleConfig> bare =
      loadParticleFile(writeFile("bare.plist", plistText({{"maxParticles", integer(5)}})));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->durationSeconds, kDurationInfinite);
  EXPECT_EQ(bare->mode, EmitterMode::kGravity);
  // The division by a zero lifespan has to be avoided, so the rate is 0 and not infinite.
  EXPECT_EQ(bare->emissionRate, 0.0f) << "no lifespan: nothing to pace the emission by";
  EXPECT_EQ(bare->finishSize, kSizeSameAsStart);
  EXPECT_EQ(bare->finishColor, bare->startColor);
  EXPECT_EQ(bare->blend, BlendFunc::alphaPremultiplied());
}

// With a palette every particle is one of its colours from birth to death, whatever the
// start and finish colours' red, green and blue say; a bad palette is a damaged file.
TEST_F(ParticlesTest, APaletteGivesEachParticleOneOfItsColours) {
  writeSolidPng("square.png", 8, 8, {255, 255, 255, 255});
  const Emitter e{"palette", 0, 40, 2.0, -1};
  const std::string file = writeEmitter(
      e, {{"textureFileName", "<string>" + path("square.png") + "</string>"},
          {"sourcePositionVariancex", real(200)},
          {"sourcePositionVariancey", real(200)},
          {"startColorRed", real(0.5)},
          {"startColorGreen", real(0.5)},
          {"startColorBlue", real(0.5)},
          {"startColorVarianceRed", real(0.5)},
          {"finishColorRed", real(0.3)},
          {"finishColorGreen", real(0.9)},
          {"startColorPalette", "<array><string>#FF0000</string><string>0000FF</string></array>"}});
  std::string error;
  const std::optional<ParticleConfig> c = loadParticleFile(file, &error);
  ASSERT_TRUE(c) << error;
  ASSERT_EQ(c->startColorPalette.size(), 2u);
  EXPECT_EQ(c->startColorPalette[0], (Color4F{1, 0, 0, 1}));
  EXPECT_EQ(c->startColorPalette[1], (Color4F{0, 0, 1, 1}));

  Ref<ParticleSystem> emitter = ParticleSystem::create(file);
  ASSERT_TRUE(emitter);
  emitter->setPosition(320, 568);
  scene->addChild(emitter);
  Director::instance().runFor(1.5);
  ASSERT_GT(emitter->particleCount(), 20);
  const Image screen = drawAndRead();
  // Over the black screen a particle's pixels are pure red or pure blue (edges darker); only
  // where two particles of different colours overlap by part of a pixel do the two mix.
  int red = 0, blue = 0, other = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const uint8_t* p = screen.pixel(x, y);
      if (p[0] < 8 && p[1] < 8 && p[2] < 8)
        continue;  // the cleared background
      if (p[1] < 8 && p[2] < 8)
        ++red;
      else if (p[0] < 8 && p[1] < 8)
        ++blue;
      else
        ++other;
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
  EXPECT_LT(other, (red + blue) / 20) << "colours outside the palette";

  for (const char* bad :
       {"<string>#FF0000</string>", "<array><string>#F00</string></array>",
        "<array><string>#GG0000</string></array>", "<array><real>1</real></array>"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(loadParticleFile(writeFile("bad.plist", plistText({{"startColorPalette", bad}}))));
  }
}

TEST_F(ParticlesTest, AllParticlesOfOneEmitterDrawWithOneCall) {
  writeSolidPng("dot.png", 8, 8, {255, 255, 255, 255});
  Director& d = Director::instance();
  // Two emitters whose blending differs cannot share a batch: one call each.
  Ref<ParticleSystem> a = ParticleSystem::create(
      writeEmitter({"a", 0, 60, 1.0, -1}, {{"textureFileName", "<string>dot.png</string>"}}));
  Ref<ParticleSystem> b = ParticleSystem::create(
      writeEmitter({"b", 1, 60, 1.0, -1},
                   {{"blendFuncSource", integer(770)}, {"blendFuncDestination", integer(1)}}));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->texture()) << "texture found next to the particle file";
  a->setPosition(200, 500);
  b->setPosition(440, 500);
  scene->addChild(a);
  scene->addChild(b);
  d.runFor(0.5);
  ASSERT_EQ(a->particleCount() + b->particleCount(), 60);
  view().renderer().invalidateScreen();  // a whole frame, not the boxes that changed
  drawAndRead();
  const FrameStats& stats = view().renderer().lastFrameStats();
  EXPECT_EQ(stats.quadCommands, 2);
  EXPECT_EQ(stats.quads, 60);
  EXPECT_EQ(stats.drawCalls, 2);
}

// Free particles stay where they were born in the world when the emitter moves (the shower
// follows the finger and leaves its water behind); grouped ones move with the emitter.
TEST_F(ParticlesTest, PositionTypeDecidesWhetherParticlesFollowTheEmitter) {
  writeSolidPng("white.png", 4, 4, {255, 255, 255, 255});
  struct Case {
    ParticleSystem::PositionType type;
    bool litAtBirthPlace, litAtNewPlace;
  };
  const Case cases[] = {{ParticleSystem::PositionType::kFree, true, false},
                        {ParticleSystem::PositionType::kGrouped, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == ParticleSystem::PositionType::kFree ? "free" : "grouped");
    // Still particles of 20 units, alive for 5 s.
    Ref<ParticleSystem> e = ParticleSystem::create(
        writeFile("still.plist", plistText({{"maxParticles", integer(10)},
                                            {"particleLifespan", real(5)},
                                            {"duration", real(0.5)},
                                            {"startParticleSize", real(20)},
                                            {"textureFileName", "<string>white.png</string>"}})));
    ASSERT_TRUE(e);
    e->setPositionType(c.type);
    e->setPosition(100, 100);
    scene->addChild(e);
    // The rate is 10 / 5 = 2 per second, so the 0.5 s duration yields about one particle. Running
    // to 0.6 s ends the emission before the move below; a birth after the move would light the new
    // place in the free case too. The 5 s life keeps the particle visible for the drawing.
    Director::instance().runFor(0.6);
    e->setPosition(400, 700);
    const Image screen = drawAndRead();
    EXPECT_EQ(isLit(pixelAt(screen, 100, 100)), c.litAtBirthPlace) << pixelAt(screen, 100, 100);
    EXPECT_EQ(isLit(pixelAt(screen, 400, 700)), c.litAtNewPlace) << pixelAt(screen, 400, 700);
    // Otherwise this case's particle could still light the pixels that the next case expects to be
    // dark.
    e->removeFromParent();
  }
}

TEST_F(ParticlesTest, SnowFallsFromTheTopAcrossTheWholeWidth) {
  Ref<ParticleSnow> snow = ParticleSnow::create();
  ASSERT_TRUE(snow);
  snow->setSpeed(50);
  snow->setPosition(320, 1200);
  // Births are spread 320 to either side of the emitter's x of 320, that is from 0 to 640.
  EXPECT_EQ(snow->config().sourcePositionVariance.x, 320.0f);
  EXPECT_EQ(snow->speed(), 50.0f);
  EXPECT_EQ(snow->duration(), kDurationInfinite);
  scene->addChild(snow, 10);
  // Long enough for flakes to reach the bottom band: by the set speed alone, 50 units a second for
  // 20 s is 1000 units, from y 1200 down to about 200. A much shorter run would leave the area
  // below 400 empty.
  Director::instance().runFor(20);
  EXPECT_GT(snow->particleCount(), 100);
  const Image screen = drawAndRead();
  keepScreenshot("snow");
  // Flakes in every quarter of the width, from the top down to the bottom band.
  for (int quarter = 0; quarter < 4; ++quarter) {
    SCOPED_TRACE(quarter);
    const int x0 = quarter * kViewWidth / 4, x1 = x0 + kViewWidth / 4;
    // y counts upwards from the bottom of the view, so this is the top band and the next check the
    // bottom one.
    EXPECT_GT(countPixels(screen, x0, 800, x1, kViewHeight, isLit), 0);
    EXPECT_GT(countPixels(screen, x0, 0, x1, 400, isLit), 0);
  }
  EXPECT_EQ(view().renderer().lastFrameStats().quadCommands, 1);
}

// The game's own particle files (written by the asset build) load with their textures, emit
// and draw as one batch each.
TEST_F(ParticlesTest, TheGamesParticleFilesLoadEmitAndDraw) {
  const std::filesystem::path resources = std::filesystem::path(GLIMMORA_BINARY_DIR) / "resources";
  std::vector<std::filesystem::path> files;
  // directory_iterator throws on a missing directory, so without this check a build that has no
  // assets would fail instead of being skipped below.
  if (std::filesystem::is_directory(resources)) {
    for (const auto& entry : std::filesystem::directory_iterator(resources)) {
      // The level table and the atlas index are the only other property lists there.
      if (entry.path().extension() == ".plist" && entry.path().filename() != "LevelInfo.plist" &&
          entry.path().filename() != SpriteFrameCache::kIndexFile) {
        files.push_back(entry.path());
      }
    }
  }
  if (files.empty())
    GTEST_SKIP() << "no particle files in " << resources << " (assets not built)";
  // The iteration order of a directory is unspecified; sorting makes the files run in the same
  // order each time.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::vector<std::string>& log = captureLog();
    Ref<ParticleSystem> e = ParticleSystem::create(file.string());
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->texture()) << "texture beside the file";
    // log.front() is evaluated only when the check fails, which is when the log has at least one
    // line.
    EXPECT_TRUE(log.empty()) << log.front();
    setLogSink(nullptr);
    e->setPosition(320, 568);
    scene->addChild(e);
    // Short on purpose of the count below: a file must produce its first particle within 0.1 s to
    // pass.
    Director::instance().runFor(0.1);
    EXPECT_GT(e->particleCount(), 0);
    drawAndRead();
    keepScreenshot("particles_" + file.stem().string());
    // Holds only while this emitter is the one thing drawn, hence the removal at the end of each
    // pass.
    EXPECT_EQ(view().renderer().lastFrameStats().quadCommands, 1);
    e->removeFromParent();
  }
}

}  // namespace
}  // namespace eng::test

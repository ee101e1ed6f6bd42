#include "game/common/sprite_with_hue.h"

#include <cmath>
#include <string>

#include "engine/render/program.h"

namespace {

constexpr const char* kHueProgramKey = "hue_program";

const char* const kColorRotationShader = R"(#version 100
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_hue;
uniform float u_alpha;
void main() {
  vec4 c = texture2D(u_texture, v_texCoord);
  gl_FragColor = vec4(u_hue * c.rgb, c.a * u_alpha);
}
)";

}  // namespace

const char* colorRotationShaderBody() {
  return kColorRotationShader;
}

// --- SpriteWithHue ---

eng::Ref<SpriteWithHue> SpriteWithHue::create(const std::string& fileName) {
  eng::Ref<SpriteWithHue> sprite = eng::make<SpriteWithHue>();
  return sprite->initWithFile(fileName) ? sprite : nullptr;
}

SpriteWithHue::~SpriteWithHue() = default;

bool SpriteWithHue::initWithTexture(eng::Texture2D* texture) {
  if (!texture)
    return false;
  const eng::Size size = texture->contentSize();
  return initWithTexture(texture, eng::Rect(0, 0, size.width, size.height));
}

bool SpriteWithHue::initWithTexture(eng::Texture2D* texture, const eng::Rect& rect) {
  return initWithTexture(texture, rect, false);
}

bool SpriteWithHue::initWithTexture(eng::Texture2D* texture, const eng::Rect& rect, bool rotated) {
  const bool ok = Sprite::initWithTexture(texture, rect, rotated);
  if (ok) {
    // The reset comes first because initShader ends in updateColor, which builds the matrix from
    // hue_. A hue set before initialisation is therefore lost.
    setupDefaultSettings();
    initShader();
  }
  return ok;
}

bool SpriteWithHue::initWithSpriteFrame(eng::SpriteFrame* frame) {
  // Lands in this class's initWithTexture (the shader), then keeps the frame's offset,
  // original size and rotation.
  return Sprite::initWithSpriteFrame(frame);
}

void SpriteWithHue::setupDefaultSettings() {
  hue_ = 0;
}

void SpriteWithHue::initShader() {
  eng::ProgramCache& cache = eng::ProgramCache::instance();
  eng::GLProgram* program = cache.program(kHueProgramKey);
  if (!program) {
    eng::Ref<eng::GLProgram> built =
        eng::GLProgram::create(eng::positionTextureColorNoMvpVertexShader(), shaderBody());
    cache.addProgram(built.get(), kHueProgramKey);
    program = built.get();
  }
  // Compile errors were logged; without a program the sprite draws with the standard one.
  if (!program)
    return;
  setProgramState(eng::ProgramState::create(program));
  updateColor();
}

void SpriteWithHue::setHue(float angle) {
  hue_ = angle;
  updateColorMatrix();
}

float SpriteWithHue::getAlpha() const {
  return static_cast<float>(displayedOpacity()) / 255.0f;
}

void SpriteWithHue::updateAlpha() {
  if (eng::ProgramState* state = programState())
    state->setUniformFloat("u_alpha", getAlpha());
}

void SpriteWithHue::updateColorMatrix() {
  const float alpha = getAlpha();
  if (matrixKnown_ && matrixHue_ == hue_ && matrixAlpha_ == alpha)
    return;
  hueMatrix(mat_, hue_);
  premultiplyAlpha(mat_, alpha);
  // A value, not a callback: sprites at the same hue and opacity then batch.
  eng::ProgramState* state = programState();
  // Nothing was uploaded, so the remembered hue and alpha stay as they were and are not taken for
  // the state's current values.
  if (!state)
    return;
  state->setUniformMat3("u_hue", &mat_[0][0]);
  matrixKnown_ = true;
  matrixHue_ = hue_;
  matrixAlpha_ = alpha;
}

void SpriteWithHue::updateColor() {
  Sprite::updateColor();
  updateColorMatrix();
  updateAlpha();
}

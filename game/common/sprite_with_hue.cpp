#include "game/common/sprite_with_hue.h"

#include <cmath>
#include <string>

#include "engine/render/program.h"

namespace {

constexpr const char* kHueProgramKey = "hue_program";

// Single-precision constants of the rotation that turns the grey diagonal onto the z axis.
constexpr float kInvSqrt2 = 0.70710677f;        // 1 / sqrt(2)
constexpr float kInvSqrt3 = 0.57735026f;        // 1 / sqrt(3)
constexpr float kSqrt2OverSqrt3 = 0.81649661f;  // sqrt(2) / sqrt(3)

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

void xRotateMat(float m[3][3], float rs, float rc) {
  m[0][0] = 1;
  m[0][1] = 0;
  m[0][2] = 0;
  m[1][0] = 0;
  m[1][1] = rc;
  m[1][2] = rs;
  m[2][0] = 0;
  m[2][1] = -rs;
  m[2][2] = rc;
}

void yRotateMat(float m[3][3], float rs, float rc) {
  m[0][0] = rc;
  m[0][1] = 0;
  m[0][2] = -rs;
  m[1][0] = 0;
  m[1][1] = 1;
  m[1][2] = 0;
  m[2][0] = rs;
  m[2][1] = 0;
  m[2][2] = rc;
}

void zRotateMat(float m[3][3], float rs, float rc) {
  m[0][0] = rc;
  m[0][1] = rs;
  m[0][2] = 0;
  m[1][0] = -rs;
  m[1][1] = rc;
  m[1][2] = 0;
  m[2][0] = 0;
  m[2][1] = 0;
  m[2][2] = 1;
}

void matrixMult(float a[3][3], float b[3][3], float c[3][3]) {
  // All products first: c may alias a or b.
  float t[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      t[i][j] = b[i][0] * a[0][j] + b[i][1] * a[1][j] + b[i][2] * a[2][j];
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      c[i][j] = t[i][j];
  }
}

void premultiplyAlpha(float m[3][3], float alpha) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      m[i][j] *= alpha;
  }
}

void hueMatrix(float m[3][3], float angle) {
  float t[3][3];
  xRotateMat(m, kInvSqrt2, kInvSqrt2);
  yRotateMat(t, -kInvSqrt3, kSqrt2OverSqrt3);
  matrixMult(t, m, m);
  const double h = angle;
  zRotateMat(t, static_cast<float>(std::sin(h)), static_cast<float>(std::cos(h)));
  matrixMult(t, m, m);
  yRotateMat(t, kInvSqrt3, kSqrt2OverSqrt3);
  matrixMult(t, m, m);
  xRotateMat(t, -kInvSqrt2, kInvSqrt2);
  matrixMult(t, m, m);
}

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

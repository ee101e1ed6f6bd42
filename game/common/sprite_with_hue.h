#pragma once
// A sprite whose colours are rotated about the grey axis of RGB space by an angle (radians),
// so one item image can be shown in any colour. The rotation runs in a fragment shader shared
// by every instance (cached as "hue_program"); each sprite keeps its own program state with its
// 3 x 3 colour matrix "u_hue" (already multiplied by the sprite's alpha) and "u_alpha" as
// values, so consecutive sprites at the same hue and opacity share a batch.

#include <string>

#include "engine/render/program.h"
#include "engine/render/sprite.h"
#include "game/common/hue_matrix.h"

// The fragment shader source (GLSL ES 1.00).
const char* colorRotationShaderBody();

class SpriteWithHue : public eng::Sprite {
 public:
  // Null when the image cannot be loaded.
  static eng::Ref<SpriteWithHue> create(const std::string& fileName);

  ~SpriteWithHue() override;

  bool initWithTexture(eng::Texture2D* texture) override;
  bool initWithTexture(eng::Texture2D* texture, const eng::Rect& rect) override;
  bool initWithTexture(eng::Texture2D* texture, const eng::Rect& rect, bool rotated) override;
  bool initWithSpriteFrame(eng::SpriteFrame* frame) override;

  float getHue() const { return hue_; }
  void setHue(float angle);
  // Displayed opacity / 255.
  float getAlpha() const;
  void updateAlpha();
  void updateColorMatrix();
  // The colour matrix as last computed (row-major).
  const float (&colorMatrix() const)[3][3] { return mat_; }

 protected:
  void setupDefaultSettings();
  void initShader();
  const char* shaderBody() const { return colorRotationShaderBody(); }
  void updateColor() override;

 private:
  float hue_ = 0;
  float mat_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The angle and alpha mat_ was computed for: it is computed again only when one changes.
  bool matrixKnown_ = false;
  float matrixHue_ = 0, matrixAlpha_ = 0;
};

#include "game/common/hue_matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// Single-precision constants of the rotation that turns the grey diagonal onto the z axis.
constexpr float kInvSqrt2 = 0.70710677f;        // 1 / sqrt(2)
constexpr float kInvSqrt3 = 0.57735026f;        // 1 / sqrt(3)
constexpr float kSqrt2OverSqrt3 = 0.81649661f;  // sqrt(2) / sqrt(3)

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

void applyHueMatrix(const float m[3][3], const float rgb[3], float out[3]) {
  for (int j = 0; j < 3; ++j) {
    const float v = rgb[0] * m[0][j] + rgb[1] * m[1][j] + rgb[2] * m[2][j];
    out[j] = std::clamp(v, 0.0f, 1.0f);
  }
}

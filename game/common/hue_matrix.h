#pragma once
// The hue rotation of the hue-shifting sprite as plain maths: the 3 x 3 colour matrix the
// sprite hands its shader, and what the shader does with a colour. Free of GL and engine state,
// so the art generator draws the colour slider's track with the very same rotation.

// 3 x 3 matrices, row-major (row index first). rs, rc: sine and cosine of the rotation.
void xRotateMat(float m[3][3], float rs, float rc);
void yRotateMat(float m[3][3], float rs, float rc);
void zRotateMat(float m[3][3], float rs, float rc);
// c = b x a; c may be the same array as a or b.
void matrixMult(float a[3][3], float b[3][3], float c[3][3]);
void premultiplyAlpha(float m[3][3], float alpha);
// The hue rotation by `angle` radians, written over m.
void hueMatrix(float m[3][3], float angle);
// The colour the shader draws for `rgb` (0..1 each): the matrix goes up row-major without
// transposing, so the shader's "u_hue * rgb" is rgb times m. Each channel clamped to 0..1, as
// the framebuffer stores it.
void applyHueMatrix(const float m[3][3], const float rgb[3], float out[3]);

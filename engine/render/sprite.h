#pragma once
// Sprites: a rectangle of a texture drawn as one quad.
//
// The anchor defaults to the middle (0.5, 0.5). The quad's vertex colour is the displayed
// colour times the displayed opacity, premultiplied like the textures, so opacity and tint
// work with the default blend ONE / ONE_MINUS_SRC_ALPHA.
//
// An image named by file is drawn from its atlas page when the atlas index holds it
// (sprite_frame_cache.h): the sprite keeps the image's size and draws only the packed
// rectangle, where it sat in the image.

#include <string>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace eng {

class Sprite : public Node {
 public:
  // Null (and one log line from the texture cache) when the file is missing or unreadable.
  static Ref<Sprite> create(const std::string& fileName);
  static Ref<Sprite> create(const std::string& fileName, const Rect& rect);
  static Ref<Sprite> createWithTexture(Texture2D* texture);
  static Ref<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  static Ref<Sprite> createWithSpriteFrame(SpriteFrame* frame);
  // A sprite without a texture (draws nothing until it gets one).
  static Ref<Sprite> create();

  Sprite();

  // Initialisers; each returns false when the sprite cannot be made. The file forms take the
  // image's atlas frame when there is one (landing in initWithSpriteFrame), else load through
  // the texture cache and land in initWithTexture. The rectangle of the second form is in
  // pixels of the image.
  virtual bool initWithFile(const std::string& fileName);
  virtual bool initWithFile(const std::string& fileName, const Rect& rect);
  // Whole texture.
  virtual bool initWithTexture(Texture2D* texture);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
  // The base initialisation every other form ends in.
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
  virtual bool initWithSpriteFrame(SpriteFrame* frame);

  // --- texture ---
  Texture2D* texture() const { return texture_.get(); }
  // Shows the file's image (whole image, content size follows) and keeps everything else:
  // position, anchor, scale, opacity, colour, flips, blend and program state. When the file
  // is missing nothing changes and false is returned.
  bool setTexture(const std::string& fileName);
  // Swaps the texture; null keeps the old rectangle and draws nothing.
  virtual void setTexture(Texture2D* texture);
  // Texture pixels, origin top-left. The content size becomes the rectangle's size.
  void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
  void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
  // For a trimmed frame, the packed rectangle on its page.
  const Rect& textureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }
  void setSpriteFrame(SpriteFrame* frame);
  SpriteFrame* spriteFrame() const { return frame_.get(); }
  // The image shown: the frame's image name, else the texture's file name (empty for none).
  const std::string& imageName() const;
  // Every texel drawn is opaque, though the texture as a whole may not be (an atlas frame of
  // opaque art): the renderer may then draw it without blending.
  bool isOpaqueArt() const { return opaqueArt_; }

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) {
    blend_ = blend;
    clipCache_.invalidate();  // whether a transparent quad draws depends on it
  }
  // Null: the standard program, no uniforms (such sprites batch with each other).
  ProgramState* programState() const { return programState_.get(); }
  void setProgramState(Ref<ProgramState> state) {
    programState_ = std::move(state);
    clipCache_.invalidate();  // drawn with a state, the sprite takes the long way
  }

  // The quad in content space (positions in design units, colours premultiplied).
  const Quad& quad() const { return quad_; }
  // What draw() submits: the quad cut down to the texture's visible texels (plus one texel of
  // margin for filtering), so transparent borders cost no fill.
  const Quad& drawnQuad() const { return drawn_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 protected:
  // Recomputes the vertex colours from the displayed colour and opacity.
  void updateColor() override;

 private:
  // The whole submission, when the kept quad does not hold.
  [[gnu::noinline]] void submit(Renderer& renderer, const AffineTransform& nodeToWorld);
  // With a program state or a draw-list observer: neither inline nor kept.
  [[gnu::noinline]] void submitTheLongWay(Renderer& renderer, const AffineTransform& nodeToWorld);
  void updateTexCoords();
  void updatePositions();
  void updateDrawnQuad();
  void showFrame(SpriteFrame* frame);

  Ref<Texture2D> texture_;
  Ref<SpriteFrame> frame_;
  Rect rect_;
  bool rectRotated_ = false;
  bool flipX_ = false, flipY_ = false;
  BlendFunc blend_;
  Ref<ProgramState> programState_;
  Quad quad_;
  Quad drawn_;
  // drawn_ in clip space as last submitted (invalidated with drawn_).
  Renderer::ClipQuadCache clipCache_;
  bool drawsNothing_ = false;  // the rectangle holds no visible texel
  // A trimmed frame: its rectangle sits at offset_ (pixels from the image's top-left) in the
  // content, and its texels are already cut to the visible ones.
  bool trimmed_ = false;
  bool opaqueArt_ = false;
  Vec2 offset_;
};

}  // namespace eng

#include "engine/render/sprite.h"

#include <algorithm>
#include <utility>

#include "engine/render/sprite_frame_cache.h"

namespace eng {

Ref<Sprite> Sprite::create() {
  return make<Sprite>();
}

Ref<Sprite> Sprite::create(const std::string& fileName) {
  Ref<Sprite> s = make<Sprite>();
  // On failure the half-initialised sprite is released with s and the caller gets null.
  return s->initWithFile(fileName) ? s : nullptr;
}

Ref<Sprite> Sprite::create(const std::string& fileName, const Rect& rect) {
  Ref<Sprite> s = make<Sprite>();
  return s->initWithFile(fileName, rect) ? s : nullptr;
}

Ref<Sprite> Sprite::createWithTexture(Texture2D* texture) {
  Ref<Sprite> s = make<Sprite>();
  return s->initWithTexture(texture) ? s : nullptr;
}

Ref<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  Ref<Sprite> s = make<Sprite>();
  return s->initWithTexture(texture, rect, rotated) ? s : nullptr;
}

Ref<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  Ref<Sprite> s = make<Sprite>();
  return s->initWithSpriteFrame(frame) ? s : nullptr;
}

Sprite::Sprite() {
  setAnchorPoint({0.5f, 0.5f});
  updateColor();
}

bool Sprite::initWithFile(const std::string& fileName) {
  // A cached frame wins over a file of the same name, so the texture cache is asked only when no
  // frame matches.
  if (Ref<SpriteFrame> frame = SpriteFrameCache::instance().frameFor(fileName))
    return initWithSpriteFrame(frame.get());
  Texture2D* texture = TextureCache::instance().addImage(fileName);
  return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
  // With a frame, the rectangle goes through subFrame instead of being applied to the whole
  // texture. The temporary result lives until the call ends, by which time frame_ holds it.
  if (Ref<SpriteFrame> frame = SpriteFrameCache::instance().frameFor(fileName))
    return initWithSpriteFrame(frame->subFrame(rect).get());
  Texture2D* texture = TextureCache::instance().addImage(fileName);
  return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (!texture)
    return false;
  const Size size = texture->contentSize();
  return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
  return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!texture)
    return false;
  texture_ = Ref<Texture2D>(texture);
  frame_ = nullptr;
  blend_ = BlendFunc::alphaPremultiplied();
  flipX_ = flipY_ = false;
  setTextureRect(rect, rotated, rect.size);
  updateColor();
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !initWithTexture(frame->texture(), frame->rect(), frame->isRotated()))
    return false;
  // initWithTexture has just filed the frame as a plain untrimmed rectangle and cleared frame_;
  // showFrame puts the trim offset, original size and opacity flag in place.
  showFrame(frame);
  return true;
}

const std::string& Sprite::imageName() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  if (frame_ && !frame_->name().empty())
    return frame_->name();
  return texture_ ? texture_->fileName() : kNone;
}

bool Sprite::setTexture(const std::string& fileName) {
  if (Ref<SpriteFrame> frame = SpriteFrameCache::instance().frameFor(fileName)) {
    showFrame(frame.get());
    return true;
  }
  Texture2D* texture = TextureCache::instance().addImage(fileName);
  if (!texture)
    return false;
  setTexture(texture);
  const Size size = texture->contentSize();
  frame_ = nullptr;
  setTextureRect(Rect(0, 0, size.width, size.height));
  return true;
}

void Sprite::setTexture(Texture2D* texture) {
  clipCache_.invalidate();
  texture_ = Ref<Texture2D>(texture);
  updateTexCoords();
}

// untrimmedSize sets only the content size; the quad itself takes its size from rect and starts at
// the content origin. The opaque flag is dropped because only a frame supplies it.
void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
  rect_ = rect;
  rectRotated_ = rotated;
  trimmed_ = opaqueArt_ = false;
  offset_ = {0, 0};
  setContentSize(untrimmedSize);
  updatePositions();
  updateTexCoords();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (frame)
    showFrame(frame);
}

void Sprite::showFrame(SpriteFrame* frame) {
  Ref<SpriteFrame> keep(frame);  // may be the frame shown now
  frame_ = std::move(keep);
  texture_ = Ref<Texture2D>(frame_->texture());
  rect_ = frame->rect();
  rectRotated_ = frame->isRotated();
  trimmed_ = frame->isTrimmed();
  opaqueArt_ = frame->isOpaque();
  offset_ = trimmed_ ? frame->offset() : Vec2{0, 0};
  setContentSize(trimmed_ ? frame->originalSize() : frame->rect().size);
  updatePositions();
  updateTexCoords();
}

void Sprite::setFlippedX(bool flipped) {
  if (flipX_ == flipped)
    return;
  flipX_ = flipped;
  updatePositions();
  updateTexCoords();
}

void Sprite::setFlippedY(bool flipped) {
  if (flipY_ == flipped)
    return;
  flipY_ = flipped;
  updatePositions();
  updateTexCoords();
}

// Example: a 60x40 rectangle trimmed from a 100x80 image at offset (10, 5) gets left 10 and bottom
// 80 - 5 - 40 = 35. Flipped in x its left is 100 - 10 - 60 = 30; flipped in y its bottom is 5.
void Sprite::updatePositions() {
  const float w = rect_.size.width, h = rect_.size.height;
  float left = 0, bottom = 0;
  if (trimmed_) {
    // Content space has y up; the offset counts from the image's top-left. Flips mirror the
    // rectangle inside the whole image, as they mirror the image.
    const Size content = contentSize();
    left = flipX_ ? content.width - offset_.x - w : offset_.x;
    bottom = flipY_ ? offset_.y : content.height - offset_.y - h;
  }
  // The corners keep their geometric places even when flipped, as addRectQuad requires; the
  // mirroring of the picture itself is done in the texture coordinates.
  quad_.bl.x = left;
  quad_.bl.y = bottom;
  quad_.br.x = left + w;
  quad_.br.y = bottom;
  quad_.tl.x = left;
  quad_.tl.y = bottom + h;
  quad_.tr.x = left + w;
  quad_.tr.y = bottom + h;
  updateDrawnQuad();
}

void Sprite::updateTexCoords() {
  if (!texture_)
    return;
  const float tw = static_cast<float>(texture_->pixelsWide());
  const float th = static_cast<float>(texture_->pixelsHigh());
  // The region in the texture: a rotated frame is stored turned 90 degrees clockwise.
  const float rw = rectRotated_ ? rect_.size.height : rect_.size.width;
  const float rh = rectRotated_ ? rect_.size.width : rect_.size.height;
  const float left = rect_.origin.x / tw, right = (rect_.origin.x + rw) / tw;
  const float top = rect_.origin.y / th, bottom = (rect_.origin.y + rh) / th;
  struct Uv {
    float u, v;
  };
  // Corners of the shown image: top-left, top-right, bottom-left, bottom-right.
  Uv tl{left, top}, tr{right, top}, bl{left, bottom}, br{right, bottom};
  // After a clockwise quarter turn the image's top-left corner lies at the region's top-right, and
  // the other corners follow round.
  if (rectRotated_) {
    tl = {right, top};
    tr = {right, bottom};
    bl = {left, top};
    br = {left, bottom};
  }
  // Flips come after the rotation is resolved, so they swap corners of the image as shown; swapped
  // earlier, a rotated frame would mirror along the wrong axis.
  if (flipX_) {
    std::swap(tl, tr);
    std::swap(bl, br);
  }
  if (flipY_) {
    std::swap(tl, bl);
    std::swap(tr, br);
  }
  quad_.tl.u = tl.u;
  quad_.tl.v = tl.v;
  quad_.tr.u = tr.u;
  quad_.tr.v = tr.v;
  quad_.bl.u = bl.u;
  quad_.bl.v = bl.v;
  quad_.br.u = br.u;
  quad_.br.v = br.v;
  updateDrawnQuad();
}

void Sprite::updateDrawnQuad() {
  clipCache_.invalidate();
  drawn_ = quad_;
  drawsNothing_ = false;
  if (trimmed_) {
    // Packed without its transparent border already; the page's own bounds say nothing.
    drawsNothing_ = rect_.size.width <= 0 || rect_.size.height <= 0;
    return;
  }
  if (!texture_ || rectRotated_)
    return;
  const Rect& visible = texture_->visibleRect();
  if (visible.size.width < 0 || visible.size.height < 0)
    return;  // not known: all of it
  // The visible texels of the rectangle, one texel wider on each side: linear filtering
  // reaches half a texel beyond them.
  const float x0 = std::max(rect_.origin.x, visible.origin.x - 1);
  const float y0 = std::max(rect_.origin.y, visible.origin.y - 1);
  const float x1 =
      std::min(rect_.origin.x + rect_.size.width, visible.origin.x + visible.size.width + 1);
  const float y1 =
      std::min(rect_.origin.y + rect_.size.height, visible.origin.y + visible.size.height + 1);
  if (visible.size.width == 0 || visible.size.height == 0 || x1 <= x0 || y1 <= y0) {
    drawsNothing_ = true;
    return;
  }
  if (x0 == rect_.origin.x && y0 == rect_.origin.y && x1 == rect_.origin.x + rect_.size.width &&
      y1 == rect_.origin.y + rect_.size.height)
    return;
  // Content space: x follows the texture, y runs upwards from the rectangle's bottom row;
  // flips mirror the cut-down quad inside the content as they mirror the image.
  const float w = rect_.size.width, h = rect_.size.height;
  float left = x0 - rect_.origin.x, right = x1 - rect_.origin.x;
  float bottom = rect_.origin.y + h - y1, top = rect_.origin.y + h - y0;
  if (flipX_) {
    const float l = w - right;
    right = w - left;
    left = l;
  }
  if (flipY_) {
    const float b = h - top;
    top = h - bottom;
    bottom = b;
  }
  const float tw = static_cast<float>(texture_->pixelsWide());
  const float th = static_cast<float>(texture_->pixelsHigh());
  float ul = x0 / tw, ur = x1 / tw, vt = y0 / th, vb = y1 / th;
  if (flipX_)
    std::swap(ul, ur);
  if (flipY_)
    std::swap(vt, vb);
  drawn_.bl.x = drawn_.tl.x = left;
  drawn_.br.x = drawn_.tr.x = right;
  drawn_.bl.y = drawn_.br.y = bottom;
  drawn_.tl.y = drawn_.tr.y = top;
  drawn_.bl.u = drawn_.tl.u = ul;
  drawn_.br.u = drawn_.tr.u = ur;
  drawn_.tl.v = drawn_.tr.v = vt;
  drawn_.bl.v = drawn_.br.v = vb;
}

void Sprite::updateColor() {
  clipCache_.invalidate();
  const unsigned a = displayedOpacity();
  const Color3B c = displayedColor();
  const auto mul = [a](uint8_t v) { return static_cast<uint8_t>((v * a + 127) / 255); };
  for (Vertex* v : {&quad_.bl, &quad_.br, &quad_.tl, &quad_.tr}) {
    v->r = mul(c.r);
    v->g = mul(c.g);
    v->b = mul(c.b);
    v->a = static_cast<uint8_t>(a);
  }
  for (Vertex* v : {&drawn_.bl, &drawn_.br, &drawn_.tl, &drawn_.tr}) {
    v->r = quad_.bl.r;
    v->g = quad_.bl.g;
    v->b = quad_.bl.b;
    v->a = quad_.bl.a;
  }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  // Nothing changed since the last submission (the cache is kept only for a quad that was
  // submitted inline, and invalidated by every change below): one copy.
  if (renderer.addKeptRectQuad(globalZOrder(), texture_.get(), programState_.get(), blend_,
                               clipCache_, worldVersionOf(nodeToWorld), opaqueArt_))
    return;
  submit(renderer, nodeToWorld);
}

void Sprite::submit(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!texture_ || drawsNothing_)
    return;
  if (programState_ || renderer.hasDrawListObserver()) {
    submitTheLongWay(renderer, nodeToWorld);
    return;
  }
  // Fully transparent quads of the standard kind change no pixel; other blends (the eraser)
  // still draw.
  if (displayedOpacity() == 0 && blend_ == BlendFunc::alphaPremultiplied())
    return;
  renderer.addRectQuad(globalZOrder(), texture_.get(), nullptr, blend_, drawn_, nodeToWorld,
                       nullptr, nullptr, opaqueArt_, &clipCache_, worldVersionOf(nodeToWorld));
}

void Sprite::submitTheLongWay(Renderer& renderer, const AffineTransform& nodeToWorld) {
  // Custom shaders draw even when transparent.
  if (displayedOpacity() == 0 && !programState_ && blend_ == BlendFunc::alphaPremultiplied())
    return;
  // A program state may call back into this sprite when it is drawn.
  RefCounted* keepAlive = programState_ ? this : nullptr;
  renderer.addRectQuad(globalZOrder(), texture_.get(), programState_.get(), blend_, drawn_,
                       nodeToWorld, renderer.hasDrawListObserver() ? &quad_ : nullptr, keepAlive,
                       opaqueArt_);
}

}  // namespace eng

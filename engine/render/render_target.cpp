#include "engine/render/render_target.h"

#include "engine/core/log.h"
#include "engine/scene/director.h"

namespace eng {

Ref<RenderTarget> RenderTarget::create(int widthPixels, int heightPixels, DepthStencil depthStencil,
                                       std::string* error) {
  Ref<RenderTarget> target = make<RenderTarget>();
  std::string why;
  if (!target->allocate(widthPixels, heightPixels, depthStencil, &why)) {
    logf("render", "render target %d x %d: %s", widthPixels, heightPixels, why.c_str());
    if (error)
      *error = why;
    return nullptr;
  }
  return target;
}

RenderTarget::RenderTarget() : GraphicsResource(Stage::Surface) {
  setAnchorPoint({0.5f, 0.5f});
}

// Either id may be 0: there may be no depth-stencil buffer, and releaseGraphics zeroes both.
RenderTarget::~RenderTarget() {
  if (depthStencil_)
    glDeleteRenderbuffers(1, &depthStencil_);
  if (fbo_)
    glDeleteFramebuffers(1, &fbo_);
}

bool RenderTarget::allocate(int width, int height, DepthStencil depthStencil, std::string* error) {
  texture_ = Texture2D::createEmpty(width, height, error);
  if (!texture_)
    return false;
  width_ = width;
  height_ = height;
  depthStencilKind_ = depthStencil;
  if (!makeFramebuffer(nullptr, error))
    return false;
  setContentSize({static_cast<float>(width), static_cast<float>(height)});
  // Framebuffer rows start at the bottom, texture rows at the top: flip to stand upright.
  sprite_ = Sprite::createWithTexture(texture_.get());
  if (!sprite_) {
    if (error)
      *error = "no sprite for the surface";
    return false;
  }
  sprite_->setFlippedY(true);
  sprite_->setPosition(width * 0.5f, height * 0.5f);
  addChild(sprite_);
  return true;
}

bool RenderTarget::makeFramebuffer(const std::vector<uint8_t>* rows, std::string* error) {
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  if (rows) {
    glBindTexture(GL_TEXTURE_2D, texture_->name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE,
                    rows->data());
  }
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->name(), 0);
  if (depthStencilKind_ == DepthStencil::Depth24Stencil8) {
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, kPackedDepthStencilFormat, width_, height_);
    attachPackedDepthStencil(depthStencil_);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  const GLenum glError = glGetError();
  bool ok = status == GL_FRAMEBUFFER_COMPLETE && glError == GL_NO_ERROR;
  if (ok) {
    const GLbitfield colour = rows ? 0 : GL_COLOR_BUFFER_BIT;
    glClearColor(0, 0, 0, 0);
    glClear(colour | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ok = glGetError() == GL_NO_ERROR;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!ok && error) {
    *error = "the device cannot allocate the surface (framebuffer status " +
             std::to_string(status) + ", GL error " + std::to_string(glError) + ")";
  }
  return ok;
}

void RenderTarget::releaseGraphics(bool contextCurrent) {
  keptRows_.clear();
  if (contextCurrent && fbo_) {
    // Queued drawing into this surface was rendered when the loss was announced.
    keptRows_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, keptRows_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (depthStencil_)
      glDeleteRenderbuffers(1, &depthStencil_);
    glDeleteFramebuffers(1, &fbo_);
  } else if (fbo_) {
    logf("render",
         "render target %d x %d: the context went before its pixels were read; "
         "it restarts transparent",
         width_, height_);
  }
  // Zero ids make restoreGraphics rebuild and keep the destructor from deleting names of a lost
  // context.
  fbo_ = depthStencil_ = 0;
}

bool RenderTarget::restoreGraphics(std::string* error) {
  // Nothing to do if the framebuffer still exists or the target was never allocated.
  if (fbo_ || !texture_ || width_ <= 0)
    return true;
  // Taking the rows out of the member frees that memory when this function returns. Empty rows
  // mean nothing was saved, and the surface restarts transparent.
  std::vector<uint8_t> rows = std::move(keptRows_);
  keptRows_.clear();
  std::string why;
  if (!makeFramebuffer(rows.empty() ? nullptr : &rows, &why)) {
    if (error)
      *error =
          "render target " + std::to_string(width_) + " x " + std::to_string(height_) + ": " + why;
    return false;
  }
  return true;
}

Renderer* RenderTarget::renderer() const {
  Renderer* r = Director::instance().renderer();
  if (!r)
    logLine("render", "render target: no renderer installed; drawing skipped");
  return r;
}

// Inside begin/end the clear joins the open pass; outside, it gets a short pass of its own.
void RenderTarget::clear(Color4F color) {
  Renderer* r = renderer();
  if (!r)
    return;
  if (drawing_) {
    r->addClear(0, color);
    return;
  }
  begin();
  r->addClear(0, color);
  end();
}

void RenderTarget::begin() {
  Renderer* r = renderer();
  if (!r || drawing_)
    return;
  Renderer::PassTarget target;
  target.fbo = fbo_;
  target.widthPixels = width_;
  target.heightPixels = height_;
  target.designRect = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  target.keepAlive = this;
  target.colour = texture_.get();
  r->beginPass(target);
  drawing_ = true;
}

void RenderTarget::beginWithClear(Color4F color) {
  // begin() sets drawing_, so the clear lands in this pass instead of opening and closing another.
  begin();
  clear(color);
}

void RenderTarget::visitNode(Node* node) {
  Renderer* r = renderer();
  if (!r || !node)
    return;
  if (!drawing_) {
    logLine("render", "render target: visitNode outside begin/end; drawing skipped");
    return;
  }
  // The visit starts from the identity, so this target's own place in the scene does not shift
  // what is drawn into it.
  node->visit(*r, AffineTransform::identity());
}

void RenderTarget::end() {
  Renderer* r = renderer();
  if (!r || !drawing_)
    return;
  r->endPass();
  drawing_ = false;
}

Image RenderTarget::readPixels() {
  // Queued passes reach the framebuffer only when rendered; without this the image would lack
  // them.
  if (Renderer* r = renderer())
    r->render();
  Image image = readFramebuffer(fbo_, 0, 0, width_, height_);
  // The surface holds premultiplied colour, while the returned image, and so the saved PNG, has
  // straight alpha.
  unpremultiplyImage(image);
  return image;
}

bool RenderTarget::saveToFile(const std::string& path, std::string* error) {
  std::string why;
  const bool ok = savePngFile(path, readPixels(), &why);
  if (!ok) {
    logf("render", "render target: cannot save \"%s\": %s", path.c_str(), why.c_str());
    if (error)
      *error = why;
  }
  return ok;
}

}  // namespace eng

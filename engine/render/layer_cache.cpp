#include "engine/render/layer_cache.h"

namespace eng {

LayerCache::~LayerCache() {
  release();
}

void LayerCache::observe(std::size_t units, std::size_t endCommand) {
  // The run built holds while the frame's first units are still its own.
  if (built_ && (units < builtUnits_ || (units == builtUnits_ && endCommand != builtEnd_)))
    built_ = false;
  if (units == candidateUnits_ && endCommand == candidateEnd_) {
    ++stableFrames_;
  } else {
    candidateUnits_ = units;
    candidateEnd_ = endCommand;
    stableFrames_ = 1;
  }
}

bool LayerCache::wantsBuild() const {
  return candidateUnits_ > 0 && stableFrames_ >= kStableFrames &&
         (!built_ || candidateUnits_ > builtUnits_);
}

bool LayerCache::prepare(int width, int height, std::string* error) {
  if (texture_ && (width != width_ || height != height_))
    release();
  if (!texture_) {
    texture_ = Texture2D::createEmpty(width, height, error);
    if (!texture_)
      return false;
    width_ = width;
    height_ = height;
  }
  if (fbo_)
    return true;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->name(), 0);
  // Depth and stencil as the screen has them (unused): llvmpipe then draws into the cache with
  // the shader variants it made for the screen instead of compiling others (some hundred heap
  // allocations in the frame that first builds the cache).
  glGenRenderbuffers(1, &depthStencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, kPackedDepthStencilFormat, width, height);
  attachPackedDepthStencil(depthStencil_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (error)
      *error = "the layer cache's framebuffer is not complete";
    release();
    return false;
  }
  return true;
}

void LayerCache::built() {
  built_ = true;
  builtUnits_ = candidateUnits_;
  builtEnd_ = candidateEnd_;
  texture_->markContentChanged();
}

void LayerCache::invalidate() {
  built_ = false;
  candidateUnits_ = candidateEnd_ = 0;
  stableFrames_ = 0;
}

void LayerCache::release() {
  invalidate();
  if (fbo_)
    glDeleteFramebuffers(1, &fbo_);
  if (depthStencil_)
    glDeleteRenderbuffers(1, &depthStencil_);
  fbo_ = depthStencil_ = 0;
  texture_ = nullptr;
  width_ = height_ = 0;
}

void LayerCache::forgetGraphics(bool contextCurrent) {
  invalidate();
  if (fbo_ && contextCurrent)
    glDeleteFramebuffers(1, &fbo_);
  if (depthStencil_ && contextCurrent)
    glDeleteRenderbuffers(1, &depthStencil_);
  fbo_ = depthStencil_ = 0;
}

}  // namespace eng

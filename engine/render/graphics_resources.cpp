#include "engine/render/graphics_resources.h"

#include <array>

#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/layer_cache.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace eng {
namespace {

constexpr auto kStages = static_cast<std::size_t>(GraphicsResource::Stage::kCount);

// One list per stage, in order of creation (main thread only, like all GL work).
struct Registry {
  std::array<GraphicsResource*, kStages> heads{};
  std::array<GraphicsResource*, kStages> tails{};
  std::size_t count = 0;
  bool lost = false;
};

Registry& registry() {
  // Built on first use, so a resource made during static initialisation already finds it.
  static Registry r;
  return r;
}

}  // namespace

GraphicsResource::GraphicsResource(Stage stage) : stage_(stage) {
  Registry& r = registry();
  const auto s = static_cast<std::size_t>(stage);
  // Appending at the tail keeps creation order within a stage. A resource made while the context
  // is lost joins too, and is restored with the others.
  previous_ = r.tails[s];
  if (previous_)
    previous_->next_ = this;
  else
    r.heads[s] = this;
  r.tails[s] = this;
  ++r.count;
}

GraphicsResource::~GraphicsResource() {
  Registry& r = registry();
  const auto s = static_cast<std::size_t>(stage_);
  if (previous_)
    previous_->next_ = next_;
  else
    r.heads[s] = next_;
  if (next_)
    next_->previous_ = previous_;
  else
    r.tails[s] = previous_;
  --r.count;
}

void GraphicsResources::contextLost(bool contextCurrent) {
  Registry& r = registry();
  if (r.lost)
    return;
  Renderer* renderer = Director::instance().renderer();
  // Whatever is queued would draw with names that are about to go.
  if (renderer && contextCurrent)
    renderer->render();
  for (std::size_t s = kStages; s-- > 0;) {
    for (GraphicsResource* g = r.heads[s]; g;) {
      // Read before the call, so g may unlink itself during it.
      GraphicsResource* next = g->next_;
      g->releaseGraphics(contextCurrent);
      g = next;
    }
  }
  if (renderer)
    renderer->releaseGraphics(contextCurrent);
  r.lost = true;
}

bool GraphicsResources::contextRestored(std::string* error) {
  Registry& r = registry();
  if (!r.lost)
    return true;
  // Cleared before the rebuild, so isLost() is already false inside the restoreGraphics calls. A
  // failure does not set it again.
  r.lost = false;
  bool ok = true;
  auto failed = [&](const std::string& why) {
    logf("render", "context restore: %s", why.c_str());
    // ok is still true only at the first failure, so later reasons are logged but do not replace
    // it.
    if (ok && error)
      *error = why;
    ok = false;
  };
  for (std::size_t s = 0; s < kStages; ++s) {
    for (GraphicsResource* g = r.heads[s]; g;) {
      GraphicsResource* next = g->next_;
      std::string why;
      if (!g->restoreGraphics(&why))
        failed(why);
      g = next;
    }
  }
  if (Renderer* renderer = Director::instance().renderer()) {
    std::string why;
    if (!renderer->restoreGraphics(&why))
      failed("renderer: " + why);
  }
  return ok;
}

bool GraphicsResources::isLost() {
  return registry().lost;
}

std::size_t GraphicsResources::count() {
  return registry().count;
}

bool GraphicsResources::simulateContextLoss(std::string* error) {
  GlContext* context = GlContext::latest();
  if (!context) {
    if (error)
      *error = "there is no GL context to lose";
    return false;
  }
  contextLost(true);
  std::string why;
  // If this fails, the resources stay released and isLost() stays true.
  if (!context->recreate(&why)) {
    logf("render", "context loss: no new context: %s", why.c_str());
    if (error)
      *error = why;
    return false;
  }
  // The recreated context's framebuffer may have a new name.
  if (Renderer* renderer = Director::instance().renderer())
    renderer->setScreenFramebuffer(context->framebuffer());
  return contextRestored(error);
}

// --- the renderer's part: kept here so the batching code stays as it is ---

void Renderer::releaseGraphics(bool contextCurrent) {
  if (contextCurrent) {
    if (vbo_)
      glDeleteBuffers(1, &vbo_);
    if (ibo_)
      glDeleteBuffers(1, &ibo_);
  }
  vbo_ = ibo_ = 0;
  passFramebuffer_.reset();
  layerCache_->forgetGraphics(contextCurrent);
  initialised_ = false;
  invalidateScreen();  // a new context's screen holds nothing of the last picture
}

bool Renderer::restoreGraphics(std::string* error) {
  return init(error);
}

}  // namespace eng

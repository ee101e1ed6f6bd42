#include "game/activities/photo/scene_photo.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/app/banner_space.h"

namespace photo {

namespace {

constexpr const char* kLogTag = "photo";
constexpr eng::Vec2 kTargetPosition{kWidthPixels / 2.0f, kHeightPixels / 2.0f};
constexpr eng::Color4F kTransparent{0, 0, 0, 0};

// bringBack must get the same list afterwards, since each node is restored by the method named in
// its entry.
void leaveOut(const std::vector<InterfaceNode>& nodes) {
  for (const InterfaceNode& n : nodes) {
    if (!n.node)
      continue;
    if (n.how == Leave::kScaleZero)
      n.node->setScale(0);
    else
      n.node->setVisible(false);
  }
}

// Whatever the node's state was before: the interface is always shown after a photo.
void bringBack(const std::vector<InterfaceNode>& nodes) {
  for (const InterfaceNode& n : nodes) {
    if (!n.node)
      continue;
    if (n.how == Leave::kScaleZero)
      n.node->setScale(1);
    else
      n.node->setVisible(true);
  }
}

}  // namespace

std::string photoPath(const std::string& fileName) {
  return eng::engine().files().writableDirectory() + fileName;
}

bool takeScenePhoto(eng::Node* layer, const std::string& fileName,
                    const std::vector<InterfaceNode>& interfaceNodes) {
  if (!layer) {
    eng::logf(kLogTag, "no layer to photograph for %s", fileName.c_str());
    return false;
  }
  eng::Director& director = eng::Director::instance();
  auto* renderer = director.renderer();
  if (!renderer) {
    eng::logf(kLogTag, "no renderer; %s not taken", fileName.c_str());
    return false;
  }
  eng::Scene* scene = director.runningScene();

  // The photo shows the full height even while a banner squeezes the scene.
  banner_space::lift(scene);
  eng::TextureCache::instance().removeAllTextures();
  // The screen's layer cache too (5.4 MB beside the target's own): a scene switch follows,
  // and a scene that stays makes it again.
  renderer->releaseLayerCache();

  std::string error;
  eng::Ref<eng::RenderTarget> target = eng::RenderTarget::create(
      kWidthPixels, kHeightPixels, eng::RenderTarget::DepthStencil::Depth24Stencil8, &error);
  if (!target) {
    banner_space::squeeze(scene);
    eng::logf(kLogTag, "no render target for %s: %s", fileName.c_str(), error.c_str());
    return false;
  }
  target->setPosition(kTargetPosition);

  target->beginWithClear(kTransparent);
  leaveOut(interfaceNodes);
  target->visitNode(layer);
  bringBack(interfaceNodes);
  target->end();
  renderer->render();

  banner_space::squeeze(scene);
  return target->saveToFile(photoPath(fileName));
}

}  // namespace photo

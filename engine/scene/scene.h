#pragma once
// Scenes (roots of the scene graph) and full-screen layers.

#include "engine/scene/node.h"

namespace eng {

// A scene covers the design space. It scales about its top edge, so a vertical squeeze opens
// a band along the bottom of the screen (where a banner goes) and covers nothing.
class Scene : public Node {
 public:
  static Ref<Scene> create() { return make<Scene>(); }
  Scene();
};

// A full-screen node; subclasses build their content in init().
class Layer : public Node {
 public:
  static Ref<Layer> create();
  Layer();
  // Builds the layer; false means the layer could not be built.
  virtual bool init() { return true; }
};

// The base of scene transitions: shows the leaving and the incoming scene over `duration`
// seconds, then hands the incoming scene to the director. Both scenes keep running while it
// lasts; input is held back.
class TransitionScene : public Scene {
 public:
  TransitionScene(float durationSeconds, Ref<Scene> incoming);
  Scene* incoming() const { return in_.get(); }
  Scene* outgoing() const { return out_.get(); }
  float duration() const { return duration_; }

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

 protected:
  // Which scene is drawn at the moment (subclasses decide, e.g. the fade swaps at half time).
  virtual bool drawsIncoming() const { return true; }
  virtual void visitOverlay(Renderer&, const AffineTransform&) {}
  float progress() const;  // 0..1 of the transition

 private:
  void finish();
  float duration_;
  Ref<Scene> in_, out_;
  double startedAt_ = 0;
  bool finished_ = false;
  friend class Director;
};

}  // namespace eng

#pragma once
// Losing and recreating the GL context between frames (what Android does to a paused app).
//
// Every GL object of ours (textures, programs, render targets, the renderer's buffers) is a
// graphics resource. When the loss is announced, each one keeps in CPU memory what it cannot
// rebuild and forgets its GL names; once a new context is current, each rebuilds itself in
// place, so the sprites, nodes and program states that point at it carry on unchanged:
//   textures      reload their file (or a kept copy of pixels made in code),
//   programs      recompile from their sources (per-node uniform values live on the CPU side
//                 and are uploaded again at the next draw),
//   render targets upload the pixels read back when the loss was announced.
// All on the main thread, between frames.

#include <cstddef>
#include <string>

namespace eng {

class GraphicsResource {
 public:
  // Rebuild order: earlier stages first (a render target needs its texture back); the loss
  // runs through them in reverse (a render target reads its pixels before its texture goes).
  enum class Stage { Program, Texture, Surface, kCount };

  GraphicsResource(const GraphicsResource&) = delete;
  GraphicsResource& operator=(const GraphicsResource&) = delete;

 protected:
  explicit GraphicsResource(Stage stage);
  virtual ~GraphicsResource();

  // The context is going. With `contextCurrent` the old context is still current: GL names
  // may be deleted and content read back; otherwise they are simply forgotten.
  virtual void releaseGraphics(bool contextCurrent) = 0;
  // A new context is current: make the GL objects again. False with a reason when the device
  // refuses; the object then stays without GL names (it draws nothing) but is not lost.
  virtual bool restoreGraphics(std::string* error) = 0;

 private:
  friend class GraphicsResources;
  Stage stage_;
  GraphicsResource* previous_ = nullptr;
  GraphicsResource* next_ = nullptr;
};

class GraphicsResources {
 public:
  // Announces the loss. Call it while the old context is still current when that is possible
  // (render targets can only keep their content then), with `contextCurrent` false when the
  // context is already gone. The director's renderer drops its buffers too.
  static void contextLost(bool contextCurrent = true);
  // A new context is current: every resource rebuilds itself. False (with the first reason,
  // and one log line per failure) when any could not; the rest are still rebuilt.
  static bool contextRestored(std::string* error = nullptr);
  // Between contextLost() and contextRestored().
  static bool isLost();
  // Live resources (tests).
  static std::size_t count();

  // The whole round as the host simulates it: announce the loss, throw the most recently
  // made context away and make a new one (GlContext::recreate), point the director's
  // renderer at its framebuffer and restore. False with a reason on failure.
  static bool simulateContextLoss(std::string* error = nullptr);
};

}  // namespace eng

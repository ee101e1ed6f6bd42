#include "engine/render/headless_view.h"

#include "engine/scene/director.h"

namespace eng {

std::unique_ptr<HeadlessView> HeadlessView::create(int width, int height, std::string* error) {
  std::unique_ptr<HeadlessView> view(new HeadlessView());
  view->context_ = createHeadlessContext(width, height, GlAttributes{}, error);
  if (!view->context_)
    return nullptr;
  view->renderer_ = std::make_unique<Renderer>();
  if (!view->renderer_->init(error))
    return nullptr;
  view->renderer_->setScreenFramebuffer(view->context_->framebuffer());
  view->renderer_->setScreenBufferAge(view->context_->bufferAge());
  Director& d = Director::instance();
  d.setViewSize({static_cast<float>(width), static_cast<float>(height)});
  view->renderer_->installInto(d);
  return view;
}

// Members are destroyed in reverse order, so the renderer goes before its GL context.
HeadlessView::~HeadlessView() = default;

void HeadlessView::drawFrame() {
  Director::instance().drawScene();
}

Image HeadlessView::readScreen() const {
  const Size size = context_->pixelSize();
  return readFramebuffer(context_->framebuffer(), 0, 0, static_cast<int>(size.width),
                         static_cast<int>(size.height));
}

bool HeadlessView::saveScreen(const std::string& path, std::string* error) const {
  Image image = readScreen();
  unpremultiplyImage(image);
  return savePngFile(path, image, error);
}

}  // namespace eng

#include "engine/ui/slider.h"

#include <algorithm>

#include "engine/scene/director.h"
#include "engine/ui/ui_support.h"

namespace eng {

// --- Control ---

void Control::addHandler(Event event, Handler handler) {
  // An empty handler is dropped, as calling an empty std::function throws.
  if (handler)
    handlers_.emplace_back(event, std::move(handler));
}

void Control::sendEvent(Event event) {
  Ref<Control> keep(this);  // a handler may remove the control
  // Iterating over a copy lets a handler add others without invalidating the loop; those added are
  // first called on the next event.
  const auto handlers = handlers_;
  for (const auto& [e, handler] : handlers) {
    if (e == event)
      handler(this, event);
  }
}

// --- Slider ---

Ref<Slider> Slider::create(const std::string& trackFile, const std::string& progressFile,
                           const std::string& thumbFile) {
  Ref<Sprite> track = Sprite::create(trackFile);
  Ref<Sprite> progress = Sprite::create(progressFile);
  Ref<Sprite> thumb = Sprite::create(thumbFile);
  if (!track || !progress || !thumb)
    return nullptr;
  return create(std::move(track), std::move(progress), std::move(thumb));
}

Ref<Slider> Slider::create(Ref<Sprite> track, Ref<Sprite> progress, Ref<Sprite> thumb) {
  if (!track || !progress || !thumb)
    return nullptr;
  Ref<Slider> slider = make<Slider>();
  slider->init(std::move(track), std::move(progress), std::move(thumb));
  return slider;
}

Slider::Slider() : listener_(TouchListener::create()) {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  listener_->onTouchesBegan = [this](const std::vector<Touch*>& t, TouchEvent& e) {
    touchesBegan(t, e);
  };
  listener_->onTouchesMoved = [this](const std::vector<Touch*>& t, TouchEvent&) {
    touchesMoved(t);
  };
  listener_->onTouchesEnded = [this](const std::vector<Touch*>& t, TouchEvent&) {
    touchesEnded(t);
  };
  listener_->onTouchesCancelled = [this](const std::vector<Touch*>& t, TouchEvent&) {
    touchesEnded(t);
  };
}

bool Slider::init(Ref<Sprite> track, Ref<Sprite> progress, Ref<Sprite> thumb) {
  track_ = std::move(track);
  progress_ = std::move(progress);
  thumb_ = std::move(thumb);
  progressRect_ = progress_->textureRect();
  SpriteFrame* frame = progress_->spriteFrame();
  progressFrame_ = frame && frame->isTrimmed() ? Ref<SpriteFrame>(frame) : nullptr;
  setContentSize(track_->contentSize());
  const Size size = contentSize();
  track_->setAnchorPoint({0.5f, 0.5f});
  track_->setPosition(size.width / 2, size.height / 2);
  addChild(track_, 0);
  // The progress image grows to the right from the track's left end.
  progress_->setAnchorPoint({0, 0.5f});
  progress_->setPosition(0, size.height / 2);
  addChild(progress_, 1);
  thumb_->setAnchorPoint({0.5f, 0.5f});
  addChild(thumb_, 2);
  value_ = minAllowed_;
  layout();
  return true;
}

bool Slider::setTrackImages(const std::string& trackFile, const std::string& progressFile) {
  if (!track_)
    return false;
  Ref<Sprite> progress = Sprite::create(progressFile);
  if (!progress || !Sprite::create(trackFile))
    return false;
  track_->setTexture(trackFile);
  // The progress sprite is cut to the thumb at every layout: remember the new image whole.
  progressRect_ = progress->textureRect();
  SpriteFrame* frame = progress->spriteFrame();
  progressFrame_ = frame && frame->isTrimmed() ? Ref<SpriteFrame>(frame) : nullptr;
  progress_->setTexture(progressFile);
  layout();
  return true;
}

// The order matters: each clamp relies on limits already put right by the one before. With range
// 0..10 and allowed 2..8, an allowed minimum of 9 lifts the allowed maximum to 9, and the value
// follows.
void Slider::normaliseRanges() {
  if (max_ < min_)
    max_ = min_;
  minAllowed_ = std::clamp(minAllowed_, min_, max_);
  maxAllowed_ = std::clamp(maxAllowed_, minAllowed_, max_);
  value_ = std::clamp(value_, minAllowed_, maxAllowed_);
  layout();
}

// Lowering the minimum leaves the allowed minimum where it was; a minimum above the maximum raises
// the maximum to match.
void Slider::setMinimumValue(float v) {
  min_ = v;
  if (minAllowed_ < min_)
    minAllowed_ = min_;
  normaliseRanges();
}

void Slider::setMaximumValue(float v) {
  max_ = v;
  if (maxAllowed_ > max_)
    maxAllowed_ = max_;
  normaliseRanges();
}

void Slider::setMinimumAllowedValue(float v) {
  minAllowed_ = v;
  normaliseRanges();
}

void Slider::setMaximumAllowedValue(float v) {
  maxAllowed_ = v;
  normaliseRanges();
}

// Sends the event even when the value is unchanged, so the move and end handlers compare first.
// Layout is done by then, and handlers see the thumb in place.
void Slider::setValue(float value) {
  value_ = std::clamp(value, minAllowed_, maxAllowed_);
  layout();
  sendEvent(Event::kValueChanged);
}

void Slider::layout() {
  if (!track_)
    return;
  const Size size = contentSize();
  const float span = max_ - min_;
  // Measured over the full range, not the allowed one: 2.5 in 0..10 on a track 200 wide puts x at
  // 50. An empty range gives the left end.
  const float fraction = span > 0 ? std::clamp((value_ - min_) / span, 0.0f, 1.0f) : 0;
  const float x = size.width * fraction;
  thumb_->setPosition(x, size.height / 2);
  // Show the progress image from the track's left end up to the thumb.
  if (progressFrame_) {
    // Packed: the part of the whole image, cut to the packed texels.
    const Size whole = progressFrame_->originalSize();
    progress_->setSpriteFrame(
        progressFrame_->subFrame({0, 0, std::clamp(x, 0.0f, whole.width), whole.height}).get());
    return;
  }
  Rect shown = progressRect_;
  // A progress image narrower than the track stays fully shown once x passes its width.
  shown.size.width = std::clamp(x, 0.0f, progressRect_.size.width);
  progress_->setTextureRect(shown);
}

// A 200 x 10 track with a 30 x 30 thumb gives an area from (-15, -10), 230 wide and 30 high.
bool Slider::hits(Vec2 local) const {
  // The track, made as tall as the thumb so the thumb can be grabbed where it sticks out.
  const Size size = contentSize();
  const float thumbHeight = thumb_ ? thumb_->contentSize().height * thumb_->scaleY() : 0;
  const float height = std::max(size.height, thumbHeight);
  const float thumbHalfWidth = thumb_ ? thumb_->contentSize().width * thumb_->scaleX() / 2 : 0;
  const Rect area{-thumbHalfWidth, (size.height - height) / 2, size.width + 2 * thumbHalfWidth,
                  height};
  return area.containsPoint(local);
}

// Ignores the allowed limits, which callers apply; touches beyond the track's ends give the
// minimum or maximum.
float Slider::valueAt(Vec2 local) const {
  const float width = contentSize().width;
  const float fraction = width > 0 ? std::clamp(local.x / width, 0.0f, 1.0f) : 0;
  return min_ + (max_ - min_) * fraction;
}

void Slider::onEnter() {
  Node::onEnter();
  if (!listener_->isRegistered()) {
    Director::instance().eventDispatcher().addListener(listener_, this);
  }
}

void Slider::onExit() {
  tracking_ = false;
  Node::onExit();
}

const Touch* Slider::tracked(const std::vector<Touch*>& touches) const {
  if (!tracking_)
    return nullptr;
  for (const Touch* t : touches) {
    if (t->id() == trackedTouchId_)
      return t;
  }
  return nullptr;
}

void Slider::touchesBegan(const std::vector<Touch*>& touches, TouchEvent& event) {
  if (tracking_ || !isEnabled() || !ui::isShown(this))
    return;
  for (const Touch* t : touches) {
    Vec2 local;
    if (!ui::worldToNode(this, t->location(), &local))
      return;
    if (!hits(local))
      continue;
    event.claim(t);
    tracking_ = true;
    trackedTouchId_ = t->id();
    sendEvent(Event::kTouchDown);
    // A tap on the track moves the thumb there.
    setValue(valueAt(local));
    return;
  }
}

void Slider::touchesMoved(const std::vector<Touch*>& touches) {
  const Touch* t = tracked(touches);
  Vec2 local;
  if (!t || !ui::worldToNode(this, t->location(), &local))
    return;
  // Clamping before the comparison stops a finger moving beyond an allowed limit from sending
  // repeated events.
  const float v = std::clamp(valueAt(local), minAllowed_, maxAllowed_);
  if (v != value_)
    setValue(v);
}

void Slider::touchesEnded(const std::vector<Touch*>& touches) {
  const Touch* t = tracked(touches);
  if (!t)
    return;
  // Cleared first, so the drag ends even if the conversion below fails.
  tracking_ = false;
  Vec2 local;
  if (!ui::worldToNode(this, t->location(), &local))
    return;
  const float v = std::clamp(valueAt(local), minAllowed_, maxAllowed_);
  if (v != value_)
    setValue(v);
}

}  // namespace eng

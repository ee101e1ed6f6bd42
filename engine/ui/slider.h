#pragma once
// Controls: nodes that report changes to handlers. The slider is built from a track image, a
// progress image (shown from the left end of the track up to the thumb) and a thumb image; its
// value runs from minimumValue (left end) to maximumValue (right end), limited to the allowed
// range. Setting the value, from code or by the finger (dragging the thumb or tapping the
// track), fires kValueChanged once per setting. A touch that begins on the slider is kept
// from the listeners below, and fires kTouchDown (before the value it sets).

#include <functional>
#include <string>
#include <vector>

#include "engine/input/events.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"

namespace eng {

class Control : public Node {
 public:
  enum class Event { kValueChanged, kTouchDown };
  using Handler = std::function<void(Control* sender, Event event)>;

  // Adds a handler for `event`; handlers run in the order added.
  void addHandler(Event event, Handler handler);
  void removeAllHandlers() { handlers_.clear(); }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

 protected:
  void sendEvent(Event event);

 private:
  std::vector<std::pair<Event, Handler>> handlers_;
  bool enabled_ = true;
};

class Slider : public Control {
 public:
  // Null when one of the images is missing (the texture cache logs it).
  static Ref<Slider> create(const std::string& trackFile, const std::string& progressFile,
                            const std::string& thumbFile);
  static Ref<Slider> create(Ref<Sprite> track, Ref<Sprite> progress, Ref<Sprite> thumb);
  Slider();

  float value() const { return value_; }
  // Clamped into the allowed range; always fires kValueChanged once, also when the value
  // stays the same (callers rely on the handler running).
  void setValue(float value);
  float minimumValue() const { return min_; }
  float maximumValue() const { return max_; }
  float minimumAllowedValue() const { return minAllowed_; }
  float maximumAllowedValue() const { return maxAllowed_; }
  // The range and the allowed range; the allowed range stays inside the range. Changing them
  // moves the value inside without firing.
  void setMinimumValue(float v);
  void setMaximumValue(float v);
  void setMinimumAllowedValue(float v);
  void setMaximumAllowedValue(float v);

  // Shows other track and progress images (same size as the first ones) at the same value,
  // without firing. False, and nothing changes, when either image is missing.
  bool setTrackImages(const std::string& trackFile, const std::string& progressFile);

  Sprite* trackSprite() const { return track_.get(); }
  Sprite* progressSprite() const { return progress_.get(); }
  Sprite* thumbSprite() const { return thumb_.get(); }
  bool isDragging() const { return tracking_; }

  void onEnter() override;
  void onExit() override;

 private:
  bool init(Ref<Sprite> track, Ref<Sprite> progress, Ref<Sprite> thumb);
  void normaliseRanges();
  void layout();
  bool hits(Vec2 local) const;
  float valueAt(Vec2 local) const;
  void touchesBegan(const std::vector<Touch*>& touches, TouchEvent& event);
  void touchesMoved(const std::vector<Touch*>& touches);
  void touchesEnded(const std::vector<Touch*>& touches);
  const Touch* tracked(const std::vector<Touch*>& touches) const;

  Ref<Sprite> track_, progress_, thumb_;
  Rect progressRect_;               // the progress image's whole texture rectangle
  Ref<SpriteFrame> progressFrame_;  // its whole atlas frame, when packed
  Ref<TouchListener> listener_;
  float value_ = 0;
  float min_ = 0, max_ = 1, minAllowed_ = 0, maxAllowed_ = 1;
  bool tracking_ = false;
  int trackedTouchId_ = 0;
};

}  // namespace eng

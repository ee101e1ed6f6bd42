#pragma once
// Intrusive reference counting for engine objects (nodes, actions, textures, listeners).
// Objects start with no owner; a Ref<T> holds one reference. Main thread only.
//
// A Ref never turns into a plain pointer by itself and a plain pointer never becomes a Ref by
// itself: `Thing* t = make<Thing>();` would keep a pointer to an object whose only reference dies
// at the end of the line, so it does not compile. The pointer comes out through get(), and a Ref
// is made from a pointer only by naming it: `Ref<Thing>(p)`.
//
// Functions that keep what they are given (children, actions, listeners, scenes) take a Ref;
// functions that only look at an object, and shared resources that caches own (textures, frames,
// programs), take plain pointers, and whoever keeps one of those retains it itself.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace eng {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  void retain() { ++refs_; }
  void release() {
    if (--refs_ == 0)
      delete this;
  }
  int refCount() const { return refs_; }

 protected:
  virtual ~RefCounted() = default;

 private:
  int refs_ = 0;
};

// U* converts to T* by itself (U is T or derives from it).
template <class U, class T>
concept PointerConvertsTo = std::is_convertible_v<U*, T*>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Takes a reference to an object held elsewhere (or to a new one): always spelt out.
  explicit Ref(T* p) : p_(p) {
    if (p_)
      p_->retain();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  // A reference to a derived class is a reference to its base.
  template <PointerConvertsTo<T> U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  template <PointerConvertsTo<T> U>
  Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
  ~Ref() { reset(); }

  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  void reset() {
    if (T* p = std::exchange(p_, nullptr))
      p->release();
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.p_ == nullptr; }
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    return a.get() == b.get();
  }
  // Comparing with a plain pointer hands nothing out and takes nothing in.
  friend bool operator==(const Ref& a, const T* b) { return a.p_ == b; }

 private:
  template <class U>
  friend class Ref;

  // Gives up the reference without dropping it, for a move into a Ref of a base class.
  T* detach() { return std::exchange(p_, nullptr); }

  T* p_ = nullptr;
};

// Creates a T and hands back the first reference to it.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace eng

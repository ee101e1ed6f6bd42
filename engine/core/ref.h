#pragma once
// Intrusive reference counting for engine objects (nodes, actions, textures, listeners).
// Objects start with no owner; a Ref<T> holds one reference. Main thread only.

#include <cstddef>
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

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) {
    if (p_)
      p_->retain();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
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
  // Hands the object to APIs that take a plain pointer (and retain it themselves).
  operator T*() const { return p_; }

 private:
  T* p_ = nullptr;
};

// Creates a T and hands back the first reference to it.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace eng

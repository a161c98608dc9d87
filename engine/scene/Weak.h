#pragma once
// A weak handle to an engine object (GameObject or Component) that reads as none once the
// object is destroyed.
#include <memory>

namespace engine {

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* p, std::weak_ptr<void> life) : _p(p), _life(std::move(life)) {}
  T* Get() const { return _life.expired() ? nullptr : _p; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  T* _p = nullptr;
  std::weak_ptr<void> _life;
};

}  // namespace engine

#pragma once
// Scene services: the first live instance of a service class is reachable through
// T::Instante(). A second instance stays in the scene and runs its own creation steps but
// is never returned; once the registered instance is destroyed, the next one to be created
// registers.
#include "engine/scene/Component.h"
#include "engine/scene/Weak.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instante() { return _instante.Get(); }

 protected:
  // The base creation step; services with their own Awake call this first.
  void Awake() override {
    if (!_instante.Get()) _instante = WeakSelf<T>();
  }

 private:
  inline static engine::Weak<T> _instante;
};

}  // namespace game

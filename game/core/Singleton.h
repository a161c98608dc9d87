#pragma once
// Scene services: the first live instance of a service class is reachable through
// T::Instante(). A second instance stays in the scene and runs its own creation steps but
// is never returned; once the registered instance is destroyed, the next one to be created
// registers. The registration is the current world's (engine/core/Services.h).
#include "engine/core/Services.h"
#include "engine/scene/Component.h"
#include "engine/scene/Weak.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instante() { return Registered().Get(); }

 protected:
  // The base creation step; services with their own Awake call this first.
  void Awake() override {
    if (!Registered().Get()) Registered() = WeakSelf<T>();
  }

 private:
  struct Registration {
    engine::Weak<T> instance;
  };
  static engine::Weak<T>& Registered() { return engine::Services::Current().Get<Registration>().instance; }
};

}  // namespace game

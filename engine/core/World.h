#pragma once
// The world: every scene object, the frame loop, scenes, routines and delayed calls.
//
// Frame order (Step): Start for components not yet started; fixed steps as many as the
// scaled time owes, none while the time scale is 0 (each: FixedUpdate, systems' fixed work
// such as trigger events, routines waiting on a fixed step); Update; routines waiting on a
// frame, on seconds or on a condition; delayed calls; systems' per-frame work (navigation,
// then animation); LateUpdate; rendering; routines waiting on the end of the frame;
// destruction of objects destroyed during the frame; a pending scene change.
//
// Objects created while a scene or template is being built are activated (Awake/OnEnable)
// together when the build ends, in creation order; objects created otherwise are activated
// at once. Callbacks, routines and delayed calls run in stable creation order.
//
// The loop visits only what runs: per callback (Update, LateUpdate, FixedUpdate) the world
// keeps the active, enabled components that override it, and a start queue of the active,
// enabled ones not yet started, each in creation order and kept current as components are
// enabled, disabled, activated, deactivated, reparented, created and destroyed (also from
// inside the callbacks). A pass visits, in creation order, every component that is in its
// list at the moment the pass reaches it; components created during an Update, LateUpdate
// or FixedUpdate pass first run in the next one, those created during the start pass are
// started in it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Engine modules that work on all their components once per phase (navigation, animation,
// physics triggers, ...). Lower order runs first.
class System {
 public:
  virtual ~System() = default;
  virtual int Order() const { return 0; }
  virtual void FixedStep(World&) {}
  virtual void Animate(World&) {}  // after delayed calls, before LateUpdate
  virtual void Render(World&) {}
  virtual void OnSceneUnloaded(World&) {}
};

// A template: a builder that makes one copy of an object tree. Instantiate calls it with
// activation held, then activates the new tree.
struct Prefab {
  std::string name;
  std::function<GameObject*(World& world)> build;
};

struct AsyncOperation {
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
};

class World {
 public:
  // A world on its host's runtime (see Services.h), which outlives it; the default makes a
  // runtime of the world's own (a world with no host: tests, tools).
  World();
  explicit World(Services& runtime);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // On the calling thread: the world being stepped, else the most recently created one
  // still alive, else none. Each thread has its own.
  static World* Current();
  static World& Require();

  // This world's services (see Services.h): its own context over its runtime.
  Services& services() { return *_services; }
  Services& runtime() { return _services->runtime(); }

  // Makes a world the thread's current one while it lives (the static facades then reach
  // its services), and puts the previous one back after.
  class Scope {
   public:
    explicit Scope(World& world);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    World* _previous;
  };

  // --- objects -------------------------------------------------------------------------
  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr, bool active = true);
  GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
  // Destroyed at the end of the frame (at once when called outside a frame).
  void Destroy(GameObject* go);
  void DestroyImmediate(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);

  // Holds activation: objects created meanwhile get Awake/OnEnable when the last hold ends.
  void BeginHold();
  void EndHold();

  GameObject* Find(std::string_view name) const;  // active objects only
  GameObject* FindIncludingInactive(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : _objects)
      if (!o->_pendingDestroy && (includeInactive || o->activeInHierarchy()))
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : _objects)
      if (!o->_pendingDestroy && (includeInactive || o->activeInHierarchy()))
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }
  // Every live object in creation order.
  std::vector<GameObject*> AllObjects() const;
  size_t objectCount() const { return _objects.size(); }

  // --- scenes --------------------------------------------------------------------------
  using SceneBuilder = std::function<void(World&)>;
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Replaces the scene: every object not marked to survive is destroyed, then the builder
  // runs. Inside a frame the change happens at the end of the frame.
  void LoadScene(std::string_view name);
  // Loads over several frames; progress stops at 0.9 while allowSceneActivation is false.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  const std::string& activeSceneName() const { return _activeScene; }

  // --- the loop ------------------------------------------------------------------------
  void Step(float realDeltaSeconds);
  TimeState& time() { return _time; }
  const TimeState& time() const { return _time; }
  bool inFrame() const { return _inFrame; }
  void SetApplicationFocus(bool hasFocus);
  std::vector<std::function<void(World&)>> onRender;  // front ends draw here

  template <class S>
  S& GetSystem() {
    for (auto& s : _systems)
      if (s.type == std::type_index(typeid(S))) return static_cast<S&>(*s.system);
    auto sys = std::make_unique<S>();
    S& ref = *sys;
    AddSystem(std::type_index(typeid(S)), std::move(sys));
    return ref;
  }

  // --- routines and delayed calls (used through Component) ------------------------------
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(Component* owner, RoutineId id);
  void StopAllRoutines(Component* owner);
  size_t routineCount() const;
  void AddInvoke(Component* owner, std::function<void()> fn, std::string name, float delay, float rate, bool repeating);
  void CancelInvokes(Component* owner, std::string_view name, bool all);
  bool IsInvoking(const Component* owner, std::string_view name, bool any) const;

  // Internal: called by GameObject.
  void OnComponentAdded(GameObject* go, Component* c);
  void OnActivationChanged(GameObject* go, bool nowActive);
  void OnComponentEnabledChanged(Component* c);
  // Puts a component into or out of the callback lists after its enabled, active or
  // destroyed state changed.
  void SyncCallbacks(Component* c);
  void BeginWait(RoutineState* state, WaitKind kind, double seconds, std::function<bool()> pred);

 private:
  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<System> system;
  };
  struct InvokeEntry {
    Component* owner;
    std::weak_ptr<void> life;
    std::function<void()> fn;
    std::string name;
    double due;
    float rate;
    bool repeating;
    bool cancelled = false;
  };
  // Components in creation order; `version` changes with every insertion or removal so a
  // pass that called out can find its place again.
  struct CallbackList {
    std::vector<Component*> items;
    uint64_t version = 0;
    void Insert(Component* c);
    void Remove(Component* c);
    size_t After(uint64_t serial) const;  // index of the first item created after `serial`
  };
  struct PendingScene {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    int framesLoading = 0;
  };

  void AddSystem(std::type_index type, std::unique_ptr<System> sys);
  void ActivateObject(GameObject* go);
  void CallEnable(Component* c);
  void CallDisable(Component* c);
  void DestroyNow(GameObject* go);
  void FlushDestroyed();
  void DoLoadScene(const std::string& name);
  void RunStarts();
  template <void (Component::*Callback)(), uint8_t Lacks>
  void RunCallbacks(CallbackList& list);
  void ResumeRoutines(WaitKind phase);
  void Resume(RoutineState* st);
  void RunInvokes();
  void CompactRoutines();
  void CompactObjects();
  void StopState(RoutineState* st);

  std::unique_ptr<Services> _ownRuntime;  // a world with no host: first, it outlives all
  std::unique_ptr<Services> _services;    // it outlives every object
  TimeState _time;
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Component*> _components;  // creation order; null when destroyed
  CallbackList _updates, _lateUpdates, _fixedUpdates, _startQueue;
  uint64_t _nextComponentSerial = 1;
  int _walkingComponents = 0;  // a pass over _components is under way: no compaction
  std::vector<SystemEntry> _systems;
  std::vector<std::unique_ptr<RoutineState>> _routines;
  std::vector<InvokeEntry> _invokes;
  std::vector<std::pair<std::string, SceneBuilder>> _scenes;
  std::vector<std::pair<GameObject*, std::weak_ptr<void>>> _heldActivations;
  std::vector<Weak<GameObject>> _destroyQueue;
  std::vector<PendingScene> _pendingScenes;
  std::string _activeScene;
  uint64_t _nextSerial = 1;
  RoutineId _nextRoutineId = 1;
  uint64_t _phase = 1;
  double _fixedAccumulator = 0;
  int _hold = 0;
  bool _inFrame = false;
  bool _anyDestroyed = false;
};

}  // namespace engine

/*
 * Runs a world: it owns the game objects, calls their components back, and drives systems,
 * routines, delayed calls and scene changes from Step. Activation leads to Awake and OnEnable, at
 * once or when the outermost hold ends; SyncCallbacks then keeps each component in the lists that
 * Step walks. Callbacks may create, destroy or stop almost anything, so the passes go by index or
 * serial, and memory is freed only by the Compact methods, outside the passes. Entry points that
 * run game code make their world current first, because the static facades find their state
 * through it.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

namespace {
thread_local World* g_current = nullptr;
thread_local std::vector<World*> t_live;  // this thread's worlds, in creation order

// Lists a parent before its children. DestroyNow walks the list backwards, so for A with children
// B and C the order of destruction is C, B, A.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform().children()) CollectSubtree(c->gameObject(), out);
}

// Makes `w` the current world for the duration of a call.
class CurrentScope {
 public:
  explicit CurrentScope(World* w) : _prev(g_current) { g_current = w; }
  // With no world current beforehand, `w` stays current after the call.
  ~CurrentScope() { g_current = _prev ? _prev : g_current; }

 private:
  World* _prev;
};
}  // namespace

World::World() : _ownRuntime(std::make_unique<Services>()), _services(std::make_unique<Services>(_ownRuntime.get())) {
  t_live.push_back(this);
  g_current = this;
}

World::World(Services& runtime) : _services(std::make_unique<Services>(&runtime.runtime())) {
  t_live.push_back(this);
  g_current = this;
}

World::~World() {
  World* previous = g_current;
  // OnDestroy and the destructors of routine locals run below and may use the static facades, so
  // this world has to be the current one while they do.
  g_current = this;
  std::vector<GameObject*> roots;
  for (auto& o : _objects)
    if (!o->isDestroyed() && !o->parent()) roots.push_back(o.get());
  for (GameObject* r : roots) DestroyNow(r);
  // Routines that are still waiting are ended here; destroying the root frame runs the destructors
  // of its locals, scope guards included.
  for (auto& st : _routines)
    if (st->root) st->root.destroy();
  _routines.clear();
  _invokes.clear();
  // CompactObjects returns early under a hold, so one left open would keep the destroyed objects
  // from being freed here.
  _hold = 0;
  CompactObjects();
  _systems.clear();
  auto self = std::find(t_live.begin(), t_live.end(), this);
  if (self != t_live.end()) t_live.erase(self);
  g_current = previous != this ? previous : (t_live.empty() ? nullptr : t_live.back());
  _services.reset();  // with this world current no more: nothing may reach it now
}

World* World::Current() { return g_current; }

World::Scope::Scope(World& world) : _previous(g_current) { g_current = &world; }
World::Scope::~Scope() {
  // The previous world may have ended meanwhile (a restart inside the block).
  bool alive = _previous && std::find(t_live.begin(), t_live.end(), _previous) != t_live.end();
  g_current = alive ? _previous : (t_live.empty() ? nullptr : t_live.back());
}

World& World::Require() {
  if (!g_current) {
    Log::Write("No world exists");
    std::abort();
  }
  return *g_current;
}

// --- objects ---------------------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, GameObject* parent, bool active) {
  // The parent link is set directly, before activation is worked out, so the object takes its
  // parent's state from the start. A destroyed parent is ignored and the object becomes a root,
  // for which the parent side counts as active.
  auto go = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = go.get();
  raw->_serial = _nextSerial++;
  raw->_activeSelf = active;
  _objects.push_back(std::move(go));
  if (parent && !parent->isDestroyed()) {
    raw->_transform._parent = &parent->transform();
    parent->transform()._children.push_back(&raw->_transform);
  }
  bool parentActive = !raw->parent() || raw->parent()->activeInHierarchy();
  raw->RefreshHierarchyActivation(parentActive);
  return raw;
}

GameObject* World::Instantiate(const Prefab& prefab, GameObject* parent) {
  if (!prefab.build) return nullptr;
  CurrentScope scope(this);
  // Under the hold no Awake or OnEnable runs until the prefab is complete and attached to its
  // parent, so those callbacks see the finished hierarchy.
  BeginHold();
  GameObject* root = prefab.build(*this);
  if (root && parent) root->transform().SetParent(&parent->transform(), false);
  EndHold();
  return root;
}

void World::Destroy(GameObject* go) {
  if (!go || go->isDestroyed()) return;
  // Inside a frame the object lives on until the end of Step, since the running pass may still use
  // it. The queue holds a weak handle, so an object that is destroyed earlier by other means is
  // passed over.
  if (!_inFrame) {
    DestroyNow(go);
    return;
  }
  _destroyQueue.push_back(go->weak());
}

void World::DestroyImmediate(GameObject* go) { DestroyNow(go); }

// Works in a fixed order: deactivate, so that OnDisable comes before OnDestroy; gather the subtree
// only then, as those callbacks may change it; then take each object's components down. Objects
// are only marked here and stay allocated until CompactObjects runs.
void World::DestroyNow(GameObject* go) {
  if (!go || go->isDestroyed()) return;
  CurrentScope scope(this);
  go->_pendingDestroy = true;
  go->RefreshHierarchyActivation(false);
  std::vector<GameObject*> sub;
  CollectSubtree(go, sub);
  for (auto it = sub.rbegin(); it != sub.rend(); ++it) {
    GameObject* g = *it;
    g->_pendingDestroy = true;
    for (size_t i = 0; i < g->_components.size(); ++i) {
      Component* c = g->_components[i].get();
      if (!c->_life) continue;
      StopAllRoutines(c);
      // A component that was never awoken gets no OnDestroy, so the two calls stay paired.
      if (c->_awoken) c->OnDestroy();
      c->_life.reset();
      // With the life token gone, SyncCallbacks sees the component as unlisted and takes it out of
      // the update lists and the start queue.
      SyncCallbacks(c);
      // The entry is nulled rather than erased, because SetApplicationFocus may be walking this
      // list by index. CompactObjects removes the nulls later.
      if (c->_worldIndex < _components.size() && _components[c->_worldIndex] == c) _components[c->_worldIndex] = nullptr;
    }
    g->_life.reset();
  }
  go->_transform.Detach();
  _anyDestroyed = true;
  if (!_inFrame) CompactObjects();
}

void World::CompactObjects() {
  // Never inside a frame: a pass may still hold a component destroyed during it.
  if (_hold > 0 || !_anyDestroyed || _inFrame || _walkingComponents > 0) return;
  _anyDestroyed = false;
  std::vector<std::unique_ptr<GameObject>> dead;
  // The partition is stable because Find returns the first match in creation order, which a plain
  // partition could change.
  auto keep = std::stable_partition(_objects.begin(), _objects.end(),
                                    [](const std::unique_ptr<GameObject>& o) { return !o->isDestroyed(); });
  for (auto it = keep; it != _objects.end(); ++it) dead.push_back(std::move(*it));
  _objects.erase(keep, _objects.end());
  _components.erase(std::remove(_components.begin(), _components.end(), nullptr), _components.end());
  // DestroyNow finds a component's entry through _worldIndex, so the indexes must follow the
  // entries that moved up.
  for (size_t i = 0; i < _components.size(); ++i) _components[i]->_worldIndex = i;
  // Freed last, when _objects and _components no longer refer to them.
  dead.clear();  // frees the objects and their components
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  GameObject* root = go;
  while (root->parent()) root = root->parent();
  // The mark goes on the root because DoLoadScene looks only at roots; a mark on a child would
  // have no effect there.
  root->_dontDestroyOnLoad = true;
}

void World::BeginHold() { ++_hold; }

// Holds nest, and only the outermost end activates anything. An extra EndHold with no hold open
// does nothing.
void World::EndHold() {
  if (_hold == 0 || --_hold > 0) return;
  CurrentScope scope(this);
  // Moved out first: the callbacks below may open a hold of their own and add to _heldActivations
  // while this list is being walked. An object can appear several times, which is harmless because
  // ActivateObject skips components already awoken and enabled.
  auto held = std::move(_heldActivations);
  _heldActivations.clear();
  // The life token is tested before the pointer is used, since the object may have been destroyed
  // after it was recorded.
  for (auto& [go, life] : held)
    if (!life.expired() && go->activeInHierarchy()) ActivateObject(go);
  CompactObjects();
}

GameObject* World::Find(std::string_view name) const {
  for (auto& o : _objects)
    if (!o->isDestroyed() && o->activeInHierarchy() && o->name == name) return o.get();
  return nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view name) const {
  for (auto& o : _objects)
    if (!o->isDestroyed() && o->name == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(_objects.size());
  for (auto& o : _objects)
    if (!o->isDestroyed()) out.push_back(o.get());
  return out;
}

// Called for a new component. On an inactive object it is only registered, and Awake waits for the
// first activation; under a hold the whole object is recorded for EndHold instead.
void World::OnComponentAdded(GameObject* go, Component* c) {
  c->_worldIndex = _components.size();
  c->_serial = _nextComponentSerial++;
  _components.push_back(c);
  SyncCallbacks(c);
  if (!go->activeInHierarchy()) return;
  if (_hold > 0) {
    _heldActivations.emplace_back(go, go->lifeToken());
    return;
  }
  CurrentScope scope(this);
  if (!c->_awoken) {
    // Set before the call, so that an activation change made inside Awake cannot run Awake a
    // second time.
    c->_awoken = true;
    c->Awake();
  }
  // All conditions are tested again, because Awake may have destroyed or disabled the component,
  // deactivated its object or already caused OnEnable.
  if (c->_life && c->_enabled && !c->_enableCalled && go->activeInHierarchy()) CallEnable(c);
}

// Only activation is put off by a hold; deactivation takes effect at once. It stops the routines
// of every component on the object, including disabled ones, which get no OnDisable.
void World::OnActivationChanged(GameObject* go, bool nowActive) {
  if (nowActive) {
    if (_hold > 0) {
      _heldActivations.emplace_back(go, go->lifeToken());
      return;
    }
    ActivateObject(go);
    return;
  }
  CurrentScope scope(this);
  for (size_t i = 0; i < go->_components.size(); ++i) {
    Component* c = go->_components[i].get();
    if (c->_enableCalled) CallDisable(c);
    StopAllRoutines(c);
  }
}

void World::ActivateObject(GameObject* go) {
  CurrentScope scope(this);
  for (size_t i = 0; i < go->_components.size(); ++i) {
    // Checked before each component, since a callback of the one before may have deactivated or
    // destroyed the object.
    if (!go->activeInHierarchy() || go->isDestroyed()) return;
    Component* c = go->_components[i].get();
    if (!c->_life) continue;
    if (!c->_awoken) {
      c->_awoken = true;
      c->Awake();
    }
    if (c->_life && c->_enabled && !c->_enableCalled && go->activeInHierarchy()) CallEnable(c);
  }
}

void World::CallEnable(Component* c) {
  // The flag changes before the callback here and in CallDisable, so a nested change of state sees
  // the new value and does not repeat the call.
  c->_enableCalled = true;
  c->OnEnable();
}

void World::CallDisable(Component* c) {
  c->_enableCalled = false;
  c->OnDisable();
}

void World::OnComponentEnabledChanged(Component* c) {
  CurrentScope scope(this);
  GameObject* go = c->gameObject();
  if (c->_enabled) {
    // A component that is not awoken yet gets nothing here; ActivateObject calls OnEnable right
    // after its Awake.
    if (c->_awoken && !c->_enableCalled && go->activeInHierarchy()) CallEnable(c);
  } else if (c->_enableCalled) {
    CallDisable(c);
  }
}

// --- scenes ----------------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) {
  for (auto& s : _scenes)
    if (s.first == name) {
      s.second = std::move(builder);
      return;
    }
  _scenes.emplace_back(std::move(name), std::move(builder));
}

bool World::HasScene(std::string_view name) const {
  return std::any_of(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.first == name; });
}

void World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Write("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  // Inside a frame the load waits for the end of Step, so the objects being updated are not torn
  // down under the pass. Outside one the scene is replaced before this returns.
  if (_inFrame) {
    _pendingScenes.push_back({std::string(name), nullptr, 0});
    return;
  }
  DoLoadScene(std::string(name));
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!HasScene(name)) {
    Log::Write("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build settings");
    return op;
  }
  // Queued even outside a frame, since only Step advances the progress. For an unknown name the
  // operation is returned without being queued, so Step never touches it.
  _pendingScenes.push_back({std::string(name), op, 0});
  return op;
}

void World::DoLoadScene(const std::string& name) {
  CurrentScope scope(this);
  SceneBuilder builder;
  // The builder is copied because it may itself register scenes, which can move the entries of
  // _scenes.
  for (auto& s : _scenes)
    if (s.first == name) builder = s.second;
  std::vector<GameObject*> roots;
  for (auto& o : _objects)
    if (!o->isDestroyed() && !o->parent() && !o->_dontDestroyOnLoad) roots.push_back(o.get());
  bool wasInFrame = _inFrame;
  // With the flag down, a Destroy called from OnDestroy acts at once instead of joining the
  // frame's queue.
  _inFrame = false;
  for (GameObject* r : roots) DestroyNow(r);
  for (auto& s : _systems) s.system->OnSceneUnloaded(*this);
  _inFrame = wasInFrame;
  CompactObjects();
  _activeScene = name;
  // The hold lets the builder set up the whole scene before the first Awake, so objects can find
  // each other whatever order they were made in.
  BeginHold();
  if (builder) builder(*this);
  EndHold();
}

// --- the loop --------------------------------------------------------------------------

void World::Step(float realDelta) {
  CurrentScope scope(this);
  // Written as a negated comparison so that NaN is caught along with negative values.
  if (!(realDelta >= 0) || std::isinf(realDelta)) realDelta = 0;
  _inFrame = true;
  _time.frameCount++;
  _time.unscaledDeltaTime = realDelta;
  _time.unscaledTime += realDelta;
  // A long pause is cut for the game but not for real time: with the default limit and a time
  // scale of 1, a 2 second gap adds 2 to unscaledTime and a third of a second to time.
  float simulated = std::min(realDelta, _time.maximumDeltaTime);
  _time.deltaTime = simulated * _time.timeScale;
  _time.time += _time.deltaTime;

  RunStarts();

  if (_time.timeScale > 0 && _time.fixedDeltaTime > 0) {
    _fixedAccumulator += static_cast<double>(_time.deltaTime);
    // The remainder carries over to the next frame: 0.05 s with a step of 0.02 runs two steps and
    // keeps 0.01. The small tolerance keeps rounding errors from delaying a step that is due.
    while (_fixedAccumulator + 1e-9 >= _time.fixedDeltaTime) {
      _fixedAccumulator -= _time.fixedDeltaTime;
      _time.fixedTime += _time.fixedDeltaTime;
      _time.inFixedStep = true;
      RunCallbacks<&Component::FixedUpdate, Component::kLacksFixedUpdate>(_fixedUpdates);
      for (size_t i = 0; i < _systems.size(); ++i) _systems[i].system->FixedStep(*this);
      ++_phase;
      ResumeRoutines(WaitKind::FixedStep);
      _time.inFixedStep = false;
    }
  }

  RunCallbacks<&Component::Update, Component::kLacksUpdate>(_updates);
  // The phase goes up before every resume pass, so waits begun earlier have a lower stamp and
  // qualify, while those begun during the pass do not.
  ++_phase;
  ResumeRoutines(WaitKind::NextFrame);
  RunInvokes();
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i].system->Animate(*this);
  RunCallbacks<&Component::LateUpdate, Component::kLacksLateUpdate>(_lateUpdates);
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i].system->Render(*this);
  for (size_t i = 0; i < onRender.size(); ++i) onRender[i](*this);
  ++_phase;
  ResumeRoutines(WaitKind::EndOfFrame);

  _inFrame = false;
  // _inFrame is already down, so a Destroy made by the callbacks below acts immediately and does
  // not refill the queue.
  auto queue = std::move(_destroyQueue);
  _destroyQueue.clear();
  for (auto& w : queue)
    if (GameObject* g = w.Get()) DestroyNow(g);

  // Scene changes: plain loads at once, asynchronous ones after a few frames of progress.
  auto pending = std::move(_pendingScenes);
  _pendingScenes.clear();
  std::vector<PendingScene> keep;
  for (auto& p : pending) {
    if (!p.op) {
      DoLoadScene(p.name);
      continue;
    }
    p.framesLoading++;
    // Progress goes 0.3, 0.6, 0.9, so a load can happen on the third Step at the earliest. It then
    // stays at 0.9 until allowSceneActivation is set.
    p.op->progress = std::min(0.9f, 0.3f * static_cast<float>(p.framesLoading));
    if (p.op->progress >= 0.9f && p.op->allowSceneActivation) {
      DoLoadScene(p.name);
      p.op->progress = 1.0f;
      p.op->isDone = true;
    } else {
      keep.push_back(std::move(p));
    }
  }
  // Requests queued by the scenes just built go behind the older ones and are first looked at in
  // the next Step.
  for (auto& p : _pendingScenes) keep.push_back(std::move(p));
  _pendingScenes = std::move(keep);

  CompactObjects();
  CompactRoutines();
}

// --- callback lists --------------------------------------------------------------------

void World::CallbackList::Insert(Component* c) {
  ++version;
  if (items.empty() || items.back()->_serial < c->_serial) {
    items.push_back(c);
    return;
  }
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(After(c->_serial - 1)), c);
}

// Removing a component that is not in the list changes nothing, not even the version, so callers
// need not check first.
void World::CallbackList::Remove(Component* c) {
  size_t i = After(c->_serial - 1);
  if (i < items.size() && items[i] == c) {
    ++version;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

size_t World::CallbackList::After(uint64_t serial) const {
  auto it = std::upper_bound(items.begin(), items.end(), serial, [](uint64_t s, const Component* c) { return s < c->_serial; });
  return static_cast<size_t>(it - items.begin());
}

// Brings the lists in line with the component's state and must run after any change to its life,
// enabled flag or activity. _listed and _queued remember the last result, so repeated calls insert
// nothing twice.
void World::SyncCallbacks(Component* c) {
  bool listed = c->_life && c->_enabled && c->_gameObject && c->_gameObject->activeInHierarchy();
  if (listed != c->_listed) {
    c->_listed = listed;
    auto sync = [&](CallbackList& list, uint8_t lacks) {
      if (!listed) list.Remove(c);
      else if (!(c->_lacks & lacks)) list.Insert(c);
    };
    sync(_updates, Component::kLacksUpdate);
    sync(_lateUpdates, Component::kLacksLateUpdate);
    sync(_fixedUpdates, Component::kLacksFixedUpdate);
  }
  bool queued = listed && !c->_started;
  if (queued != c->_queued) {
    c->_queued = queued;
    if (queued) _startQueue.Insert(c);
    else _startQueue.Remove(c);
  }
}

// Calls `Callback` on the started components of `list` that existed when the pass began.
// After a call that changed the list, the pass goes on after the component it called.
template <void (Component::*Callback)(), uint8_t Lacks>
void World::RunCallbacks(CallbackList& list) {
  // Components made during the pass have serials from here on. The list is sorted, so the first of
  // them ends the pass.
  const uint64_t end = _nextComponentSerial;
  for (size_t i = 0; i < list.items.size();) {
    Component* c = list.items[i];
    const uint64_t serial = c->_serial;
    if (serial >= end) break;
    const uint64_t version = list.version;
    if (c->_started) {
      (c->*Callback)();
      if (c->_lacks & Lacks) list.Remove(c);  // the base ran: nothing else changed
    }
    // If the component with serial 5 in 2, 5, 9 removes itself, the index of the first serial
    // above 5 is that of the 9, so nothing is skipped or called twice.
    i = list.version == version ? i + 1 : list.After(serial);
  }
}

// Unlike RunCallbacks this has no upper limit: a component that is created and awoken inside a
// Start gets its own Start in the same pass.
void World::RunStarts() {
  CallbackList& q = _startQueue;
  for (size_t i = 0; i < q.items.size();) {
    Component* c = q.items[i];
    const uint64_t serial = c->_serial;
    const uint64_t version = q.version;
    if (c->_awoken) {
      // Marked and taken off the queue before the call, so a disable and enable inside Start does
      // not queue it again.
      c->_started = true;
      c->_queued = false;
      q.Remove(c);
      c->Start();
    }
    i = q.version == version ? i + 1 : q.After(serial);
  }
}

void World::SetApplicationFocus(bool hasFocus) {
  CurrentScope scope(this);
  // Blocks CompactObjects during the walk, so entries may become null but do not move. The count
  // is fixed at the start, so components added by a callback are not told.
  ++_walkingComponents;
  for (size_t i = 0, n = _components.size(); i < n; ++i) {
    Component* c = _components[i];
    if (c && c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
  }
  --_walkingComponents;
  CompactObjects();
}

void World::AddSystem(std::type_index type, std::unique_ptr<System> sys) {
  int order = sys->Order();
  // Inserted before the first system with a greater order, so systems of equal order run in the
  // order they were added.
  auto it = std::find_if(_systems.begin(), _systems.end(), [&](const SystemEntry& e) { return e.system->Order() > order; });
  _systems.insert(it, SystemEntry{type, std::move(sys)});
}

// --- routines --------------------------------------------------------------------------

RoutineId World::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid() || !owner || !owner->_life) return 0;
  if (!owner->gameObject()->activeInHierarchy()) {
    Log::Write("Coroutine couldn't be started because the game object '" + owner->gameObject()->name + "' is inactive!");
    return 0;
  }
  auto st = std::make_unique<RoutineState>();
  st->id = _nextRoutineId++;
  st->owner = owner;
  st->root = routine.release();
  st->leaf = st->root;
  st->root.promise().state = st.get();
  RoutineState* raw = st.get();
  _routines.push_back(std::move(st));
  RoutineId id = raw->id;
  Resume(raw);
  return id;
}

// Time targets count from the current frame's time: 0.5 seconds begun at time 10 gives 10.5. The
// stamp makes even a wait of zero last until a later resume pass.
void World::BeginWait(RoutineState* st, WaitKind kind, double seconds, std::function<bool()> pred) {
  st->wait = kind;
  st->stamp = _phase;
  st->predicate = std::move(pred);
  if (kind == WaitKind::Seconds) st->until = _time.time + seconds;
  if (kind == WaitKind::RealSeconds) st->until = _time.unscaledTime + seconds;
}

void World::Resume(RoutineState* st) {
  if (!st->root || st->done || st->stopped) return;
  CurrentScope scope(this);
  st->wait = WaitKind::None;
  st->running = true;
  st->leaf.resume();
  st->running = false;
  if (st->done || st->stopped) {
    // A child awaited as `co_await Child()` is a temporary in its parent's frame, so destroying
    // the root ends the whole chain.
    if (st->root) st->root.destroy();
    st->root = {};
    st->leaf = {};
    st->done = true;
  }
}

void World::StopState(RoutineState* st) {
  if (!st->root || st->done) return;
  // A coroutine frame cannot be destroyed while it is executing. The flag is left for Resume,
  // which destroys the frame once control comes back.
  if (st->running) {
    st->stopped = true;
    return;
  }
  st->root.destroy();
  st->root = {};
  st->leaf = {};
  st->done = true;
  st->stopped = true;
}

void World::StopRoutine(Component* owner, RoutineId id) {
  // Goes by index because ending a routine runs destructors of its locals, and these may start
  // routines and grow the list.
  for (size_t i = 0; i < _routines.size(); ++i) {
    RoutineState* st = _routines[i].get();
    if (st->id == id && st->owner == owner) StopState(st);
  }
}

void World::StopAllRoutines(Component* owner) {
  for (size_t i = 0; i < _routines.size(); ++i) {
    RoutineState* st = _routines[i].get();
    if (st->owner == owner) StopState(st);
  }
}

size_t World::routineCount() const {
  return static_cast<size_t>(
      std::count_if(_routines.begin(), _routines.end(), [](const auto& st) { return st->root && !st->done; }));
}

void World::ResumeRoutines(WaitKind phase) {
  for (size_t i = 0; i < _routines.size(); ++i) {
    RoutineState* st = _routines[i].get();
    // A wait stamped 7 is taken up when the phase is 8; if the routine then waits again, the stamp
    // is 8 and this pass leaves it alone. Without the test a routine waiting in a loop could run
    // again within one pass.
    if (!st->root || st->done || st->running || st->stamp >= _phase) continue;
    bool ready = false;
    switch (st->wait) {
      case WaitKind::FixedStep:
        ready = phase == WaitKind::FixedStep;
        break;
      case WaitKind::EndOfFrame:
        ready = phase == WaitKind::EndOfFrame;
        break;
      case WaitKind::NextFrame:
        ready = phase == WaitKind::NextFrame;
        break;
      case WaitKind::Seconds:
        // Timed waits end only in the once-per-frame pass after Update, so they last until the
        // first frame at or past their target.
        ready = phase == WaitKind::NextFrame && _time.time + 1e-9 >= st->until;
        break;
      case WaitKind::RealSeconds:
        ready = phase == WaitKind::NextFrame && _time.unscaledTime + 1e-9 >= st->until;
        break;
      case WaitKind::Until:
        ready = phase == WaitKind::NextFrame && (!st->predicate || st->predicate());
        break;
      case WaitKind::None:
        break;
    }
    if (ready) Resume(st);
  }
}

// Called at the end of Step, when no resume pass is walking the list by index.
void World::CompactRoutines() {
  _routines.erase(std::remove_if(_routines.begin(), _routines.end(),
                                 [](const std::unique_ptr<RoutineState>& st) { return !st->root && !st->running; }),
                  _routines.end());
}

// --- delayed calls ---------------------------------------------------------------------

void World::AddInvoke(Component* owner, std::function<void()> fn, std::string name, float delay, float rate, bool repeating) {
  if (!owner || !owner->_life) return;
  InvokeEntry e{
      owner, owner->lifeToken(),   std::move(fn), std::move(name), _time.time + static_cast<double>(std::max(0.0f, delay)),
      rate,  repeating && rate > 0};
  _invokes.push_back(std::move(e));
}

void World::RunInvokes() {
  // The count is fixed, so calls added by a callback wait for the next frame even with no delay.
  for (size_t i = 0, n = _invokes.size(); i < n; ++i) {
    if (_invokes[i].cancelled || _invokes[i].life.expired()) {
      _invokes[i].cancelled = true;
      continue;
    }
    if (_time.time + 1e-9 < _invokes[i].due) continue;
    // Copied because the callback may add entries and move the vector while it runs.
    auto fn = _invokes[i].fn;
    // Counts from the due time, not from now, so lateness does not add up: due at 1.0 with rate
    // 0.5 and run at 1.2, the next is due at 1.5. Updated before the call, so the callback can
    // still cancel its own repetition.
    if (_invokes[i].repeating) _invokes[i].due += _invokes[i].rate;
    else _invokes[i].cancelled = true;
    fn();
  }
  _invokes.erase(
      std::remove_if(_invokes.begin(), _invokes.end(), [](const InvokeEntry& e) { return e.cancelled || e.life.expired(); }),
      _invokes.end());
}

void World::CancelInvokes(Component* owner, std::string_view name, bool all) {
  for (auto& e : _invokes)
    if (e.owner == owner && (all || e.name == name)) e.cancelled = true;
}

bool World::IsInvoking(const Component* owner, std::string_view name, bool any) const {
  return std::any_of(_invokes.begin(), _invokes.end(), [&](const InvokeEntry& e) {
    return e.owner == owner && !e.cancelled && !e.life.expired() && (any || e.name == name);
  });
}

}  // namespace engine

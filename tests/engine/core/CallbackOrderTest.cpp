// Which components the frame loop calls, and in what order, while the callbacks themselves
// enable, disable, deactivate, reparent, create and destroy components. The expected
// lists were recorded from the loop as it walked every component, and must not change.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Script;

// Records every callback as "<tag>.<callback><frame>" and runs the script's actions for
// (frame, callback) after recording.
class Actor : public Component {
 public:
  Actor(std::string tag, Script* script) : tag(std::move(tag)), _script(script) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("U"); }
  void LateUpdate() override { Note("L"); }
  void FixedUpdate() override { Note("F"); }
  void OnDestroy() override { Note("OnDestroy"); }

  std::string tag;

 private:
  void Note(const std::string& what);
  Script* _script;
};

// A component that only has a LateUpdate, and one with no per-frame callback at all.
class LateOnly : public Component {
 public:
  explicit LateOnly(std::vector<std::string>* log) : _log(log) {}
  void LateUpdate() override { _log->push_back("late.L" + std::to_string(world().time().frameCount)); }

 private:
  std::vector<std::string>* _log;
};
class Quiet : public Component {};

struct Script {
  World* world = nullptr;
  std::vector<std::string> log;
  // Key: "<tag>.<callback><frame>", e.g. "a.U2".
  std::map<std::string, std::function<void()>> actions;
};

void Actor::Note(const std::string& what) {
  bool perFrame = what == "U" || what == "L" || what == "F" || what == "Start";
  std::string key = tag + "." + what + (perFrame ? std::to_string(world().time().frameCount) : "");
  _script->log.push_back(key);
  auto it = _script->actions.find(key);
  if (it != _script->actions.end()) {
    auto fn = std::move(it->second);
    _script->actions.erase(it);
    fn();
  }
}

class CallbackOrder : public ::testing::Test {
 protected:
  CallbackOrder() { script.world = &world; }
  Actor* Make(const std::string& tag, GameObject* parent = nullptr, bool enabled = true) {
    GameObject* go = world.CreateGameObject(tag, parent);
    Actor* a = go->AddComponent<Actor>(tag, &script);
    if (!enabled) a->SetEnabled(false);
    objects[tag] = go;
    actors[tag] = a;
    return a;
  }
  // Only the per-frame callbacks of frame `frame` (and the lifecycle calls among them).
  std::vector<std::string> Frame(int frame) {
    script.log.clear();
    world.Step(kFrame);
    EXPECT_EQ(world.time().frameCount, frame);
    return script.log;
  }

  Script script;  // outlives the world: the actors note their OnDestroy in it
  World world;
  std::map<std::string, GameObject*> objects;
  std::map<std::string, Actor*> actors;
};

using Log = std::vector<std::string>;

TEST_F(CallbackOrder, ChangesMadeInsideStartUpdateAndLateUpdate) {
  GameObject* shelf = world.CreateGameObject("shelf", nullptr, false);  // an inactive parent
  Make("early");
  Make("a");
  Make("b");
  Make("c", nullptr, false);
  Make("d");
  Make("e");
  Make("f");
  Make("g");
  Make("h", shelf);
  world.time().fixedDeltaTime = 1.0f / 60.0f;
  script.log.clear();

  // Inside Start (frame 1): a disables a later component before it starts, enables one that
  // was disabled, creates a new one, destroys one at once and deactivates another.
  script.actions["a.Start1"] = [&] {
    actors["b"]->SetEnabled(false);
    actors["c"]->SetEnabled(true);
    Make("n1");
    world.DestroyImmediate(objects["g"]);
    objects["d"]->SetActive(false);
  };
  EXPECT_EQ(Frame(1), (Log{"early.Start1", "a.Start1",    "b.OnDisable", "c.OnEnable", "n1.Awake", "n1.OnEnable", "g.OnDisable",
                           "g.OnDestroy",  "d.OnDisable", "c.Start1",    "e.Start1",   "f.Start1", "n1.Start1",   "early.F1",
                           "a.F1",         "c.F1",        "e.F1",        "f.F1",       "n1.F1",    "early.U1",    "a.U1",
                           "c.U1",         "e.U1",        "f.U1",        "n1.U1",      "early.L1", "a.L1",        "c.L1",
                           "e.L1",         "f.L1",        "n1.L1"}));

  // Inside Update (frame 2): the changes reach components later in the order at once and
  // earlier ones from the next callback on. A component created now first runs next frame.
  script.actions["c.U2"] = [&] {
    actors["early"]->SetEnabled(false);                        // already updated this frame
    actors["b"]->SetEnabled(true);                             // never started: starts next frame
    objects["e"]->transform().SetParent(&shelf->transform());  // later: skipped
    objects["h"]->transform().SetParent(nullptr);              // wakes, starts next frame
    world.Destroy(objects["f"]);                               // at the end of the frame
    objects["d"]->SetActive(true);                             // never started
    Make("n2");
  };
  EXPECT_EQ(Frame(2), (Log{"early.F2",   "a.F2",        "c.F2",    "e.F2",        "f.F2",
                           "n1.F2",      "early.U2",    "a.U2",    "c.U2",        "early.OnDisable",
                           "b.OnEnable", "e.OnDisable", "h.Awake", "h.OnEnable",  "d.OnEnable",
                           "n2.Awake",   "n2.OnEnable", "f.U2",    "n1.U2",       "a.L2",
                           "c.L2",       "f.L2",        "n1.L2",   "f.OnDisable", "f.OnDestroy"}));

  // Inside LateUpdate (frame 3): a component disables itself, deactivates a later one,
  // reparents one back out of the inactive parent, and destroys one at once.
  script.actions["a.L3"] = [&] {
    actors["a"]->SetEnabled(false);
    objects["n1"]->SetActive(false);
    objects["e"]->transform().SetParent(nullptr);
    world.DestroyImmediate(objects["h"]);
    actors["early"]->SetEnabled(true);
  };
  EXPECT_EQ(Frame(3), (Log{"b.Start3",       "d.Start3",    "h.Start3",     "n2.Start3",  "a.F3",        "b.F3",
                           "c.F3",           "d.F3",        "h.F3",         "n1.F3",      "n2.F3",       "a.U3",
                           "b.U3",           "c.U3",        "d.U3",         "h.U3",       "n1.U3",       "n2.U3",
                           "a.L3",           "a.OnDisable", "n1.OnDisable", "e.OnEnable", "h.OnDisable", "h.OnDestroy",
                           "early.OnEnable", "b.L3",        "c.L3",         "d.L3",       "e.L3",        "n2.L3"}));

  EXPECT_EQ(Frame(4), (Log{"early.F4", "b.F4", "c.F4", "d.F4", "e.F4", "n2.F4", "early.U4", "b.U4", "c.U4", "d.U4", "e.U4",
                           "n2.U4", "early.L4", "b.L4", "c.L4", "d.L4", "e.L4", "n2.L4"}));

  // Frame 5: taking out components that already ran does not make the pass skip the next.
  script.actions["c.U5"] = [&] {
    actors["b"]->SetEnabled(false);
    world.DestroyImmediate(objects["early"]);
  };
  script.actions["c.L5"] = [&] { world.DestroyImmediate(objects["d"]); };
  EXPECT_EQ(Frame(5), (Log{"early.F5",
                           "b.F5",
                           "c.F5",
                           "d.F5",
                           "e.F5",
                           "n2.F5",
                           "early.U5",
                           "b.U5",
                           "c.U5",
                           "b.OnDisable",
                           "early.OnDisable",
                           "early.OnDestroy",
                           "d.U5",
                           "e.U5",
                           "n2.U5",
                           "c.L5",
                           "d.OnDisable",
                           "d.OnDestroy",
                           "e.L5",
                           "n2.L5"}));
}

TEST_F(CallbackOrder, ComponentsRunOnlyTheCallbacksTheyHave) {
  std::vector<std::string> late;
  Make("a");
  GameObject* go = world.CreateGameObject("x");
  go->AddComponent<Quiet>();
  go->AddComponent<LateOnly>(&late);
  Make("b");
  script.log.clear();
  world.Step(kFrame);
  // The components without an Update drop out of the pass without hiding the next one.
  EXPECT_EQ(script.log, (Log{"a.Start1", "b.Start1", "a.U1", "b.U1", "a.L1", "b.L1"}));
  for (int i = 0; i < 2; ++i) world.Step(kFrame);
  EXPECT_EQ(late, (Log{"late.L1", "late.L2", "late.L3"}));
  go->SetActive(false);
  world.Step(kFrame);
  go->SetActive(true);
  world.Step(kFrame);
  EXPECT_EQ(late, (Log{"late.L1", "late.L2", "late.L3", "late.L5"}));
}

TEST_F(CallbackOrder, ObjectsDestroyedAtOnceInsideAPassAreFreedOnlyAfterTheFrame) {
  // A component destroys an earlier object and itself at once, then copies a template: the
  // pass still reaches every later component once, and nothing is freed under it.
  Make("x");
  Make("a");
  Make("y");
  Make("z");
  Prefab copy{"copy", [this](World& w) {
                GameObject* go = w.CreateGameObject("copy");
                go->AddComponent<Actor>("copy", &script);
                return go;
              }};
  world.Step(kFrame);
  auto xWeak = objects["x"]->weak();
  script.actions["a.U2"] = [&] {
    world.DestroyImmediate(objects["x"]);
    world.DestroyImmediate(objects["a"]);
    world.Instantiate(copy);
  };
  EXPECT_EQ(Frame(2), (Log{"x.F2", "a.F2", "y.F2", "z.F2", "x.U2", "a.U2", "x.OnDisable", "x.OnDestroy", "a.OnDisable",
                           "a.OnDestroy", "copy.Awake", "copy.OnEnable", "y.U2", "z.U2", "y.L2", "z.L2"}));
  EXPECT_FALSE(xWeak);
  EXPECT_EQ(Frame(3), (Log{"copy.Start3", "y.F3", "z.F3", "copy.F3", "y.U3", "z.U3", "copy.U3", "y.L3", "z.L3", "copy.L3"}));
}

}  // namespace

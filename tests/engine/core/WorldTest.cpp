/*
 * Drives a World with hand-stepped frames and checks which callbacks, coroutine resumes, timed
 * calls and scene changes happen, and when. A test builds objects, steps a number of fixed-length
 * frames, then compares a log or a counter with the expected result. Lifecycle callbacks reach the
 * log through a global pointer that the fixture sets for the length of one test, while coroutine
 * tests keep their results in their own components. Expected values depend on the exact frame
 * count, so an added or removed step changes them. The last two tests cover seeded random ranges
 * and integer rounding, and need no World.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

// Waits in these tests are counted in frames of this length: 60 frames are one second, and a wait
// of 0.5 s takes 30.
constexpr float kFrame = 1.0f / 60.0f;

// Points at the running fixture's log, and is null outside a WorldTest. Note drops its text when
// it is null, so a Probe can exist without a log.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& s) {
  if (g_events) g_events->push_back(s);
}

// Logs its callbacks as "<tag>.<callback>". FixedUpdate is counted instead, because the number of
// fixed steps varies from frame to frame and would disturb the expected lists.
class Probe : public Component {
 public:
  explicit Probe(std::string tag) : _tag(std::move(tag)) {}
  void Awake() override { Note(_tag + ".Awake"); }
  void OnEnable() override { Note(_tag + ".OnEnable"); }
  void OnDisable() override { Note(_tag + ".OnDisable"); }
  void Start() override { Note(_tag + ".Start"); }
  void Update() override { Note(_tag + ".Update"); }
  void LateUpdate() override { Note(_tag + ".LateUpdate"); }
  void FixedUpdate() override { ++fixedCount; }
  void OnDestroy() override { Note(_tag + ".OnDestroy"); }
  void OnApplicationFocus(bool f) override { Note(_tag + (f ? ".Focus" : ".Blur")); }
  int fixedCount = 0;

 private:
  std::string _tag;
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // Runs before the fixture's members are destroyed, so callbacks made while the World is torn
  // down go nowhere instead of into the log.
  void TearDown() override { g_events = nullptr; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // Declared before the world, so it is destroyed after it.
  std::vector<std::string> events;
  World world;
};

TEST_F(WorldTest, LifecycleOrderForObjectsCreatedActiveAndDuringABuild) {
  auto* a = world.CreateGameObject("a");
  a->AddComponent<Probe>("a");
  // AddComponent on an active object runs Awake and OnEnable before it returns; no frame is
  // needed.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  events.clear();

  // A held build activates everything together, in creation order, after the build.
  world.BeginHold();
  auto* b = world.CreateGameObject("b");
  b->AddComponent<Probe>("b");
  auto* c = world.CreateGameObject("c", b);
  c->AddComponent<Probe>("c");
  EXPECT_TRUE(events.empty());
  world.EndHold();
  EXPECT_EQ(events, (std::vector<std::string>{"b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
  events.clear();

  world.Step(kFrame);
  // The frame goes phase by phase over all components, not component by component: every Start
  // comes before the first Update, and every Update before the first LateUpdate.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate",
                                              "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(WorldTest, InactiveObjectsWaitForActivationAndParentsGateChildren) {
  auto* parent = world.CreateGameObject("p", nullptr, false);
  auto* child = world.CreateGameObject("c", parent);
  child->AddComponent<Probe>("c");
  // The child's own flag stays true under an inactive parent; activeInHierarchy is the one that
  // takes the parents into account, and the callbacks follow it.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_TRUE(events.empty());

  parent->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  events.clear();
  parent->SetActive(false);
  // No Start appears, since no frame was stepped between the activation and this deactivation.
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
  events.clear();

  // A disabled component gets Awake but no OnEnable, Start or Update.
  parent->SetActive(true);
  events.clear();
  auto* d = world.CreateGameObject("d");
  auto* probe = d->AddComponent<Probe>("d");
  probe->SetEnabled(false);
  // Clearing here drops what AddComponent and SetEnabled logged, so the check below covers just
  // the frame that follows.
  events.clear();
  Frames(1);
  // rfind with position 0 is a prefix test: npos means the entry does not start with "d.". Entries
  // from "c", active again by now, are allowed.
  for (auto& e : events) EXPECT_EQ(e.rfind("d.", 0), std::string::npos) << e;
}

TEST_F(WorldTest, DestroyIsDeferredInsideAFrameAndWeakHandlesClear) {
  auto* a = world.CreateGameObject("a");
  auto* p = a->AddComponent<Probe>("a");
  auto weakObj = a->weak();
  auto weakComp = p->WeakSelf<Probe>();
  Frames(1);
  events.clear();

  // Destroys its target from inside Update and reads it again straight after, which works because
  // Destroy leaves the object alive until the end of the frame. Clearing target keeps the next
  // Update from touching a freed object.
  class Killer : public Component {
   public:
    GameObject* target = nullptr;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      if (!target) return;
      world().Destroy(target);
      sawAliveAfterDestroy = !target->isDestroyed();
      target = nullptr;
    }
  };
  auto* k = world.CreateGameObject("k")->AddComponent<Killer>();
  k->target = a;
  Frames(2);
  EXPECT_TRUE(k->sawAliveAfterDestroy);
  // Both handles were taken before the destruction and must now test false; the raw pointers a and
  // p may no longer be used.
  EXPECT_FALSE(weakObj);
  EXPECT_FALSE(weakComp);
  EXPECT_NE(std::find(events.begin(), events.end(), "a.OnDisable"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "a.OnDestroy"), events.end());
  EXPECT_EQ(world.Find("a"), nullptr);
}

// --- routines ----------------------------------------------------------------------------

class Sequencer : public Component {
 public:
  std::vector<std::string> log;
  // Passes through every kind of wait in turn and logs the frame number after each, so the log
  // shows the frame in which each wait resumed.
  Routine Steps() {
    log.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await Wait::NextFrame();
    log.push_back("frame@" + std::to_string(Time::frameCount()));
    co_await Wait::Seconds(0.1f);
    log.push_back("seconds@" + std::to_string(Time::frameCount()));
    co_await Wait::FixedStep();
    log.push_back("fixed@" + std::to_string(Time::frameCount()));
    co_await Wait::EndOfFrame();
    log.push_back("eof@" + std::to_string(Time::frameCount()));
    co_await Nested();
    log.push_back("end@" + std::to_string(Time::frameCount()));
  }
  Routine Nested() {
    co_await Wait::RealSeconds(0.05f);
    log.push_back("nested@" + std::to_string(Time::frameCount()));
  }
  // Counts before it waits, so the count is one as soon as the routine starts and grows by one per
  // resume. The counter must outlive the routine.
  Routine Forever(int* counter) {
    for (;;) {
      ++*counter;
      co_await Wait::NextFrame();
    }
  }
};

TEST_F(WorldTest, RoutineWaitsResumeInTheirPhases) {
  auto* s = world.CreateGameObject("s")->AddComponent<Sequencer>();
  world.Step(kFrame);  // frame 1
  s->StartRoutine(s->Steps());
  // StartRoutine runs the body up to its first wait before returning, so "begin" is logged without
  // another step.
  ASSERT_EQ(s->log.size(), 1u);
  EXPECT_EQ(s->log[0], "begin@1");
  // The fixed-step wait entered in frame 8 resumes in frame 9, and the end-of-frame wait resumes
  // later in that same frame. Nested then takes frames 10 to 12, and its parent continues in the
  // frame in which it ends.
  Frames(30);
  // 0.1 s of game time is 6 frames after frame 2; the nested real-time wait is 3 frames.
  EXPECT_EQ(s->log, (std::vector<std::string>{"begin@1", "frame@2", "seconds@8", "fixed@9", "eof@9", "nested@12", "end@12"}));
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(WorldTest, SecondsWaitStopsWhileTimeScaleIsZeroButRealSecondsRun) {
  class Two : public Component {
   public:
    bool game = false, real = false;
    Routine Game() {
      co_await Wait::Seconds(0.5f);
      game = true;
    }
    Routine Real() {
      co_await Wait::RealSeconds(0.5f);
      real = true;
    }
  };
  auto* t = world.CreateGameObject("t")->AddComponent<Two>();
  t->StartRoutine(t->Game());
  t->StartRoutine(t->Real());
  Time::SetTimeScale(0);
  auto* p = world.CreateGameObject("p")->AddComponent<Probe>("p");
  // One second of real time passes here, twice what Real needs, while game time stands still; that
  // also means no fixed steps.
  Frames(60);
  EXPECT_FALSE(t->game);
  EXPECT_TRUE(t->real);
  EXPECT_EQ(p->fixedCount, 0);
  Time::SetTimeScale(1);
  // 29 frames give 0.483 s of game time, just short of 0.5 s. The two after them reach 0.517 s,
  // leaving a frame of slack for rounding.
  Frames(29);
  EXPECT_FALSE(t->game);
  Frames(2);
  EXPECT_TRUE(t->game);
}

TEST_F(WorldTest, RoutinesStopOnStopAllDeactivationAndDestroy) {
  // One way of ending a routine. The lambdas capture nothing, so they convert to plain function
  // pointers and get what they act on as arguments.
  struct Case {
    const char* what;
    void (*cut)(World&, GameObject*, Sequencer*);
  };
  const Case cases[] = {
      {"StopAllRoutines", [](World&, GameObject*, Sequencer* s) { s->StopAllRoutines(); }},
      {"deactivate", [](World&, GameObject* g, Sequencer*) { g->SetActive(false); }},
      {"deactivate parent", [](World&, GameObject* g, Sequencer*) { g->parent()->SetActive(false); }},
      {"destroy", [](World& w, GameObject* g, Sequencer*) { w.Destroy(g); }},
  };
  for (const Case& c : cases) {
    auto* parent = world.CreateGameObject("parent");
    auto* g = world.CreateGameObject("g", parent);
    auto* s = g->AddComponent<Sequencer>();
    int counter = 0;
    s->StartRoutine(s->Forever(&counter));
    Frames(3);
    // One count from the start and one from each of the three frames.
    EXPECT_EQ(counter, 4) << c.what;
    c.cut(world, g, s);
    Frames(3);
    // Still 4, so the routine did not resume even in the first frame after the cut. This also
    // matters for memory: counter goes out of scope at the end of this round.
    EXPECT_EQ(counter, 4) << c.what;
    EXPECT_EQ(world.routineCount(), 0u) << c.what;
    world.Destroy(parent);
  }
}

TEST_F(WorldTest, StartingARoutineOnAnInactiveObjectIsLoggedAndIgnored) {
  LogCapture logs;
  auto* g = world.CreateGameObject("sleepy", nullptr, false);
  auto* s = g->AddComponent<Sequencer>();
  int counter = 0;
  // Calling Forever only creates the routine; its body would run from StartRoutine. A refused
  // start returns id 0 and leaves the counter untouched.
  EXPECT_EQ(s->StartRoutine(s->Forever(&counter)), 0u);
  EXPECT_EQ(counter, 0);
  EXPECT_TRUE(logs.Contains("Coroutine couldn't be started because the game object 'sleepy' is inactive!"));
}

// Here the routine is cut while it is itself running. It carries on to its next wait and must not
// come back from there, so the increment after that wait is not reached.
TEST_F(WorldTest, ARoutineMayStopItselfAndDestroyItsOwner) {
  class Self : public Component {
   public:
    int after = 0;
    Routine Run(bool destroy) {
      co_await Wait::NextFrame();
      if (destroy) world().DestroyImmediate(gameObject());
      else StopAllRoutines();
      co_await Wait::NextFrame();
      ++after;
    }
  };
  for (bool destroy : {false, true}) {
    auto* s = world.CreateGameObject("self")->AddComponent<Self>();
    auto weak = s->WeakSelf<Self>();
    s->StartRoutine(s->Run(destroy));
    Frames(5);
    // In the destroy round s has been freed by now, so only the weak handle may be looked at.
    if (!destroy) {
      EXPECT_EQ(s->after, 0);
    }
    EXPECT_EQ(static_cast<bool>(weak), !destroy);
    EXPECT_EQ(world.routineCount(), 0u);
  }
}

TEST_F(WorldTest, ANestedRoutineThatThrowsOrIsStoppedEndsItsParentThere) {
  // Each case: how the child ends early. The parent's statement after the child must never
  // run, and the guards of both frames must run once.
  class Nest : public Component {
   public:
    std::vector<std::string> log;
    // Cases 0 and 1 both end in the throw. Case 0 throws before any wait, so the exception arises
    // while StartRoutine is still on the stack and must not escape to its caller; case 1 throws on
    // a resume by the frame loop.
    Routine Child(int how) {
      ScopeGuard g([this] { log.push_back("child guard"); });
      if (how == 1) co_await Wait::NextFrame();
      if (how <= 1) throw std::runtime_error("boom");
      if (how == 2) {  // stops its own routine, then returns without waiting
        StopAllRoutines();
        co_return;
      }
      co_await Wait::Seconds(10);  // how == 3: stopped from outside while it waits
    }
    Routine Parent(int how) {
      ScopeGuard g([this] { log.push_back("parent guard"); });
      log.push_back("before");
      co_await Child(how);
      log.push_back("after child");
      // If the parent did get past the first child, this second run would add another "child
      // guard" to the log as well.
      co_await Child(how);
    }
  };
  for (int how : {0, 1, 2, 3}) {
    // Created anew in each round, so an exception logged for one case cannot satisfy the check of
    // the next.
    LogCapture logs;
    auto* n = world.CreateGameObject("nest")->AddComponent<Nest>();
    n->StartRoutine(n->Parent(how));
    Frames(3);
    if (how == 3) n->StopAllRoutines();
    Frames(2);
    // The inner frame unwinds before the outer one, hence the child's guard first. "after child"
    // is missing in all four cases, even where the child returned normally after stopping its own
    // routine.
    EXPECT_EQ(n->log, (std::vector<std::string>{"before", "child guard", "parent guard"})) << how;
    EXPECT_EQ(world.routineCount(), 0u) << how;
    EXPECT_EQ(logs.Contains("Exception in a timed sequence: boom"), how <= 1) << how;
    world.Destroy(n->gameObject());
  }
}

TEST_F(WorldTest, ScopeGuardsRunWhenARoutineEndsOrIsCutShort) {
  class Locker : public Component {
   public:
    bool locked = false;
    Routine Hold(float seconds) {
      locked = true;
      // Runs when the coroutine frame is destroyed, whether the body finished or was cut at the
      // wait. It writes through this, so the component must still exist then.
      ScopeGuard unlock([this] { locked = false; });
      co_await Wait::Seconds(seconds);
    }
  };
  struct Case {
    const char* what;
    void (*cut)(World&, Locker*);
  };
  const Case cases[] = {
      {"runs to its end", [](World&, Locker*) {}},
      {"stopped", [](World&, Locker* l) { l->StopAllRoutines(); }},
      {"deactivated", [](World&, Locker* l) { l->gameObject()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    auto* l = world.CreateGameObject("locker")->AddComponent<Locker>();
    l->StartRoutine(l->Hold(0.5f));
    // The hold lasts 30 frames, so it is still waiting after 10. The 40 frames after the cut are
    // enough for the uncut case to finish by itself.
    Frames(10);
    EXPECT_TRUE(l->locked) << c.what;
    c.cut(world, l);
    Frames(40);
    EXPECT_FALSE(l->locked) << c.what;
    world.Destroy(l->gameObject());
  }
}

// --- invokes, time, focus ---------------------------------------------------------------

TEST_F(WorldTest, InvokeFiresOnGameTimeAndRepeatsUntilCancelled) {
  auto* g = world.CreateGameObject("g");
  auto* p = g->AddComponent<Probe>("p");
  int once = 0, repeat = 0;
  p->Invoke([&] { ++once; }, 0.5f);
  p->InvokeRepeating([&] { ++repeat; }, 0.1f, 0.25f);
  Frames(29);  // 0.483 s
  EXPECT_EQ(once, 0);
  // Frame 30 lands on the due time of 0.5 s, and the call has to fire in that frame, not in the
  // one after it.
  Frames(1);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeat, 2);  // at 0.1 and 0.35
  Frames(60);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeat, 6);  // 0.6, 0.85, 1.1, 1.35
  p->CancelInvoke();
  // Left running, the repeat would have fired four more times in this second: at 1.6, 1.85, 2.1
  // and 2.35 s.
  Frames(60);
  EXPECT_EQ(repeat, 6);
}

TEST_F(WorldTest, ByNameInvokeCallsTheRegisteredOperationOrLogsAMissingOne) {
  LogCapture logs;
  auto* g = world.CreateGameObject("Audio");
  auto* p = g->AddComponent<Probe>("p");
  int calls = 0;
  p->RegisterOperation("UpdateMusic", [&] { ++calls; });
  p->Invoke("UpdateMusic", 0.1f);
  p->Invoke("Missing", 0.1f);
  EXPECT_TRUE(p->IsInvoking("UpdateMusic"));
  // Seven frames are 0.117 s, one frame past the delay. A name without a registered operation ends
  // in a log line that names the object and the operation.
  Frames(7);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(p->IsInvoking("UpdateMusic"));
  EXPECT_TRUE(logs.Contains("Trying to Invoke method: Audio.Missing couldn't be called."));
  // SendMessage uses the same registered operations but calls at once, without a frame, and
  // returns true when it found one.
  EXPECT_TRUE(g->SendMessage("UpdateMusic"));
  EXPECT_EQ(calls, 2);
}

TEST_F(WorldTest, FixedStepsFollowScaledTimeAndLongFramesAreClamped) {
  auto* p = world.CreateGameObject("g")->AddComponent<Probe>("p");
  Frames(1);
  // The first frame is left out of the count, so that the 60 frames measured next start from a
  // running world.
  p->fixedCount = 0;
  Frames(60);  // one second: 50 fixed steps
  EXPECT_EQ(p->fixedCount, 50);
  Time::SetTimeScale(0.5f);
  p->fixedCount = 0;
  Frames(60);
  // At half speed the same 60 frames are 0.5 s of game time, so half as many fixed steps run;
  // their length in game time does not change.
  EXPECT_EQ(p->fixedCount, 25);
  Time::SetTimeScale(1);
  float before = Time::time();
  world.Step(5.0f);  // a stall: simulated as the maximum frame time
  EXPECT_NEAR(Time::time() - before, 1.0f / 3.0f, 1e-5);
  // The clamp applies to game time alone; the unscaled delta still reports the full stall.
  EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0f, 1e-6);
}

TEST_F(WorldTest, FocusReachesActiveEnabledComponents) {
  world.CreateGameObject("a")->AddComponent<Probe>("a");
  world.CreateGameObject("b", nullptr, false)->AddComponent<Probe>("b");
  events.clear();
  world.SetApplicationFocus(false);
  world.SetApplicationFocus(true);
  // "b" sits on an inactive object and hears nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Blur", "a.Focus"}));
}

// --- scenes ------------------------------------------------------------------------------

TEST_F(WorldTest, SceneLoadKeepsSurvivorsAndAsyncLoadHoldsActivation) {
  int built = 0;
  world.RegisterScene("first", [&](World& w) {
    auto* keeper = w.CreateGameObject("keeper");
    keeper->AddComponent<Probe>("keeper");
    w.DontDestroyOnLoad(keeper);
    w.CreateGameObject("temp")->AddComponent<Probe>("temp");
  });
  world.RegisterScene("second", [&](World& w) {
    ++built;
    w.CreateGameObject("fresh")->AddComponent<Probe>("fresh");
  });
  world.LoadScene("first");
  Frames(1);
  auto op = world.LoadSceneAsync("second");
  // Set before the next step, so the load cannot activate first. While it is held, progress stops
  // at 0.9 and the scene's builder does not run; once allowed, a single frame finishes the load.
  op->allowSceneActivation = false;
  Frames(10);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(built, 0);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(built, 1);
  EXPECT_NE(world.Find("keeper"), nullptr);
  // "temp" goes with the first scene, while "keeper" was marked to survive the load.
  EXPECT_EQ(world.Find("temp"), nullptr);
  EXPECT_NE(world.Find("fresh"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "second");

  LogCapture logs;
  world.LoadScene("nowhere");
  EXPECT_EQ(logs.Lines().size(), 1u);
}

TEST_F(WorldTest, InstantiateActivatesTheWholeCopyAfterItIsBuilt) {
  Prefab prefab{"unit", [](World& w) {
                  auto* root = w.CreateGameObject("unit");
                  root->AddComponent<Probe>("root");
                  w.CreateGameObject("child", root)->AddComponent<Probe>("child");
                  return root;
                }};
  auto* holder = world.CreateGameObject("holder");
  auto* copy = world.Instantiate(prefab, holder);
  EXPECT_EQ(copy->parent(), holder);
  // The log shows the tags given to Probe, not the object names: "root" is on the object called
  // "unit". The parent's component is activated before the child's.
  EXPECT_EQ(events, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(WorldTest, TransformsComposeThroughParents) {
  auto* p = world.CreateGameObject("p");
  p->transform().localPosition = {1, 0, 0};
  p->transform().localRotation = Quat::Euler(0, 90, 0);
  p->transform().localScale = {2, 2, 2};
  auto* c = world.CreateGameObject("c", p);
  c->transform().localPosition = {0, 0, 1};
  // Scale, then rotation, then translation: (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees
  // about y to (2, 0, 0), and moved by the parent to (3, 0, 0).
  Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 3, 1e-5);
  EXPECT_NEAR(w.z, 0, 1e-5);
  // Passing true keeps the world pose, so the position stays at x = 3 and the parent's 90 degree
  // turn moves into the child's own rotation.
  c->transform().SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().x, 3, 1e-5);
  EXPECT_NEAR(c->transform().eulerAngles().y, 90, 1e-3);
  Vec3 e = Quat::Euler(30, 45, 60).EulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
}

TEST(Random, RangesAreSeededAndBounded) {
  Random::InitState(7);
  std::vector<int> a;
  for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 3));
  // The generator's state is shared and static, so seeding it again with the same value must
  // repeat the sequence number for number.
  Random::InitState(7);
  bool seen[3] = {};
  for (int i = 0; i < 100; ++i) {
    int v = Random::Range(0, 3);
    EXPECT_EQ(v, a[static_cast<size_t>(i)]);
    // These assert rather than expect, because v indexes seen on the next lines and a value out of
    // range must end the test first.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen[v] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  // Integer ranges leave out the upper bound, so 5 to 5 is empty and gives the lower bound. Float
  // ranges, below, may reach their upper bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
}

// Ties go to the even neighbour, so 2.5 goes down and 3.5 up. Values beyond the int range stop at
// its limits, and NaN becomes 0.
TEST(RoundToInt, HalvesToEvenAndSaturates) {
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(3.5), 4);
  EXPECT_EQ(RoundToInt(-2.5), -2);
  EXPECT_EQ(RoundToInt(1e20), 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int, so its negation would have
  // a wider type.
  EXPECT_EQ(RoundToInt(-1e20), -2147483647 - 1);
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
}

}  // namespace

// Per-frame cost of fighting units: each has a navigation agent chasing a moving target
// (re-aimed every 0.1 s, as the fight loop does) with separation between agents, and an
// animation state machine switching walk/idle/attack and raising attack events.
// Reported as time per agent per frame ("per_agent").
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"

using namespace engine;

namespace {

std::shared_ptr<const AnimatorController> UnitController() {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Idle";
  c->states = {
      {"Idle", 1.0f, true, 1, {}},
      {"Move", 0.8f, true, 1, {}},
      {"Attack", 0.7f, true, 1, {{0.2f, "AttackVFX"}, {0.5f, "Attack"}}},
  };
  using K = AnimConditionKind;
  c->transitions = {
      {"Idle", "Move", {{K::If, "Move"}}},
      {"Move", "Idle", {{K::IfNot, "Move"}}},
      {"Idle", "Attack", {{K::If, "Attack"}}},
      {"Attack", "Move", {{K::If, "Move"}}},
      {"Attack", "Idle", {{K::IfNot, "Attack"}}, true},
  };
  return c;
}

// What a unit does each frame with its agent and its animator.
class Unit : public Component {
 public:
  NavAgent* agent = nullptr;
  Animator* anim = nullptr;
  int hits = 0;
  void Awake() override {
    RegisterOperation("Attack", [this] { ++hits; });
    RegisterOperation("AttackVFX", [] {});
  }
  void Update() override {
    bool moving = agent->velocity().Magnitude() > 0.2f;
    anim->SetBool("Move", moving);
    anim->SetBool("Attack", !moving && agent->hasPath());
  }
};

struct Army {
  World world;
  std::vector<Unit*> units;
  int64_t frame = 0;

  explicit Army(int count) {
    auto controller = UnitController();
    for (int i = 0; i < count; ++i) {
      GameObject* go = world.CreateGameObject("Unit");
      float side = i % 2 ? 1.0f : -1.0f;
      go->transform().SetPosition({static_cast<float>(i / 2 % 15) * 1.3f - 9, 0, side * (8 + static_cast<float>(i / 30) * 1.3f)});
      auto* agent = go->AddComponent<NavAgent>();
      agent->speed = 6;
      agent->stoppingDistance = i % 3 == 0 ? 4.0f : 1.5f;
      auto* anim = go->AddComponent<Animator>();
      anim->controller = controller;
      auto* unit = go->AddComponent<Unit>();
      unit->agent = agent;
      unit->anim = anim;
      units.push_back(unit);
    }
  }

  // Every 0.1 s each unit is sent toward one of a few targets that circle the room, so
  // the armies keep walking, meet and crowd.
  void Frame() {
    if (frame % 6 == 0) {
      float t = static_cast<float>(frame) / 60.0f;
      for (size_t i = 0; i < units.size(); ++i) {
        float phase = static_cast<float>(i % 5) * 1.2566f + (i % 2 ? kPi : 0);
        Vec3 target{std::sin(t * 0.4f + phase) * 7, 0, std::cos(t * 0.3f + phase) * 7};
        units[i]->agent->SetDestination(target);
      }
    }
    world.Step(1.0f / 60.0f);
    ++frame;
  }
};

void BM_AgentsWithAnimators(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Army army(count);
  for (int i = 0; i < 120; ++i) army.Frame();  // into the fight
  for (auto _ : state) army.Frame();
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(count),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AgentsWithAnimators)->Arg(30)->Arg(300);

// The navigation step alone, same scene.
void BM_NavStepOnly(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Army army(count);
  for (int i = 0; i < 120; ++i) army.Frame();
  NavSystem& nav = army.world.GetSystem<NavSystem>();
  for (auto _ : state) nav.Step(1.0f / 60.0f);
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(count),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavStepOnly)->Arg(30)->Arg(300)->Arg(3000);

// Linear growth: the same crowd density over a room that grows with the number of agents
// (each agent walks back and forth near its own spot among its neighbours), so the time per
// agent should not depend on the count.
void BM_NavSameDensity(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world;
  std::vector<NavAgent*> agents;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    GameObject* go = world.CreateGameObject("Unit");
    go->transform().SetPosition({static_cast<float>(i % side) * 1.2f, 0, static_cast<float>(i / side) * 1.2f});
    auto* agent = go->AddComponent<NavAgent>();
    agent->speed = 6;
    agents.push_back(agent);
  }
  NavSystem& nav = world.GetSystem<NavSystem>();
  int64_t frame = 0;
  auto aim = [&] {
    float s = (frame / 60) % 2 ? 1.5f : -1.5f;
    for (int i = 0; i < count; ++i) {
      Vec3 home{static_cast<float>(i % side) * 1.2f, 0, static_cast<float>(i / side) * 1.2f};
      agents[static_cast<size_t>(i)]->SetDestination(home + Vec3{i % 2 ? s : -s, 0, 0});
    }
  };
  for (; frame < 120; ++frame) {
    if (frame % 6 == 0) aim();
    nav.Step(1.0f / 60.0f);
  }
  for (auto _ : state) {
    if (frame % 6 == 0) aim();
    nav.Step(1.0f / 60.0f);
    ++frame;
  }
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(count),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavSameDensity)->Arg(30)->Arg(300)->Arg(3000);

}  // namespace

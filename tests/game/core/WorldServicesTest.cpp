// Each world has its own random sequence, preference store, scene services and broadcasts,
// whether the worlds share a thread or run on several.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/core/Broadcast.h"
#include "game/core/Singleton.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Service : public game::Singleton<Service> {};

inline game::Broadcast<int> g_ticked;

// Each frame: draws a number, counts it in the preferences, announces it, and checks it is
// its world's registered service.
class Drawer : public engine::Component {
 public:
  std::vector<int> draws;
  int heard = 0;
  bool sawOtherService = false;
  void Start() override {
    self = gameObject()->AddComponent<Service>();
    g_ticked.Add(this, [this](int) { ++heard; });
  }
  void Update() override {
    draws.push_back(engine::Random::Range(0, 1000000));
    engine::PlayerPrefs::SetInt("draws", engine::PlayerPrefs::GetInt("draws") + 1);
    if (Service::Instante() != self) sawOtherService = true;
    g_ticked.Invoke(draws.back());
  }
  Service* self = nullptr;
};

// One game: its own world over its own data directory, seeded with `seed`.
struct Game {
  Game(const std::string& dir, uint64_t seed) {
    world = std::make_unique<engine::World>();
    engine::PlayerPrefs::Open(dir);
    engine::Random::InitState(seed);
    drawer = world->CreateGameObject("drawer")->AddComponent<Drawer>();
  }
  ~Game() {
    engine::World::Scope use(*world);
    engine::PlayerPrefs::Close();
  }
  int StoredDraws() {
    engine::World::Scope use(*world);
    return engine::PlayerPrefs::GetInt("draws");
  }
  std::unique_ptr<engine::World> world;
  Drawer* drawer = nullptr;
};

std::vector<int> LoneRun(uint64_t seed, int frames) {
  mftest::TempDir dir;
  Game g(dir.Path(), seed);
  for (int i = 0; i < frames; ++i) g.world->Step(kFrame);
  return g.drawer->draws;
}

TEST(WorldServices, TwoWorldsSteppedInTurnKeepTheirOwnState) {
  mftest::TempDir dirA, dirB;
  const std::vector<int> alone = LoneRun(5, 20);
  Game a(dirA.Path(), 5);
  Game b(dirB.Path(), 9);
  engine::Input::SetTouches({engine::Touch{}});  // fed to b, the current world
  for (int i = 0; i < 20; ++i) {
    a.world->Step(kFrame);
    b.world->Step(kFrame);
    if (i < 10) b.world->Step(kFrame);
  }
  EXPECT_EQ(a.drawer->draws, alone);  // as if b never ran
  EXPECT_NE(b.drawer->draws, alone);
  EXPECT_EQ(a.StoredDraws(), 20);
  EXPECT_EQ(b.StoredDraws(), 30);
  EXPECT_FALSE(a.drawer->sawOtherService);
  EXPECT_FALSE(b.drawer->sawOtherService);
  EXPECT_EQ(a.drawer->heard, 20);  // only its own world's announcements
  EXPECT_EQ(b.drawer->heard, 30);
  {
    engine::World::Scope use(*a.world);
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_EQ(Service::Instante(), a.drawer->self);
  }
  EXPECT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(Service::Instante(), b.drawer->self);
}

TEST(WorldServices, GamesOnSeveralThreadsRunAsTheyDoAlone) {
  const std::vector<int> alone = LoneRun(3, 200);
  constexpr int kGames = 4;
  std::vector<std::vector<int>> draws(kGames);
  std::vector<int> stored(kGames);
  std::vector<std::thread> threads;
  for (int t = 0; t < kGames; ++t)
    threads.emplace_back([t, &draws, &stored] {
      mftest::TempDir dir;
      Game g(dir.Path(), 3);
      for (int i = 0; i < 200; ++i) g.world->Step(kFrame);
      draws[t] = g.drawer->draws;
      stored[t] = g.StoredDraws();
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kGames; ++t) {
    EXPECT_EQ(draws[t], alone) << t;
    EXPECT_EQ(stored[t], 200) << t;
  }
}

TEST(WorldServices, WhatTheRuntimeHoldsEveryWorldOnItSeesAndEachWorldStartsClean) {
  mftest::TempDir dir;
  engine::Services runtime;
  {
    engine::Services::Scope setup(runtime);
    engine::PlayerPrefs::Open(dir.Path());
  }
  EXPECT_FALSE(engine::PlayerPrefs::IsOpen());  // outside the game, nothing of it is seen
  uint32_t first;
  {
    engine::World w(runtime);
    EXPECT_TRUE(engine::PlayerPrefs::IsOpen());
    engine::Random::InitState(11);
    first = engine::Random::NextU32();
    w.CreateGameObject("s")->AddComponent<Service>();
    EXPECT_NE(Service::Instante(), nullptr);
    engine::Input::SetTouches({engine::Touch{}});
  }
  {
    engine::World next(runtime);
    EXPECT_TRUE(engine::PlayerPrefs::IsOpen());  // the game's runtime outlives its worlds
    EXPECT_EQ(Service::Instante(), nullptr);     // the world's state does not
    EXPECT_EQ(engine::Input::touchCount(), 0);
    engine::Random::InitState(11);
    EXPECT_EQ(engine::Random::NextU32(), first);
    {
      engine::World alone;  // a world with no host has a runtime of its own
      EXPECT_FALSE(engine::PlayerPrefs::IsOpen());
    }
    EXPECT_TRUE(engine::PlayerPrefs::IsOpen());
    engine::PlayerPrefs::Close();
  }
}

}  // namespace

// Which context the static names reach: a runtime per game that outlives its worlds, a
// context per world over it, and no context waiting for the next world.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Services.h"
#include "engine/core/World.h"

using engine::Services;
using engine::World;

namespace {

struct OfTheGame {
  static constexpr bool kOwnedByRuntime = true;
  int value = 0;
};
struct OfTheWorld {
  int value = 0;
};

int& Game() { return Services::Current().Get<OfTheGame>().value; }
int& WorldOnly() { return Services::Current().Get<OfTheWorld>().value; }

TEST(Services, TheRuntimeOutlivesItsWorldsAndEachWorldStartsClean) {
  Services runtime;
  {
    Services::Scope setup(runtime);
    Game() = 7;
  }
  EXPECT_NE(Game(), 7);  // outside the game: the thread's loose context
  {
    World w(runtime);
    EXPECT_EQ(Game(), 7);
    WorldOnly() = 3;
    Game() = 8;
  }
  World next(runtime);
  EXPECT_EQ(Game(), 8);
  EXPECT_EQ(WorldOnly(), 0);
}

TEST(Services, WhatIsSetUpBeforeAnyWorldReachesNoWorldWithoutItsRuntime) {
  Game() = 5;  // loose: belongs to no game
  {
    World alone;
    EXPECT_EQ(Game(), 0);
  }
  Game() = 0;
}

TEST(Services, ScopeComesFirstThenTheWorldThenTheHostsFallback) {
  Services a, b;
  Services::Fallback hostA(a);
  Game() = 1;  // no world: the host's runtime
  World wb(b);
  EXPECT_EQ(Game(), 0);  // the newest world is b's
  {
    Services::Scope setup(a);
    EXPECT_EQ(Game(), 1);
  }
  World::Scope use(wb);
  Game() = 2;
  EXPECT_EQ(b.Get<OfTheGame>().value, 2);
  EXPECT_EQ(a.Get<OfTheGame>().value, 1);
}

TEST(Services, AWorldScopeOutlivingThePreviousWorldFallsBackToTheNewestAlive) {
  Services runtime;
  World other;
  auto first = std::make_unique<World>(runtime);  // the current world: the newest
  {
    World::Scope use(other);
    first.reset();  // the world current before the scope ends inside it (a restart)
    first = std::make_unique<World>(runtime);
  }
  EXPECT_EQ(World::Current(), first.get());
}

}  // namespace

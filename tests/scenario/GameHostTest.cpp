// What a host owns: its data directory's lock (one per game, in one process too), the
// after-frame work registered once, and a runtime that outlives the restarts of its world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "engine/platform/bridge/Registry.h"
#include "engine/render/Screen.h"
#include "tests/support/TempDir.h"

namespace {

TEST(GameHost, EachGameHoldsTheLockOnItsOwnDataDirectory) {
  mftest::TempDir a, b;
  std::string error;
  app::GameHost first({a.Path(), 1, false});
  ASSERT_TRUE(first.Start(error)) << error;
  app::GameHost second({b.Path(), 1, false});
  ASSERT_TRUE(second.Start(error)) << error;  // locking another directory keeps the first's
  {
    app::GameHost copy({a.Path(), 1, false});
    EXPECT_FALSE(copy.Start(error));
    EXPECT_EQ(error, "the game is already running on " + a.Path());
  }
  second.Stop();  // ending one game leaves the other's lock alone
  {
    app::GameHost copy({a.Path(), 1, false});
    EXPECT_FALSE(copy.Start(error));
  }
  first.Stop();
  app::GameHost after({a.Path(), 1, false});
  EXPECT_TRUE(after.Start(error)) << error;
}

TEST(GameHost, AfterFrameWorkRunsOnceForEveryFrameWhoeverStepsIt) {
  mftest::TempDir dir;
  app::GameHost host({dir.Path(), 1, false});
  std::vector<float> seen;
  host.AddAfterFrame([&seen](engine::World&, float realDelta) { seen.push_back(realDelta); });
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  host.StepFrame(0.25f);
  app::ScenarioRunner runner(host, [](const std::string&) {});
  ASSERT_TRUE(runner.Load("frames 3\nrestart\nframes 2\n", error)) << error;
  ASSERT_EQ(runner.RunToEnd(), app::ScenarioRunner::Status::Finished);
  ASSERT_EQ(seen.size(), 6u);  // the hook outlives the restart
  EXPECT_EQ(seen[0], 0.25f);
  EXPECT_EQ(seen[1], app::GameHost::kFrameSeconds);
}

TEST(GameHost, TheRuntimeOutlivesARestartAndIsTheGamesOwn) {
  mftest::TempDir dir, other;
  app::GameHost host({dir.Path(), 1, false, true, /*standInAds=*/true});
  app::GameHost neighbour({other.Path(), 1, false});
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  ASSERT_TRUE(neighbour.Start(error)) << error;
  {
    engine::World::Scope current(host.world());
    engine::Screen::SetSize(720, 1280);
    EXPECT_TRUE(engine::bridge::Registry::Default().Has(app::StandInAdManagerClassName()));
  }
  ASSERT_TRUE(host.Restart(error)) << error;
  {
    engine::World::Scope current(host.world());
    EXPECT_EQ(engine::Screen::width(), 720);
    EXPECT_TRUE(engine::bridge::Registry::Default().Has(app::StandInAdManagerClassName()));
  }
  engine::World::Scope current(neighbour.world());  // the other game registered nothing
  EXPECT_FALSE(engine::bridge::Registry::Default().Has(app::StandInAdManagerClassName()));
  EXPECT_NE(engine::Screen::width(), 720);
}

}  // namespace

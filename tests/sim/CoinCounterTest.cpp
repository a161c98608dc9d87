// The coin counter never shows coins the player does not own: a unit bought while coins are
// still flying to the counter used to set the counter to the balance, and the coins that
// landed afterwards were counted a second time (seed 107 of the frugal policy broke the
// calm-lobby rule at frame 51603 with 1459 shown and 861 owned). The seed's run is kept as
// the report found it; the purchase itself is tested in BuyEntityButtonTest.
#include <gtest/gtest.h>

#include "app/sim/Autoplay.h"
#include "tests/support/TempDir.h"

namespace {

TEST(CoinCounter, BuyingWhileCoinsFlyKeepsTheCounterTrueOnSeed107) {
  mftest::TempDir dir;
  app::sim::RunConfig c;
  c.seed = 107;
  c.policy = "frugal";
  c.levels = 40;
  c.stuckAfter = 30;
  c.dataDir = dir / "data";
  app::sim::RunResult r = app::sim::PlayRun(c);
  EXPECT_NE(r.end, app::sim::RunResult::End::Broken) << r.message;
}

}  // namespace

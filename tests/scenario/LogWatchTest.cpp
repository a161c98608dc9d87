// The runner keeps what a coming `until log=` can match: every distinct line logged since the
// last one held, each once, however often it repeats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "engine/platform/Log.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LogWatch, RepeatedLinesAreKeptOnceAndStillMatch) {
  mftest::TempDir data;
  app::GameHost host({data.Path(), 1, false});
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  std::vector<std::string> out;
  app::ScenarioRunner runner(host, [&](const std::string& line) { out.push_back(line); });
  const size_t before = runner.keptLogLines();
  for (int i = 0; i < 5000; ++i) engine::Log::Write("Show IsRewardedReady  ");
  engine::Log::Write("a line logged once");
  EXPECT_EQ(runner.keptLogLines(), before + 2) << "a repeated line is kept once";
  EXPECT_EQ(out.size(), 5001u) << "every line is still printed";

  // Logged before the until began, the line still matches, at once.
  ASSERT_TRUE(runner.Load("until log=logged once 1\n", error)) << error;
  EXPECT_EQ(runner.RunToEnd(), app::ScenarioRunner::Status::Finished) << runner.lastError();
  EXPECT_EQ(runner.framesStepped(), 0);
  EXPECT_EQ(runner.keptLogLines(), 0u) << "once one held, what came before is let go";
  // After one held, only later lines count.
  ASSERT_TRUE(runner.Load("until log=IsRewardedReady 0.1\n", error)) << error;
  EXPECT_EQ(runner.RunToEnd(), app::ScenarioRunner::Status::Failed);
}

// A line logged once is still found after a great many repeats of another line (at one a
// frame, hours of play).
TEST(LogWatch, ALineLoggedOnceOutlastsAFloodOfRepeats) {
  mftest::TempDir data;
  app::GameHost host({data.Path(), 1, false});
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  size_t printed = 0;
  app::ScenarioRunner runner(host, [&](const std::string&) { ++printed; });
  engine::Log::Write("the chest opened");
  for (int i = 0; i < 300000; ++i) engine::Log::Write("Show IsRewardedReady  ");
  ASSERT_TRUE(runner.Load("until log=chest opened 0\n", error)) << error;
  EXPECT_EQ(runner.RunToEnd(), app::ScenarioRunner::Status::Finished) << runner.lastError();
  EXPECT_EQ(printed, 300001u);
}

}  // namespace

// `mergefight sim` as a player of the command line meets it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/sim/SimCommand.h"
#include "tests/support/AppRunner.h"

namespace {

using scenariotest::ReadText;
using scenariotest::RunApp;
using scenariotest::TempDir;

TEST(SimCommand, BadCommandLinesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--runs", "0"}, "--runs needs a whole number from 1"},
      {{"--levels", "x"}, "--levels needs a whole number"},
      {{"--jobs"}, "--jobs needs a number"},
      {{"--policy", "lazy"}, "unknown policy 'lazy'"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--out", ""}, "--out needs a directory"},
      {{"--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"--strict=1"}, "unknown argument '--strict'"},
      {{"--data-dir", "/tmp/x"}, "each run gets a new one"},
  };
  for (const Case& c : cases) {
    app::sim::SimOptions o;
    std::string error;
    EXPECT_FALSE(app::sim::ParseSimOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  app::sim::SimOptions o;
  std::string error;
  ASSERT_TRUE(app::sim::ParseSimOptions({"--runs=8", "--levels", "60", "--jobs", "8", "--policy", "hoarder"}, o, error));
  EXPECT_EQ(o.runs, 8);
  EXPECT_EQ(o.levels, 60);
  EXPECT_EQ(o.jobs, 8);
  EXPECT_EQ(o.policy, "hoarder");
  TempDir dir;
  auto r = RunApp({"sim", "--runs", "nine"}, dir.Path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--runs needs"), std::string::npos) << r.err;
}

TEST(SimCommand, RunsGamesSideBySideAndWritesTheReport) {
  TempDir dir;
  const std::string out = dir.File("report");
  auto r = RunApp({"sim", "--runs", "3", "--levels", "2", "--jobs", "3", "--seed", "4", "--out", out}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // One row per run in the printed table, the policies in turn, seeds from 4.
  EXPECT_NE(r.out.find("greedy        4 completed      2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("frugal        5 completed      2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("hoarder       6 completed      2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("per core:"), std::string::npos);
  for (const char* name : {"run-000.csv", "run-001.csv", "run-002.csv", "runs.csv", "summary.csv", "report.html"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
  std::string summary = ReadText(out + "/summary.csv");
  EXPECT_EQ(summary.substr(0, summary.find('\n')),
            "level,win_rate,attempts,fight_length_s,coins_earned,coins_on_hand,army_strength,enemy_budget,player_level,"
            "skills_owned,ads_watched,runs");
  EXPECT_NE(summary.find("\n0,1,1,"), std::string::npos) << summary;  // level 0: won at once by every run
  // The runs' data directories are gone; nothing else is left behind.
  EXPECT_FALSE(std::filesystem::exists(out + "/.data"));
}

TEST(SimCommand, StuckRunsFailOnlyWhenStrict) {
  TempDir dir;
  // With --stuck-after 1 the first lost fight ends the run; a player who never watches an
  // advertisement loses one long before level 40.
  auto loose = RunApp(
      {"sim", "--runs", "1", "--levels", "40", "--policy", "frugal", "--stuck-after", "1", "--out", dir.File("a")}, dir.Path());
  EXPECT_EQ(loose.exitCode, 0) << loose.out << loose.err;
  EXPECT_NE(loose.out.find(" stuck "), std::string::npos) << loose.out;
  EXPECT_NE(loose.out.find("lost 1 times in a row"), std::string::npos) << loose.out;
  auto strict = RunApp(
      {"sim", "--runs", "1", "--levels", "40", "--policy", "frugal", "--stuck-after", "1", "--strict", "--out", dir.File("b")},
      dir.Path());
  EXPECT_EQ(strict.exitCode, 1) << strict.out;
}

}  // namespace

namespace {

TEST(SimCommand, ARunWhoseFileCannotBeWrittenBreaksTheCommand) {
  TempDir dir;
  const std::string out = dir.File("report");
  // The run's file cannot be written: the run fails after playing.
  std::filesystem::create_directories(out + "/run-000.csv/blocked");
  auto r = RunApp({"sim", "--runs", "1", "--levels", "1", "--out", out}, dir.Path());
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("broken"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("cannot write"), std::string::npos) << r.out;  // the run's own error
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(out + "/report.html"));  // the report is still written
}

// The same runs give the same report (every byte but the wall-clock times) one at a time
// and side by side.
TEST(SimCommand, RunsSideBySideReportWhatTheyReportOneAtATime) {
  TempDir dir;
  auto one = RunApp({"sim", "--runs", "4", "--levels", "3", "--jobs", "1", "--no-progress", "--out", dir.File("one")},
                    dir.Path());
  auto four = RunApp({"sim", "--runs", "4", "--levels", "3", "--jobs", "4", "--no-progress", "--out", dir.File("four")},
                     dir.Path());
  ASSERT_EQ(one.exitCode, 0) << one.out << one.err;
  ASSERT_EQ(four.exitCode, 0) << four.out << four.err;
  for (const char* name : {"run-000.csv", "run-001.csv", "run-002.csv", "run-003.csv", "summary.csv"})
    EXPECT_EQ(ReadText(dir.File("one") + "/" + name), ReadText(dir.File("four") + "/" + name)) << name;
}

}  // namespace

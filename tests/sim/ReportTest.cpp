// The balance report's files, from runs made up here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/Report.h"
#include "tests/support/TempDir.h"

namespace {

using app::sim::LevelStats;
using app::sim::RunResult;

// Makes one level's figures from a few inputs, so expected numbers can be worked out by hand.
// Level 28 gets chapter (28 / 10) % 3 = 2 and loop 0, while level 30 gets chapter 0 and loop 1.
// Fight seconds grow with attempts, so the length per fight stays 10.5 whatever the count.
LevelStats Level(int level, int attempts, int wins, int64_t army, int64_t budget) {
  LevelStats l;
  l.level = level;
  l.chapter = (level / 10) % 3;
  l.loop = level / 30;
  l.attempts = attempts;
  l.wins = wins;
  l.fightSeconds = 10.5 * attempts;
  l.coinsEarned = 100 * (level + 1);
  l.coinsOnHand = 50;
  l.armyStrength = army;
  l.enemyBudget = budget;
  l.enemyHealth = budget;
  l.playerLevel = 2;
  l.skillsOwned = 3;
  l.adsWatched = 1;
  l.interstitials = attempts;
  l.startSeconds = 12.25 * level;
  return l;
}

// The win total and stop level are derived from `levels`, so they agree with the rows. Both are
// read from `r.levels`, as the parameter has been moved from by then. An empty list gives stop
// level 0.
RunResult Run(int index, const std::string& policy, RunResult::End end, std::vector<LevelStats> levels) {
  RunResult r;
  r.index = index;
  r.policy = policy;
  r.seed = 1 + static_cast<uint64_t>(index);
  r.end = end;
  r.levels = std::move(levels);
  r.levelsWon = 0;
  for (auto& l : r.levels) r.levelsWon += l.wins;
  r.stopLevel = r.levels.empty() ? 0 : r.levels.back().level;
  r.wallSeconds = 2;
  r.frames = 6000;
  r.gameSeconds = 100;
  return r;
}

// The greedy run wins levels 28 and 29 and stops at 30, and the frugal one wins 28 and stops at
// 29. That makes 2 + 1 = 3 wins, with levels 28 and 29 shared and 30 reached once. The tests below
// depend on these figures.
std::vector<RunResult> Runs() {
  return {Run(0, "greedy", RunResult::End::Stuck,
              {Level(28, 1, 1, 30000, 8500), Level(29, 1, 1, 36000, 10000), Level(30, 10, 0, 39000, 1952064)}),
          Run(1, "frugal", RunResult::End::Stuck, {Level(28, 3, 1, 9000, 8500), Level(29, 10, 0, 9500, 10000)})};
}

TEST(Report, RunFilesReadBackAsWritten) {
  RunResult r = Runs()[0];
  RunResult back;
  std::string error;
  ASSERT_TRUE(app::sim::ParseRunCsv(app::sim::RunCsv(r), back, error)) << error;
  ASSERT_EQ(back.levels.size(), r.levels.size());
  EXPECT_EQ(app::sim::RunCsv(back), app::sim::RunCsv(r));
  // Three ways to be malformed: no text at all, a wrong header, and the right header of 16 columns
  // over a row of only 3.
  for (const char* bad : {"", "level,x\n1\n",
                          "level,chapter,loop,attempts,won,fight_seconds,coins_earned,coins_on_hand,"
                          "army_strength,enemy_budget,enemy_health,player_level,skills_owned,ads_watched,"
                          "interstitials,start_seconds\n1,2,3\n"})
    EXPECT_FALSE(app::sim::ParseRunCsv(bad, back, error)) << bad;
}

TEST(Report, SummaryHasOneRowPerLevelOverAllRuns) {
  std::string csv = app::sim::SummaryCsv(app::sim::Summarize(Runs()));
  std::istringstream in(csv);
  std::string header, row28, row29, row30, extra;
  std::getline(in, header);
  std::getline(in, row28);
  std::getline(in, row29);
  std::getline(in, row30);
  EXPECT_FALSE(std::getline(in, extra));
  EXPECT_EQ(header,
            "level,win_rate,attempts,fight_length_s,coins_earned,coins_on_hand,army_strength,enemy_budget,player_level,"
            "skills_owned,ads_watched,runs");
  // Level 28: 2 wins in 4 fights, 2 fights per run, strength the mean of 30000 and 9000.
  EXPECT_EQ(row28, "28,0.5,2,10.5,2900,50,19500,8500,2,3,1,2");
  // The search for a comma starts at index 3, just past the one after "29", so the cut keeps the
  // first two columns. 1 / 11 = 0.0909 is written as 0.091.
  EXPECT_EQ(row29.substr(0, row29.find(',', 3)), "29,0.091");  // 1 win in 11 fights
  EXPECT_EQ(row30.substr(row30.rfind(',') + 1), "1");          // only one run got there
}

TEST(Report, HtmlDrawsItsOwnPlotsAndMarksTheWall) {
  std::string html = app::sim::ReportHtml(Runs());
  // The page has to work as a single file, so it may hold no script and no reference to another
  // resource.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
  EXPECT_EQ(html.find("href="), std::string::npos);
  size_t svgs = 0;
  for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++svgs;
  EXPECT_GE(svgs, 4u);
  for (const char* title : {"Difficulty", "Attempts per level by policy", "Economy", "Time to each chapter"})
    EXPECT_NE(html.find(title), std::string::npos) << title;
  EXPECT_NE(html.find("first loop (level 30)"), std::string::npos);
  EXPECT_NE(html.find("greedy run 0 stopped at level 30"), std::string::npos);
  EXPECT_NE(html.find("frugal run 1 stopped at level 29"), std::string::npos);
  // These search the whole page, not just the plotted numbers, so a word such as "info" in its
  // text or styles would fail the test too.
  EXPECT_EQ(html.find("nan"), std::string::npos);
  EXPECT_EQ(html.find("inf"), std::string::npos);
}

TEST(Report, TextFromRunsIsEscaped) {
  EXPECT_EQ(app::sim::EscapeXml("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
  std::vector<RunResult> runs = Runs();
  runs[1].message = "<script>alert(1)</script>";
  EXPECT_EQ(app::sim::ReportHtml(runs).find("<script>"), std::string::npos);
}

TEST(Report, WritesEveryFileAndAnEmptyRunSetStillMakesAPage) {
  mftest::TempDir dir;
  std::string error;
  // The test does not make "out" itself, so WriteReport has to create it.
  ASSERT_TRUE(app::sim::WriteReport(dir / "out", Runs(), error)) << error;
  for (const char* name : {"summary.csv", "runs.csv", "report.html"})
    EXPECT_TRUE(std::filesystem::exists(dir / ("out/" + std::string(name)))) << name;
  std::string empty = app::sim::ReportHtml({});
  EXPECT_NE(empty.find("no data"), std::string::npos);
  std::string table = app::sim::ResultTable(Runs(), 2.0);
  EXPECT_NE(table.find("greedy   runs 1, levels won 2.0 per run, stopped at: 30"), std::string::npos) << table;
  // The two runs took 2 + 2 = 4 wall seconds: 3 levels won / 4 = 0.75, and 200 game seconds / 4 =
  // 50.
  EXPECT_NE(table.find("per core: 0.75 levels/s, 50 simulated s per wall s"), std::string::npos) << table;
}

}  // namespace

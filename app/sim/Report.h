#pragma once
// The balance report of a set of autoplay runs: one CSV per run, summary.csv, runs.csv,
// report.html with its SVG plots, and the short table printed at the end.
#include <string>
#include <vector>

#include "app/sim/Autoplay.h"

namespace app::sim {

// The per-run CSV: a header row and one row per level played.
std::string RunCsv(const RunResult& run);
// Reads RunCsv's text back into run.levels. False with a message.
bool ParseRunCsv(const std::string& text, RunResult& run, std::string& error);

// One row of summary.csv: a level, over every run that played it.
struct LevelSummary {
  int level = 0;
  int runs = 0;             // runs that played the level
  double winRate = 0;       // fights won / fights fought
  double attempts = 0;      // fights per run
  double fightSeconds = 0;  // game time per fight
  double coinsEarned = 0, coinsOnHand = 0, armyStrength = 0, enemyBudget = 0;
  double playerLevel = 0, skillsOwned = 0, adsWatched = 0;
};
std::vector<LevelSummary> Summarize(const std::vector<RunResult>& runs, const std::string& policy = "");
// The header row and rows: level,win_rate,attempts,fight_length_s,coins_earned,
// coins_on_hand,army_strength,enemy_budget,player_level,skills_owned,ads_watched,runs
std::string SummaryCsv(const std::vector<LevelSummary>& rows);
std::string RunsCsv(const std::vector<RunResult>& runs);
std::string ReportHtml(const std::vector<RunResult>& runs);
// The table printed at the end: one line per run and one per policy.
std::string ResultTable(const std::vector<RunResult>& runs, double wallSeconds);

// Writes every file into `dir` (created if missing). False with a message.
bool WriteReport(const std::string& dir, const std::vector<RunResult>& runs, std::string& error);

// Escapes text for HTML and SVG.
std::string EscapeXml(const std::string& text);

}  // namespace app::sim

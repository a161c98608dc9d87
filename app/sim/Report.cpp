/*
 * Turns the results of autoplay runs into CSV, an HTML page with inline SVG plots, and a plain
 * text table. RunCsv and ParseRunCsv are a pair that writes one run's level rows and reads them
 * back. Summarize folls the rows of many runs into one row per level, and both the summary CSV and
 * the HTML page are built from it. WriteReport is the one function here that touches the disk; the
 * others work on strings and values passed in. Numbers with a fraction go through Num, so they
 * look alike in the CSV, the tables and the plots.
 */
#include "app/sim/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace app::sim {

namespace {

namespace fs = std::filesystem;

// ParseRunCsv compares a file's first line with this text exactly, so a file with other columns is
// refused. Changing a column means changing the text here, the field order in RunCsv, and the
// field count and indexes in ParseRunCsv together.
const char* const kRunHeader =
    "level,chapter,loop,attempts,won,fight_seconds,coins_earned,coins_on_hand,army_strength,enemy_budget,"
    "enemy_health,player_level,skills_owned,ads_watched,interstitials,start_seconds";

// Prints with a fixed number of decimals, then strips what carries no information: 2.500 becomes
// "2.5" and 3.000 becomes "3".
std::string Num(double v, int decimals = 3) {
  // NaN and infinity would put words into the CSV that ToNumber rejects, and into SVG coordinates,
  // so they are written as zero.
  if (!std::isfinite(v)) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // Zeros are stripped only after a decimal point. Without this test, 100 printed with 0 decimals
  // would shrink to "1".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.0001 prints as "-0.000" and is stripped to "-0", which is turned
  // into a plain zero here.
  return s == "-0" ? "0" : s;
}

// Splits at every comma and knows no quoting, which is enough for the purely numeric run files but
// not for the quoted message column that RunsCsv writes. Carriage returns are dropped. An empty
// line gives one empty field, and a trailing comma gives an empty last field.
std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ',') {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// Accepts a field only if strtod consumed it to the last character, so "12x" fails, and so does a
// number too large for a double, which comes back as infinity. `out` may have been overwritten
// even when the result is false.
bool ToNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// --- plots ------------------------------------------------------------------------------

struct Series {
  std::string name;
  // Written into SVG attributes without escaping, so it should be a fixed colour such as ColorOf
  // returns, not outside text.
  std::string color;
  // The line joins the points in this order, so they should come sorted by x. Rows from Summarize
  // already are.
  std::vector<std::pair<double, double>> points;
  bool dashed = false;
};
// A cross drawn on a plot. The label becomes the SVG title of the cross, which browsers show on
// hover.
struct Mark {
  double x, y;
  std::string color;
  std::string label;
};

// Returns a reference to one static map, built on first use. ColorOf calls this twice and compares
// iterators, which works only because both calls give the same map.
const std::map<std::string, std::string>& PolicyColors() {
  static const std::map<std::string, std::string> colors{{"greedy", "#d1495b"}, {"frugal", "#2e86ab"}, {"hoarder", "#3b8f4a"}};
  return colors;
}
std::string ColorOf(const std::string& policy) {
  auto it = PolicyColors().find(policy);
  // Policies without an entry all share this one colour, so two of them in a plot can be told
  // apart by legend text alone.
  return it == PolicyColors().end() ? "#7a5195" : it->second;
}

// Tick label with a unit suffix: 12500 becomes "12.5k" and 3000000 becomes "3M". The absolute
// value picks the unit, so negative values keep their sign and scale the same way.
std::string Short(double v) {
  double a = std::fabs(v);
  if (a >= 1e9) return Num(v / 1e9, 1) + "G";
  if (a >= 1e6) return Num(v / 1e6, 1) + "M";
  if (a >= 1e3) return Num(v / 1e3, 1) + "k";
  return Num(v, 2);
}

// A line plot: x linear, y linear or logarithmic; vertical guides at `guides` (x, label).
std::string LinePlot(const std::string& title, const std::string& xLabel, const std::string& yLabel,
                     const std::vector<Series>& series, bool logY, const std::vector<std::pair<double, std::string>>& guides,
                     const std::vector<Mark>& marks) {
  // Canvas size and margins in SVG units. The plot area is 860 - 78 - 150 = 632 wide and 380 - 36
  // - 48 = 296 high; the wide right margin holds the legend.
  const double W = 860, H = 380, L = 78, R = 150, T = 36, B = 48;
  const double pw = W - L - R, ph = H - T - B;
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  // Grows the data range by one point. A logarithmic axis has no place for zero or negative
  // values, so they must not affect the range; the drawing loops below skip the same points.
  auto take = [&](double x, double y) {
    if (logY && y <= 0) return;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  };
  for (const Series& s : series)
    for (auto [x, y] : s.points) take(x, y);
  for (const Mark& m : marks) take(m.x, m.y);
  // Guides widen x only, since they span the full height. A plot with a guide but no points
  // therefore passes the "no data" test with its y range still unset.
  for (auto& g : guides) {
    x0 = std::min(x0, g.first);
    x1 = std::max(x1, g.first);
  }
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Num(W) + " " + Num(H) + "\" width=\"" + Num(W) +
                    "\" height=\"" + Num(H) + "\" font-family=\"sans-serif\" font-size=\"12\">";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>";
  svg += "<text x=\"" + Num(L) + "\" y=\"22\" font-size=\"15\" font-weight=\"bold\">" + EscapeXml(title) + "</text>";
  // The range starts inverted, so x0 is still above x1 only if nothing was taken. Returning here
  // keeps the 1e300 start values out of the scaling below.
  if (x0 > x1) {
    svg += "<text x=\"" + Num(L) + "\" y=\"" + Num(T + ph / 2) + "\">no data</text></svg>";
    return svg;
  }
  // A single level would give a range of zero width and a division by zero in X.
  if (x1 - x0 < 1) x1 = x0 + 1;
  x1 += (x1 - x0) * 0.03;  // room after the last point and a guide at the end
  // Linear plots include zero, so that heights can be compared by eye.
  if (!logY) y0 = std::min(0.0, y0);
  if (logY) {
    // The logarithmic range is widened to whole powers of ten and spans at least one decade: data
    // from 37 to 4200 gets an axis from 10 to 10000. The lower bound 1e-9 keeps log10 away from
    // zero.
    y0 = std::pow(10, std::floor(std::log10(std::max(y0, 1e-9))));
    y1 = std::pow(10, std::ceil(std::log10(std::max(y1, y0 * 10))));
  } else if (y1 - y0 <= 0) {
    // Reached when all values are zero, or when there were only guides and y1 is still hugely
    // negative. Either way the axis becomes y0 to y0 + 1 and the division in Y stays valid.
    y1 = y0 + 1;
  }
  auto X = [&](double x) { return L + (x - x0) / (x1 - x0) * pw; };
  // Maps a value to a height. SVG's y grows downwards, so the fraction is subtracted from the
  // bottom edge. On a logarithmic axis, values under y0 are clamped to the bottom, which keeps a
  // mark at zero drawable.
  auto Y = [&](double y) {
    double f = logY ? (std::log10(std::max(y, y0)) - std::log10(y0)) / (std::log10(y1) - std::log10(y0)) : (y - y0) / (y1 - y0);
    return T + ph - f * ph;
  };
  // Grid and ticks.
  std::vector<double> yt;
  if (logY) {
    // One tick per decade. The small factor lets the last tick through when repeated multiplying
    // lands slightly above y1.
    for (double v = y0; v <= y1 * 1.0001; v *= 10) yt.push_back(v);
  } else {
    // The step starts as a power of ten, which gives 5 to 50 steps over the range, and is then
    // raised to 2 or 5 times that until at most 10 remain. For 0 to 37 it goes 1, 2, 5, with ticks
    // at 0, 5 and so on up to 35.
    double step = std::pow(10, std::floor(std::log10((y1 - y0) / 5)));
    if ((y1 - y0) / step > 10) step *= 2;
    if ((y1 - y0) / step > 10) step *= 2.5;
    for (double v = std::ceil(y0 / step) * step; v <= y1 + step * 1e-6; v += step) yt.push_back(v);
  }
  for (double v : yt) {
    svg += "<line x1=\"" + Num(L) + "\" x2=\"" + Num(L + pw) + "\" y1=\"" + Num(Y(v), 1) + "\" y2=\"" + Num(Y(v), 1) +
           "\" stroke=\"#e4e4e4\"/>";
    svg += "<text x=\"" + Num(L - 6) + "\" y=\"" + Num(Y(v) + 4, 1) + "\" text-anchor=\"end\">" + Short(v) + "</text>";
  }
  // Levels and chapters are whole numbers, so the step never goes below 1. For levels 0 to 30 the
  // padded range is 30.9; a step of 1 would give over 12 labels, so it becomes 5.
  double xstep = std::max(1.0, std::pow(10, std::floor(std::log10((x1 - x0) / 4))));
  if ((x1 - x0) / xstep > 12) xstep *= 5;
  else if ((x1 - x0) / xstep > 6) xstep *= 2;
  for (double v = std::ceil(x0 / xstep) * xstep; v <= x1 + 1e-9; v += xstep)
    svg += "<text x=\"" + Num(X(v), 1) + "\" y=\"" + Num(T + ph + 16) + "\" text-anchor=\"middle\">" + Num(v, 2) + "</text>";
  svg += "<rect x=\"" + Num(L) + "\" y=\"" + Num(T) + "\" width=\"" + Num(pw) + "\" height=\"" + Num(ph) +
         "\" fill=\"none\" stroke=\"#888\"/>";
  svg += "<text x=\"" + Num(L + pw / 2) + "\" y=\"" + Num(H - 10) + "\" text-anchor=\"middle\">" + EscapeXml(xLabel) + "</text>";
  svg += "<text transform=\"translate(16," + Num(T + ph / 2) + ") rotate(-90)\" text-anchor=\"middle\">" + EscapeXml(yLabel) +
         (logY ? " (log scale)" : "") + "</text>";
  for (auto& [gx, label] : guides) {
    svg += "<line x1=\"" + Num(X(gx), 1) + "\" x2=\"" + Num(X(gx), 1) + "\" y1=\"" + Num(T) + "\" y2=\"" + Num(T + ph) +
           "\" stroke=\"#555\" stroke-dasharray=\"5 4\"/>";
    // The label ends 4 units left of its guide and sits near the bottom, so a guide at the right
    // edge does not push its text into the legend.
    svg += "<text x=\"" + Num(X(gx) - 4, 1) + "\" y=\"" + Num(T + ph - 8) + "\" text-anchor=\"end\" fill=\"#555\">" +
           EscapeXml(label) + "</text>";
  }
  for (const Series& s : series) {
    std::string path;
    for (auto [x, y] : s.points) {
      // A skipped point leaves no gap: the line runs straight from the point before it to the one
      // after.
      if (logY && y <= 0) continue;
      path += (path.empty() ? "M" : " L") + Num(X(x), 1) + " " + Num(Y(y), 1);
    }
    if (path.empty()) continue;
    svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + s.color + "\" stroke-width=\"2\"" +
           (s.dashed ? " stroke-dasharray=\"6 3\"" : "") + "/>";
    // Dots show the single points while there are few enough to tell apart. A series of one point
    // has a path without any line, so its dot is all that can be seen of it.
    if (s.points.size() <= 40)
      for (auto [x, y] : s.points)
        if (!logY || y > 0)
          svg += "<circle cx=\"" + Num(X(x), 1) + "\" cy=\"" + Num(Y(y), 1) + "\" r=\"2.5\" fill=\"" + s.color + "\"/>";
  }
  for (const Mark& m : marks) {
    double cx = X(m.x), cy = Y(m.y);
    svg += "<path d=\"M" + Num(cx - 6, 1) + " " + Num(cy - 6, 1) + " L" + Num(cx + 6, 1) + " " + Num(cy + 6, 1) + " M" +
           Num(cx - 6, 1) + " " + Num(cy + 6, 1) + " L" + Num(cx + 6, 1) + " " + Num(cy - 6, 1) + "\" stroke=\"" + m.color +
           "\" stroke-width=\"3\"><title>" + EscapeXml(m.label) + "</title></path>";
  }
  // Legend.
  double ly = T + 8;
  // Every series gets a legend entry, even one whose points were all skipped above.
  for (const Series& s : series) {
    svg += "<line x1=\"" + Num(L + pw + 14) + "\" x2=\"" + Num(L + pw + 38) + "\" y1=\"" + Num(ly) + "\" y2=\"" + Num(ly) +
           "\" stroke=\"" + s.color + "\" stroke-width=\"2\"" + (s.dashed ? " stroke-dasharray=\"6 3\"" : "") + "/>";
    svg += "<text x=\"" + Num(L + pw + 44) + "\" y=\"" + Num(ly + 4) + "\">" + EscapeXml(s.name) + "</text>";
    ly += 18;
  }
  if (!marks.empty()) {
    svg += "<text x=\"" + Num(L + pw + 14) + "\" y=\"" + Num(ly + 4) + "\" font-weight=\"bold\">X</text>";
    svg += "<text x=\"" + Num(L + pw + 44) + "\" y=\"" + Num(ly + 4) + "\">run stopped</text>";
  }
  svg += "</svg>";
  return svg;
}

// Policy names in order of first appearance, which sets the order of series and legends. Runs
// without a name are left out, because Summarize takes an empty name to mean all runs.
std::vector<std::string> PoliciesOf(const std::vector<RunResult>& runs) {
  std::vector<std::string> out;
  for (const RunResult& r : runs)
    if (!r.policy.empty() && std::find(out.begin(), out.end(), r.policy) == out.end()) out.push_back(r.policy);
  return out;
}

// The level where the enemies' first loop starts: the first level played with loop 1.
int FirstLoopLevel(const std::vector<RunResult>& runs) {
  int best = -1;
  for (const RunResult& r : runs)
    for (const LevelStats& l : r.levels)
      if (l.loop >= 1 && (best < 0 || l.level < best)) best = l.level;
  return best;
}

}  // namespace

// Works character by character on the input, so the ampersand of an entity just written is not
// escaped again. Both kinds of quotes are covered, which makes the result fit for attribute values
// as well as text.
std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One line per level, with the fields in the order of kRunHeader. The header's "won" column holds
// the number of fights won, not a yes or no.
std::string RunCsv(const RunResult& run) {
  std::string out = std::string(kRunHeader) + "\n";
  for (const LevelStats& l : run.levels) {
    out += std::to_string(l.level) + "," + std::to_string(l.chapter) + "," + std::to_string(l.loop) + "," +
           std::to_string(l.attempts) + "," + std::to_string(l.wins) + "," + Num(l.fightSeconds) + "," +
           std::to_string(l.coinsEarned) + "," + std::to_string(l.coinsOnHand) + "," + std::to_string(l.armyStrength) + "," +
           std::to_string(l.enemyBudget) + "," + std::to_string(l.enemyHealth) + "," + std::to_string(l.playerLevel) + "," +
           std::to_string(l.skillsOwned) + "," + std::to_string(l.adsWatched) + "," + std::to_string(l.interstitials) + "," +
           Num(l.startSeconds) + "\n";
  }
  return out;
}

// Reads what RunCsv wrote. On failure `error` says why and `run` is unchanged; on success only
// `run.levels` is replaced, so the caller has to fill in the policy, seed and other fields. A file
// with just the header is valid and gives no levels.
bool ParseRunCsv(const std::string& text, RunResult& run, std::string& error) {
  std::vector<LevelStats> levels;
  size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    // The last line may lack its newline; the position then moves to the end of the text and stops
    // the loop.
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++lineNo;
    if (lineNo == 1) {
      if (line != kRunHeader) {
        error = "not a run file (unexpected header)";
        return false;
      }
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> f = SplitCsv(line);
    double v[16];
    // The count is checked before the loop below indexes `f` and `v`, both of which need exactly
    // 16 entries.
    if (f.size() != 16) {
      error = "line " + std::to_string(lineNo) + ": expected 16 fields";
      return false;
    }
    for (size_t i = 0; i < 16; ++i)
      if (!ToNumber(f[i], v[i])) {
        error = "line " + std::to_string(lineNo) + ": not a number: '" + f[i] + "'";
        return false;
      }
    LevelStats l;
    l.level = static_cast<int>(v[0]);
    l.chapter = static_cast<int>(v[1]);
    l.loop = static_cast<int>(v[2]);
    l.attempts = static_cast<int>(v[3]);
    l.wins = static_cast<int>(v[4]);
    l.fightSeconds = v[5];
    // Every field has passed through a double, so whole numbers are exact up to 2^53.
    l.coinsEarned = static_cast<int64_t>(v[6]);
    l.coinsOnHand = static_cast<int64_t>(v[7]);
    l.armyStrength = static_cast<int64_t>(v[8]);
    l.enemyBudget = static_cast<int64_t>(v[9]);
    l.enemyHealth = static_cast<int64_t>(v[10]);
    l.playerLevel = static_cast<int>(v[11]);
    l.skillsOwned = static_cast<int>(v[12]);
    l.adsWatched = static_cast<int>(v[13]);
    l.interstitials = static_cast<int>(v[14]);
    l.startSeconds = v[15];
    levels.push_back(l);
  }
  // Text without a single line never reaches the header check, so it is caught here.
  if (lineNo == 0) {
    error = "empty run file";
    return false;
  }
  run.levels = std::move(levels);
  return true;
}

// Averages the level rows of the runs with the given policy, or of all runs if the name is empty.
// The map keeps the result sorted by level. Levels that no selected run played have no row.
std::vector<LevelSummary> Summarize(const std::vector<RunResult>& runs, const std::string& policy) {
  std::map<int, LevelSummary> rows;
  // Totals kept as whole numbers beside the rows, because win rate and fight length are divided by
  // fights while the other columns are divided by runs.
  std::map<int, int> fights, wins;
  for (const RunResult& r : runs) {
    if (!policy.empty() && r.policy != policy) continue;
    for (const LevelStats& l : r.levels) {
      LevelSummary& s = rows[l.level];
      s.level = l.level;
      ++s.runs;
      fights[l.level] += l.attempts;
      wins[l.level] += l.wins;
      s.attempts += l.attempts;
      s.fightSeconds += l.fightSeconds;
      s.coinsEarned += static_cast<double>(l.coinsEarned);
      s.coinsOnHand += static_cast<double>(l.coinsOnHand);
      s.armyStrength += static_cast<double>(l.armyStrength);
      s.enemyBudget += static_cast<double>(l.enemyBudget);
      s.playerLevel += l.playerLevel;
      s.skillsOwned += l.skillsOwned;
      s.adsWatched += l.adsWatched;
    }
  }
  std::vector<LevelSummary> out;
  for (auto& [level, s] : rows) {
    // Never zero, since a row exists only once a run has been added to it.
    double n = s.runs;
    int f = fights[level];
    // The rate is pooled over fights, not averaged over runs. With one run winning 1 of 1 and
    // another 1 of 3, it is 2 / 4 = 0.5, while the mean attempts are 4 / 2 = 2.
    s.winRate = f > 0 ? static_cast<double>(wins[level]) / f : 0;
    // The sum covers all attempts at the level, so dividing by the fights gives the length of one
    // fight. A level without fights gets 0.
    s.fightSeconds = f > 0 ? s.fightSeconds / f : 0;
    s.attempts /= n;
    s.coinsEarned /= n;
    s.coinsOnHand /= n;
    s.armyStrength /= n;
    s.enemyBudget /= n;
    s.playerLevel /= n;
    s.skillsOwned /= n;
    s.adsWatched /= n;
    out.push_back(s);
  }
  return out;
}

std::string SummaryCsv(const std::vector<LevelSummary>& rows) {
  std::string out =
      "level,win_rate,attempts,fight_length_s,coins_earned,coins_on_hand,army_strength,enemy_budget,player_level,"
      "skills_owned,ads_watched,runs\n";
  for (const LevelSummary& s : rows)
    out += std::to_string(s.level) + "," + Num(s.winRate) + "," + Num(s.attempts) + "," + Num(s.fightSeconds, 2) + "," +
           Num(s.coinsEarned, 1) + "," + Num(s.coinsOnHand, 1) + "," + Num(s.armyStrength, 1) + "," + Num(s.enemyBudget, 1) +
           "," + Num(s.playerLevel, 2) + "," + Num(s.skillsOwned, 2) + "," + Num(s.adsWatched, 2) + "," + std::to_string(s.runs) +
           "\n";
  return out;
}

std::string RunsCsv(const std::vector<RunResult>& runs) {
  std::string out = "run,policy,seed,end,levels_won,stop_level,frames,game_seconds,wall_seconds,peak_objects,message\n";
  for (const RunResult& r : runs) {
    std::string msg = r.message;
    // The message is free text and may hold commas, so it is written in double quotes. Inner
    // double quotes become single ones, otherwise they would end the field early. The policy name
    // is written bare and must not contain a comma.
    std::replace(msg.begin(), msg.end(), '"', '\'');
    out += std::to_string(r.index) + "," + r.policy + "," + std::to_string(r.seed) + "," + EndName(r.end) + "," +
           std::to_string(r.levelsWon) + "," + std::to_string(r.stopLevel) + "," + std::to_string(r.frames) + "," +
           Num(r.gameSeconds, 1) + "," + Num(r.wallSeconds, 3) + "," + std::to_string(r.peakObjects) + ",\"" + msg + "\"\n";
  }
  return out;
}

// Builds a self-contained page: the styles and the SVG plots are inline, so it can be opened or
// passed on as one file.
std::string ReportHtml(const std::vector<RunResult>& runs) {
  const std::vector<std::string> policies = PoliciesOf(runs);
  const int loopAt = FirstLoopLevel(runs);
  std::vector<std::pair<double, std::string>> guides;
  if (loopAt >= 0) guides.push_back({loopAt, "first loop (level " + std::to_string(loopAt) + ")"});
  std::vector<LevelSummary> all = Summarize(runs);

  // Where each run stopped, at the height of its army.
  std::vector<Mark> stopsStrength, stopsAttempts;
  for (const RunResult& r : runs) {
    // Completed runs did not get stuck and get no cross. The test for empty levels must come
    // before back() below.
    if (r.end == RunResult::End::Completed || r.levels.empty()) continue;
    const LevelStats& l = r.levels.back();
    std::string label = r.policy + " run " + std::to_string(r.index) + " stopped at level " + std::to_string(l.level) + " (" +
                        EndName(r.end) + ")";
    // The cross sits at the enemy budget of the last level played. It is raised to at least 1
    // because the plot is logarithmic and leaves values of zero or less out of its range.
    stopsStrength.push_back(
        {static_cast<double>(l.level), static_cast<double>(std::max<int64_t>(l.enemyBudget, 1)), ColorOf(r.policy), label});
    stopsAttempts.push_back({static_cast<double>(l.level), static_cast<double>(l.attempts), ColorOf(r.policy), label});
  }

  std::vector<Series> difficulty, attempts, onHand, earned, chapters, winRate;
  // Drawn from the summary over all runs, so there is one dashed budget line to compare each
  // policy's army with.
  Series budget{"enemy budget", "#222", {}, true};
  for (const LevelSummary& s : all) budget.points.push_back({static_cast<double>(s.level), s.enemyBudget});
  difficulty.push_back(budget);
  for (const std::string& p : policies) {
    std::vector<LevelSummary> rows = Summarize(runs, p);
    Series army{p + " army", ColorOf(p), {}, false}, att{p, ColorOf(p), {}, false}, hand{p, ColorOf(p), {}, false},
        earn{p, ColorOf(p), {}, false}, win{p, ColorOf(p), {}, false};
    for (const LevelSummary& s : rows) {
      double x = s.level;
      army.points.push_back({x, s.armyStrength});
      att.points.push_back({x, s.attempts});
      hand.points.push_back({x, s.coinsOnHand});
      earn.points.push_back({x, s.coinsEarned});
      win.points.push_back({x, s.winRate});
    }
    difficulty.push_back(army);
    attempts.push_back(att);
    onHand.push_back(hand);
    earned.push_back(earn);
    winRate.push_back(win);
    // Minutes of play (simulated) until each chapter begins, counting chapters across loops.
    std::map<int, std::pair<double, int>> reach;
    for (const RunResult& r : runs) {
      if (r.policy != p) continue;
      int prev = -1;
      for (const LevelStats& l : r.levels) {
        // Numbers the chapters on across loops, three to a loop and counted from 0. Loop 1,
        // chapter 0 gives 1 * 3 + 0 = 3 and is plotted as chapter 4.
        int k = l.loop * 3 + l.chapter;
        // Only the first level of a chapter counts, since its start time is when the chapter
        // began. `prev` starts afresh for each run.
        if (k != prev) {
          auto& e = reach[k];
          e.first += l.startSeconds / 60.0;
          ++e.second;
          prev = k;
        }
      }
    }
    Series ch{p, ColorOf(p), {}, false};
    // The mean is over the runs that reached the chapter, so later points can rest on fewer runs
    // than earlier ones.
    for (auto& [k, e] : reach) ch.points.push_back({static_cast<double>(k + 1), e.first / e.second});
    chapters.push_back(ch);
  }

  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>mergefight balance report</title>"
      "<style>body{font-family:sans-serif;margin:24px;color:#222;max-width:920px}"
      "table{border-collapse:collapse;margin:12px 0}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}"
      "th{background:#f2f2f2}td.l{text-align:left}figure{margin:18px 0}"
      "figcaption{color:#555;font-size:13px;max-width:860px}</style></head><body>\n";
  html += "<h1>mergefight balance report</h1>\n";
  int totalLevels = 0;
  for (const RunResult& r : runs) totalLevels += r.levelsWon;
  html += "<p>" + std::to_string(runs.size()) + " runs, " + std::to_string(totalLevels) +
          " levels won in all. Levels are the game's global level, counted from 0" +
          (loopAt >= 0 ? "; the first loop through the chapters begins at level " + std::to_string(loopAt) : "") + ".</p>\n";
  html +=
      "<table><tr><th>run</th><th>policy</th><th>seed</th><th>end</th><th>levels won</th><th>stopped at</th>"
      "<th>game time</th><th>wall time</th><th class=\"l\">note</th></tr>\n";
  for (const RunResult& r : runs)
    html += "<tr><td>" + std::to_string(r.index) + "</td><td class=\"l\">" + EscapeXml(r.policy) + "</td><td>" +
            std::to_string(r.seed) + "</td><td class=\"l\">" + EndName(r.end) + "</td><td>" + std::to_string(r.levelsWon) +
            "</td><td>" + (r.end == RunResult::End::Completed ? std::string("-") : "level " + std::to_string(r.stopLevel)) +
            "</td><td>" + Num(r.gameSeconds / 60, 1) + " min</td><td>" + Num(r.wallSeconds, 2) + " s</td><td class=\"l\">" +
            EscapeXml(r.message) + "</td></tr>\n";
  html += "</table>\n";
  // The caption is escaped here, but the SVG goes in as it is: LinePlot has already escaped the
  // texts inside it.
  auto figure = [&](const std::string& svg, const std::string& caption) {
    html += "<figure>" + svg + "<figcaption>" + EscapeXml(caption) + "</figcaption></figure>\n";
  };
  figure(LinePlot("Difficulty: army against the enemy budget", "level", "full health", difficulty, true, guides, stopsStrength),
         "The enemy health budget of each level (dashed) and the full health of the army each policy sent into its "
         "last fight of the level (mean over its runs). X marks where runs stopped.");
  figure(LinePlot("Attempts per level by policy", "level", "fights per run", attempts, false, guides, stopsAttempts),
         "Fights needed to win each level (a stuck run counts the fights it lost).");
  figure(LinePlot("Win rate per level", "level", "fights won / fights", winRate, false, guides, {}),
         "Share of the fights of each level that were won.");
  figure(LinePlot("Economy: coins on hand", "level", "coins when the level ended", onHand, true, guides, {}),
         "Coins owned when each level was won (or when the run stopped on it).");
  figure(LinePlot("Economy: coins earned per level", "level", "coins", earned, true, guides, {}),
         "Coins credited while playing each level: kills, the wheel, chests.");
  // Gets no guides, because they are placed by level and x counts chapters here.
  figure(LinePlot("Time to each chapter", "chapter (counted across loops, from 1)", "minutes of play", chapters, false, {}, {}),
         "Simulated minutes of play (60 frames a second) until each chapter began.");
  html +=
      "<h2>Per level</h2>\n<table><tr><th>level</th><th>runs</th><th>win rate</th><th>attempts</th>"
      "<th>fight s</th><th>coins earned</th><th>coins on hand</th><th>army</th><th>enemy budget</th>"
      "<th>player level</th><th>skills</th><th>ads</th></tr>\n";
  for (const LevelSummary& s : all)
    html += "<tr><td>" + std::to_string(s.level) + "</td><td>" + std::to_string(s.runs) + "</td><td>" + Num(s.winRate, 2) +
            "</td><td>" + Num(s.attempts, 2) + "</td><td>" + Num(s.fightSeconds, 1) + "</td><td>" + Num(s.coinsEarned, 0) +
            "</td><td>" + Num(s.coinsOnHand, 0) + "</td><td>" + Num(s.armyStrength, 0) + "</td><td>" + Num(s.enemyBudget, 0) +
            "</td><td>" + Num(s.playerLevel, 1) + "</td><td>" + Num(s.skillsOwned, 1) + "</td><td>" + Num(s.adsWatched, 1) +
            "</td></tr>\n";
  html += "</table>\n</body></html>\n";
  return html;
}

// The text version of the results: a line per run, a line per policy, then the overall speed.
// `wallSeconds` is the time the whole batch took, which differs from the sum of the runs' own
// times if they ran side by side.
std::string ResultTable(const std::vector<RunResult>& runs, double wallSeconds) {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "%-4s %-8s %6s %-10s %5s %-11s %9s %9s %8s\n", "run", "policy", "seed", "end", "won",
                "stopped at", "frames", "game min", "wall s");
  out += line;
  int levels = 0;
  double childWall = 0, game = 0;
  for (const RunResult& r : runs) {
    std::string stop = r.end == RunResult::End::Completed ? "-" : "level " + std::to_string(r.stopLevel);
    // The casts make the 64-bit values match %llu and %lld on platforms where those types are
    // `long`.
    std::snprintf(line, sizeof line, "%-4d %-8s %6llu %-10s %5d %-11s %9lld %9.1f %8.2f\n", r.index, r.policy.c_str(),
                  static_cast<unsigned long long>(r.seed), EndName(r.end), r.levelsWon, stop.c_str(),
                  static_cast<long long>(r.frames), r.gameSeconds / 60, r.wallSeconds);
    out += line;
    levels += r.levelsWon;
    childWall += r.wallSeconds;
    game += r.gameSeconds;
  }
  for (const std::string& p : PoliciesOf(runs)) {
    std::string stops;
    int n = 0, won = 0;
    for (const RunResult& r : runs) {
      if (r.policy != p) continue;
      ++n;
      won += r.levelsWon;
      if (r.end != RunResult::End::Completed) stops += (stops.empty() ? "" : " ") + std::to_string(r.stopLevel);
    }
    std::snprintf(line, sizeof line, "%-8s runs %d, levels won %.1f per run, stopped at: %s\n", p.c_str(), n,
                  n ? static_cast<double>(won) / n : 0.0, stops.empty() ? "-" : stops.c_str());
    out += line;
  }
  // The speed per core divides by the summed time of the runs. With 40 levels from two parallel
  // runs of 10 s each, the batch took 10 s but the rate is 40 / 20 = 2 levels/s. The tests for
  // zero cover an empty list of runs.
  std::snprintf(line, sizeof line, "%d levels won in %.1f s of wall time; per core: %.2f levels/s, %.0f simulated s per wall s\n",
                levels, wallSeconds, childWall > 0 ? levels / childWall : 0.0, childWall > 0 ? game / childWall : 0.0);
  out += line;
  return out;
}

// Creates the directory if needed and replaces any earlier report files in it. Writing stops at
// the first failure, with `error` naming the path; files written before that stay in place.
bool WriteReport(const std::string& dir, const std::vector<RunResult>& runs, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot make " + dir + ": " + ec.message();
    return false;
  }
  auto write = [&](const std::string& name, const std::string& text) {
    // Binary mode keeps the newlines as they are on Windows too, so the same runs give the same
    // line endings everywhere.
    std::ofstream out(fs::path(dir) / name, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk may show up only now. The stream is therefore
    // tested after the close, not before.
    out.close();
    if (!out) {
      error = "cannot write " + (fs::path(dir) / name).string();
      return false;
    }
    return true;
  };
  return write("summary.csv", SummaryCsv(Summarize(runs))) && write("runs.csv", RunsCsv(runs)) &&
         write("report.html", ReportHtml(runs));
}

}  // namespace app::sim

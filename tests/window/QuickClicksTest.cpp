// Quick clicks in the real window, under Xvfb with `xdotool click` (a press and a release with
// no hold, as fast clickers and remote desktops send them): every control tried answers ten
// clicks out of ten, and a click on a unit then on FIGHT starts the fight. The window records
// the session; the recording replayed headless says what each click did.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "WindowTestSupport.h"
#include "app/desktop/Letterbox.h"
#include "tests/support/AppRunner.h"

namespace mftest {
namespace {

// The shell's `command -v` exits with 0 only when it finds the tool, and its output is thrown
// away, so the exit status alone is the answer.
bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A file that cannot be opened reads as an empty string, not as an error, so the logs can be
// joined into a failure message whether or not they were written.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The window's size, kept in its placement file so that it opens so.
constexpr int kWinW = 396, kWinH = 704;

// Plays from a fresh data folder through the first fight and back to the lobby. The order matters:
// the script waits for the log line of step 2, and then for CardInfoButton to show, before it
// presses that button and starts the fight.
const char* const kFirstLevel =
    "until state=Lobby 30\npress BuyFighterButton\ndrag 2 0\nuntil log=_currentStep:2 5\nuntil visible=CardInfoButton 5\n"
    "press CardInfoButton\npress StartFightButton\nuntil state=Result 120\nuntil visible=NextButton 30\npress NextButton\n"
    "until state=Lobby 60\nframes 60\n";

// Works on a state that is already parsed, because the states looked at here come from a finished
// replay and not from a running game.
bool Visible(const engine::json::Value& state, const std::string& name) {
  for (const engine::json::Value& v : state["visible"].items())
    if (v.AsString() == name) return true;
  return false;
}

// The test runs in four stages: play the first level headless, ask a headless run where the
// controls lie, send real clicks to the window while it records, then replay the recording with a
// dump before each press. Each click is judged by the dumps on either side of it. Without Xvfb,
// xdotool or timeout the test is skipped.
TEST(QuickClicks, EveryControlAnswersTenClicksOfTenInTheWindow) {
  for (const char* tool : {"Xvfb", "xdotool", "timeout"})
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
  TempDir dir;
  // Three copies of one save: the window plays on `data`, the layout is asked of `probe`, and the
  // replay starts from `pristine`. Each run may change its own folder without touching the others.
  std::filesystem::path root = dir.Path(), data = root / "data", pristine = root / "pristine", probe = root / "probe";
  // A player past the first level: every control of the lobby is theirs.
  scenariotest::AppResult first = scenariotest::RunScenario(data.string(), kFirstLevel, root.string());
  ASSERT_EQ(first.exitCode, 0) << first.err;
  std::ofstream(data / "window.txt") << "x 0\ny 0\nwidth " << kWinW << "\nheight " << kWinH << "\nmaximised 0\n";
  // The copies are taken before the window opens. The recording holds only input, so its replay
  // must start from the same save the window started from, or the same clicks would meet a
  // different game.
  std::filesystem::copy(data, pristine, std::filesystem::copy_options::recursive);
  std::filesystem::copy(data, probe, std::filesystem::copy_options::recursive);

  // Where the controls are at the window's picture size: the same layout, asked headless.
  app::Letterbox box = app::Letterbox::Fit(kWinW, kWinH);
  std::string screen = "screen " + std::to_string(box.w) + " " + std::to_string(box.h) + "\n";
  scenariotest::AppResult where = scenariotest::RunScenario(
      probe.string(),
      screen +
          "until state=Lobby 30\nframes 30\ndump ui\ndump board\npress SettingsButton\nframes 30\ndump ui\n"
          "press SettingsCloseButton\nframes 30\npress CollectionButton\nframes 30\ndump ui\n",
      root.string());
  ASSERT_EQ(where.exitCode, 0) << where.out;
  auto uis = where.Dumps("ui");
  ASSERT_EQ(uis.size(), 3u);
  // Turns a control's centre into the "x y" that xdotool takes. The dumped y counts up from the
  // bottom of the picture while the window's counts down from the top, hence the subtraction: with
  // box.y 0 and box.h 704, a centre at y 100 becomes 604. The letterbox offsets are then added.
  auto centre = [&](const engine::json::Value& ui, const std::string& name) {
    for (const engine::json::Value& c : ui["controls"].items())
      if (c["name"].AsString() == name) {
        const engine::json::Value& r = c["rect"];
        double x = r[0].AsNumber() + r[2].AsNumber() / 2, y = r[1].AsNumber() + r[3].AsNumber() / 2;
        return std::to_string(box.x + static_cast<int>(x)) + " " + std::to_string(box.y + box.h - static_cast<int>(y));
      }
    // The failure is recorded but the function goes on, so it still returns a well-formed pair of
    // coordinates for the script.
    ADD_FAILURE() << "no control " << name;
    return std::string("0 0");
  };
  const engine::json::Value& board = *where.Dumps("board").front();
  const engine::json::Value& slot0 = board["slots"][0]["unit"]["screen"];
  ASSERT_TRUE(slot0.isArray()) << "a unit stands on slot 0";
  std::string unit = std::to_string(box.x + static_cast<int>(slot0[0].AsNumber())) + " " +
                     std::to_string(box.y + box.h - static_cast<int>(slot0[1].AsNumber()));

  // The clicks, each a plain `xdotool click` with time to see it land.
  struct Click {
    std::string at, what;
  };
  std::vector<Click> clicks;
  for (int i = 0; i < 10; ++i) {
    // The index into `uis` follows the order of the dumps above: 0 is the bare lobby, 1 has the
    // settings open, 2 has the collection open. A control must be looked up in the dump where its
    // panel is showing.
    clicks.push_back({centre(*uis[0], "SettingsButton"), "open settings"});
    clicks.push_back({centre(*uis[1], "SoundToggle"), "sound"});
    clicks.push_back({centre(*uis[1], "SettingsCloseButton"), "close settings"});
  }
  for (int i = 0; i < 10; ++i) {
    clicks.push_back({centre(*uis[0], "CollectionButton"), "open collection"});
    clicks.push_back({centre(*uis[2], i % 2 ? "FighterTab" : "ArcherTab"), "tab"});
    clicks.push_back({centre(*uis[2], "CollectionCloseButton"), "close collection"});
  }
  // These two come last because the fight leaves the lobby, where the other controls are. They
  // bring the list to 30 + 30 + 2 = 62 clicks.
  clicks.push_back({unit, "unit"});
  clicks.push_back({centre(*uis[0], "StartFightButton"), "fight"});
  // Xvfb picks a free display and writes its number to descriptor 5; the loop waits up to 100 ×
  // 0.1 = 10 s for it. Errors and the game's output go to files, so that standard output is left
  // for the exit line alone. The trap stops the game and the display however the script ends.
  std::string script =
      "set -u\nexec 2>>\"$OUT/script.err\"\n"
      "Xvfb -displayfd 5 -screen 0 1366x768x24 -nolisten tcp 5>\"$OUT/display\" &\nxvfb=$!\ngame=\n"
      "trap 'kill $game $xvfb 2>/dev/null' EXIT\n"
      "for i in $(seq 100); do [ -s \"$OUT/display\" ] && break; sleep 0.1; done\n"
      "export DISPLAY=:$(cat \"$OUT/display\") SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0\n"
      "\"$APP\" --data-dir \"$DATA\" --record \"$OUT/session.txt\" >\"$OUT/game.out\" 2>\"$OUT/game.err\" &\n"
      "game=$!\n"
      "wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^mergefight$' | head -1)\nsleep 3\n";
  for (const Click& c : clicks) script += "xdotool mousemove --window $wid " + c.at + " click 1; sleep 0.35\n";
  // SIGTERM asks the game to close by itself, and `wait` then collects its exit status for the
  // line checked below.
  script +=
      "sleep 1\nkill -TERM $game\nfor i in $(seq 300); do kill -0 $game 2>/dev/null || break; sleep 0.1; done\n"
      "wait $game; echo \"exit $?\"\n";
  std::ofstream(root / "drive.sh") << script;
  std::string command = "OUT='" + root.string() + "' APP='" + std::string(MF_APP_BINARY) + "' DATA='" + data.string() +
                        "' bash '" + (root / "drive.sh").string() + "'";
  std::FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[256];
  std::string said;
  while (std::fgets(buf, sizeof buf, p)) said += buf;
  pclose(p);
  std::string context = said + Slurp(root / "script.err") + Slurp(root / "game.err");
  ASSERT_EQ(said, "exit 0\n") << context;

  // Replayed with the state dumped before each press and at the end: what each click did.
  std::istringstream session(Slurp(root / "session.txt"));
  std::string line, replay;
  int began = 0, ended = 0;
  while (std::getline(session, line)) {
    if (line.rfind("touch began", 0) == 0) {
      // A dump goes in before each press, and one more pair follows the last line, so dump i is
      // the state before click i and dump i + 1 the state after it. For 62 clicks that makes 63
      // dumps.
      replay += "dump state\ndump prefs\n";
      ++began;
    }
    if (line.rfind("touch ended", 0) == 0) ++ended;
    // Left in, the recorded dump could add to the count and break the pairing of dumps with
    // clicks.
    if (line.rfind("dump ", 0) == 0) continue;  // the recording's own final dump
    replay += line + "\n";
  }
  replay += "frames 30\ndump state\ndump prefs\n";
  EXPECT_EQ(began, static_cast<int>(clicks.size())) << "every click is a press" << context;
  EXPECT_EQ(ended, began) << "and every press is released";
  scenariotest::AppResult replayed = scenariotest::RunScenario(pristine.string(), replay, root.string());
  ASSERT_EQ(replayed.exitCode, 0) << replayed.out.substr(0, 2000);
  auto states = replayed.Dumps("state");
  auto prefs = replayed.Dumps("prefs");
  ASSERT_EQ(states.size(), clicks.size() + 1);
  ASSERT_EQ(prefs.size(), clicks.size() + 1);
  int answered = 0;
  std::string missed;
  for (size_t i = 0; i < clicks.size(); ++i) {
    const engine::json::Value &before = *states[i], &after = *states[i + 1];
    const std::string& what = clicks[i].what;
    bool ok = false;
    // Panels are judged by the state after the click alone. The sound toggle must change the saved
    // value from one dump to the next, and the clicked unit must leave slot 0 holding the same
    // type, still in the lobby.
    if (what == "open settings") ok = Visible(after, "SettingsPanel");
    else if (what == "close settings") ok = !Visible(after, "SettingsPanel");
    else if (what == "open collection") ok = Visible(after, "CollectionPanel");
    else if (what == "close collection") ok = !Visible(after, "CollectionPanel");
    else if (what == "sound")
      ok = Visible(after, "SettingsPanel") &&
           (*prefs[i])["prefs"]["sound"].AsInt(1) != (*prefs[i + 1])["prefs"]["sound"].AsInt(1);
    else if (what == "tab") ok = Visible(after, "CollectionPanel");
    else if (what == "unit")
      ok = after["gameState"].AsString() == "Lobby" && !after["board"][0].isNull() &&
           after["board"][0]["type"].AsString() == before["board"][0]["type"].AsString();
    else if (what == "fight") ok = after["gameState"].AsString() == "Fight";
    answered += ok;
    // The index tells repeated clicks apart: a miss of the click on the unit reads "60:unit".
    if (!ok) missed += " " + std::to_string(i) + ":" + what;
  }
  EXPECT_EQ(answered, static_cast<int>(clicks.size())) << "missed:" << missed;
}

}  // namespace
}  // namespace mftest

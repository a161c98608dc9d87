// The settings panel played through the real program: it pauses the game, its sound switch
// stores "sound" = 0 and the setting survives a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/serialization/json/Reader.h"
#include "tests/support/AppRunner.h"

namespace {

using engine::json::Value;
using scenariotest::AppResult;

// Through the first tutorial steps (a purchase and a merge, and the new card's pop-up
// closed), after which the settings button can be pressed.
const char* const kToSettings =
    "until state=Lobby 30\n"
    "press BuyFighterButton\n"
    "drag 2 0\n"
    "until log=_currentStep:2 5\n"
    "until visible=CardInfoButton 5\n"
    "press CardInfoButton\n";

// Looks through the dump's "visible" list for an exact name. An empty list gives false.
bool Visible(const Value& state, const std::string& name) {
  for (const Value& v : state["visible"].items())
    if (v.AsString() == name) return true;
  return false;
}

class SettingsScenario : public ::testing::Test {
 protected:
  // Runs the program once on the fixture's data folder and checks what every scenario needs: exit
  // code 0, no reported errors and only JSON on the output.
  AppResult Play(const std::string& script) {
    AppResult r = scenariotest::RunScenario(data.Path(), script, scratch.Path());
    // A failure prints only the last 3000 characters of the output, where the run stopped. Shorter
    // output is printed whole.
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
    EXPECT_TRUE(r.Errors().empty()) << (r.Errors().empty() ? "" : r.Errors().front());
    EXPECT_TRUE(r.allJson);
    return r;
  }
  // GoogleTest builds a new fixture for each test, so each scenario starts with an empty data
  // folder. The restart inside a script keeps using the same one.
  scenariotest::TempDir data, scratch;
};

// The dumps are found again by position, so adding or moving a dump line in the script shifts the
// indexes used below.
TEST_F(SettingsScenario, SoundSwitchPausesStoresAndSurvivesARestart) {
  AppResult r = Play(std::string(kToSettings) +
                     "dump prefs\n"
                     "press SettingsButton\n"
                     "frames 2\n"
                     "dump state\n"
                     "press SoundToggle\n"
                     "frames 12\n"
                     "dump prefs\n"
                     "dump state\n"
                     "press SettingsCloseButton\n"
                     "frames 2\n"
                     "dump state\n"
                     "restart\n"
                     "until state=Lobby 30\n"
                     "dump prefs\n");
  // The states are, in order: panel open, sound switched off, panel closed. The preferences are
  // from before the panel opened, after the switch, and after the restart.
  auto states = r.Dumps("state");
  auto prefs = r.Dumps("prefs");
  // The counts are asserted because a missing dump would make the indexing below read past the
  // end.
  ASSERT_EQ(states.size(), 3u);
  ASSERT_EQ(prefs.size(), 3u);

  EXPECT_EQ((*prefs[0])["prefs"]["sound"].AsInt(), 1) << "made on the first start";
  EXPECT_EQ((*prefs[0])["prefs"]["vibration"].AsInt(), 1);

  const Value& open = *states[0];
  // A time scale of 0 is the pause. Frames still run during it, which is how the script can press
  // the switch and wait.
  EXPECT_EQ(open["timeScale"].AsNumber(), 0);
  EXPECT_TRUE(Visible(open, "SettingsPanel"));
  EXPECT_TRUE(Visible(open, "SoundToggle"));
  EXPECT_TRUE(Visible(open, "VibrationToggle"));
  EXPECT_TRUE(Visible(open, "SettingsCloseButton"));

  EXPECT_EQ((*prefs[1])["prefs"]["sound"].AsInt(), 0);
  EXPECT_EQ((*prefs[1])["prefs"]["vibration"].AsInt(), 1) << "only the switch pressed changes";
  const Value& switched = *states[1];
  EXPECT_EQ(switched["timeScale"].AsNumber(), 0);
  // The press and 12 frames lie between these two dumps, yet the game clock must read the same in
  // both.
  EXPECT_EQ(switched["time"].AsNumber(), open["time"].AsNumber()) << "game time stands still meanwhile";

  const Value& closed = *states[2];
  EXPECT_EQ(closed["timeScale"].AsNumber(), 1);
  EXPECT_FALSE(Visible(closed, "SettingsPanel"));
  EXPECT_FALSE(Visible(closed, "InGamePanel")) << "opened in the lobby, closed in the lobby";
  EXPECT_FALSE(Visible(closed, "ResultPanel"));
  // Together with the time scale of 1, this shows that the clock moves again within the two frames
  // after closing.
  EXPECT_GT(closed["time"].AsNumber(), open["time"].AsNumber());

  EXPECT_EQ((*prefs[2])["prefs"]["sound"].AsInt(), 0) << "kept across the restart";
}

// The fight is played to its end so that the restart comes back to a lobby where the settings
// button can be pressed without the tutorial steps.
TEST_F(SettingsScenario, TheSwitchesReadTheStoredStateAfterARestart) {
  // Vibration off, the first fight won (which ends the tutorial), a restart: the switch
  // shows off without writing, and pressing it turns vibration back on.
  AppResult r = Play(std::string(kToSettings) +
                     "press SettingsButton\n"
                     "press VibrationToggle\n"
                     "press SettingsCloseButton\n"
                     "press StartFightButton\n"
                     "until state=Result 120\n"
                     "until visible=NextButton 30\n"
                     "press NextButton\n"
                     "until state=Lobby 60\n"
                     "restart\n"
                     "until state=Lobby 30\n"
                     "dump prefs\n"
                     "press SettingsButton\n"
                     "frames 2\n"
                     "dump prefs\n"
                     "press VibrationToggle\n"
                     "dump prefs\n");
  // All three dumps come after the restart: before the panel opens, with it open, and after the
  // switch is pressed.
  auto prefs = r.Dumps("prefs");
  ASSERT_EQ(prefs.size(), 3u);
  // Read before the panel has been opened in the new session, so the 0 can only have come from the
  // stored preferences.
  EXPECT_EQ((*prefs[0])["prefs"]["vibration"].AsInt(), 0);
  EXPECT_EQ((*prefs[1])["prefs"]["vibration"].AsInt(), 0) << "shown off, nothing written";
  // A press inverts what the switch shows. Had it come up as on, this press would have stored 0
  // again instead of 1.
  EXPECT_EQ((*prefs[2])["prefs"]["vibration"].AsInt(), 1);
  EXPECT_EQ((*prefs[2])["prefs"]["sound"].AsInt(), 1);
}

}  // namespace

// The lobby economy played through the real program: the first-time path with the
// tutorial, restarts, rewarded unit purchases, the chest, focus changes, and a whole round
// without any ad manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/serialization/json/Reader.h"
#include "game/data/SaveDataRecord.h"
#include "tests/support/AppRunner.h"

namespace {

using engine::json::Value;
using scenariotest::AppResult;

// From an empty data directory: buy a Fighter, merge it onto the starting Fighter, close
// the new card's pop-up, start the fight, win it and leave the result screen.
const char* const kFirstTimePath =
    "until state=Lobby 30\n"
    "press BuyFighterButton\n"
    "drag 2 0\n"
    "until log=_currentStep:2 5\n"
    "until visible=CardInfoButton 5\n"
    "press CardInfoButton\n"
    "press StartFightButton\n"
    "until state=Result 120\n"
    "until visible=NextButton 30\n"
    "press NextButton\n"
    "until state=Lobby 60\n"
    "frames 2\n";

// Each test plays a script in the real program and judges it by the log lines and JSON dumps it
// printed. The data directory lasts for the whole test, so a restart or a second Play goes on from
// what was left there.
class LobbyScenario : public ::testing::Test {
 protected:
  // The checks here hold for every scenario: a clean exit and no error lines. On failure the
  // message shows at most the last 3000 characters of output, so 5000 characters are shown from
  // 2000 on. The texts after << are evaluated only when a check fails, so front() is not called on
  // an empty list.
  AppResult Play(const std::string& script, std::vector<std::string> extra = {}) {
    AppResult r = scenariotest::RunScenario(data, script, scratch.Path(), std::move(extra));
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
    EXPECT_TRUE(r.Errors().empty()) << r.Errors().front();
    return r;
  }
  // A scenario's `ads` command brings in the stand-in ad manager, whose advertisements take
  // the focus for a frame (the runner's hook after every frame).
  static void ExpectStandInAds(const AppResult& r) {
    EXPECT_GE(Count(r, "InitAds"), 1) << "the headless runner did not register the stand-in ad manager at the `ads` command "
                                         "(RegisterStandInAdManager, app/ads/StandInAdManager.h)";
  }
  // Gives the newest dump of that kind. The reference leads into the result, so r must outlive it.
  // Without such a dump it gives a null value that lives as long as the program, and the caller's
  // check fails on its content.
  static const Value& Last(const AppResult& r, const std::string& what) {
    auto dumps = r.Dumps(what);
    static const Value none;
    return dumps.empty() ? none : *dumps.back();
  }
  // Counts whole lines only; a line that merely contains the text does not count.
  static int Count(const AppResult& r, const std::string& line) {
    auto logs = r.Logs();
    return static_cast<int>(std::count(logs.begin(), logs.end(), line));
  }
  // The position of the first match, or -1. Since -1 is less than any position, a caller that
  // compares orders must first make sure that the earliest line was found.
  static int IndexOf(const std::vector<std::string>& logs, const std::string& line) {
    auto it = std::find(logs.begin(), logs.end(), line);
    return it == logs.end() ? -1 : static_cast<int>(it - logs.begin());
  }
  // "Fighter2,Archer1,-,..." for the 15 slots.
  static std::string Board(const Value& state) {
    std::string s;
    for (const Value& slot : state["board"].items()) {
      // The comma goes in front of each slot but the first. This works because an empty slot
      // writes "-", so the text is never empty after the first one.
      if (!s.empty()) s += ",";
      s += slot.isNull() ? std::string("-") : slot["type"].AsString() + std::to_string(slot["level"].AsInt());
    }
    return s;
  }
  static int Units(const Value& state) {
    int n = 0;
    // A filled slot adds 1 and a null slot 0.
    for (const Value& slot : state["board"].items()) n += !slot.isNull();
    return n;
  }
  static bool Visible(const Value& state, const std::string& name) {
    for (const Value& v : state["visible"].items())
      if (v.AsString() == name) return true;
    return false;
  }

  // A player past the tutorial in the second room (whose wheel pays through an
  // advertisement), one experience point short of level 2, with an army that wins there: the
  // fight's first orb raises the player level, however much experience the kills drop.
  void WriteSaveOneShortOfLevelTwo() {
    // The program has not run yet, so nothing has made the directory.
    std::filesystem::create_directories(data);
    ASSERT_TRUE(engine::PlayerPrefs::Open(data));
    // -1 marks the tutorial as finished. The store is closed again before the program starts and
    // opens it for itself.
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    engine::PlayerPrefs::Close();
    game::SaveData save;
    save.moneyCount = 30;
    save.currentLevel = 1;
    save.currentGlobalLevel = 1;
    save.currentPlayerLevel = 1;
    // Level 2 begins at 400, so a single point is enough.
    save.currentPlayerExperience = 399;
    save.allEntity = std::vector<std::optional<game::EntityData>>{game::EntityData{game::EntityType::Fighter, 4, 0},
                                                                  game::EntityData{game::EntityType::Fighter, 4, 1},
                                                                  game::EntityData{game::EntityType::Archer, 4, 2}};
    // Present but empty skill lists: the player has no skills yet.
    save.activeSkills.emplace();
    save.passiveSkills.emplace();
    std::string err;
    ASSERT_TRUE(engine::Files::WriteAtomic(data + "/SaveData.dat", game::EncodeSaveData(save), err)) << err;
  }

  // Must stay declared before data, whose initial value is a path inside it. That path is only a
  // name at first, so a scenario that writes no save starts without any data.
  scenariotest::TempDir scratch;
  std::string data = scratch.File("data");
};

// From that save: into the lobby, the stand-in ad manager answering, and the fight.
const char* const kFightToALevelUp =
    "until log=\"Game data loaded!\" 20\n"
    "frames 2\n"
    "ads ready\n"
    "press StartFightButton\n";

// The first dump is taken after the won fight and the second after a restart, so comparing the two
// shows what the save carries over.
TEST_F(LobbyScenario, TheFirstTimePathEndsTheTutorialAndOnlyThenSaves) {
  AppResult r = Play(std::string(kFirstTimePath) +
                     "dump state\n"
                     "dump prefs\n"
                     "restart\n"
                     "until state=Lobby 30\n"
                     "frames 2\n"
                     "dump state\n");
  std::vector<std::string> logs = r.Logs();
  int step1 = IndexOf(logs, "_currentStep:1"), step2 = IndexOf(logs, "_currentStep:2");
  int step3 = IndexOf(logs, "_currentStep:3"), saved = IndexOf(logs, "Game data saved!");
  // Together with the chain below this proves that all four lines were logged: from 0 upwards each
  // must come later than the one before, which a missing line at -1 cannot do.
  ASSERT_GE(step1, 0);
  EXPECT_LT(step1, step2);
  EXPECT_LT(step2, step3);
  EXPECT_GT(saved, step3);  // nothing is written before the tutorial's end
  EXPECT_EQ(Last(r, "prefs")["prefs"]["first_tutorial"].AsInt(), -1);
  EXPECT_EQ(Last(r, "prefs")["prefs"]["FighterBuyCount"].AsInt(), 1);

  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 2u);
  const Value& before = *states[0];
  const Value& after = *states[1];
  EXPECT_EQ(before["tutorialStep"].AsInt(), -1);
  // The 17 characters cover the first two slots with their commas. The bought Fighter was dragged
  // from slot 2 onto the one in slot 0, which made a single Fighter of level 2.
  EXPECT_EQ(Board(before).substr(0, 17), "Fighter2,Archer1,");
  EXPECT_GE(before["level"]["global"].AsInt(), 1);
  // A restart keeps coins, board and level.
  EXPECT_EQ(after["moneyCount"].AsInt(), before["moneyCount"].AsInt());
  EXPECT_EQ(Board(after), Board(before));
  EXPECT_EQ(after["level"]["global"].AsInt(), before["level"]["global"].AsInt());
  EXPECT_EQ(after["level"]["level"].AsInt(), before["level"]["level"].AsInt());
  EXPECT_EQ(after["tutorialStep"].AsInt(), -1);
  // The tutorial hides the Archer button and shows the pointing hand, so these two tell that it
  // does not run again.
  EXPECT_TRUE(Visible(after, "BuyArcherButton"));
  EXPECT_FALSE(Visible(after, "BuyHand"));
}

// The three dumps show the board after the first purchase, after the restart and after buying
// again.
TEST_F(LobbyScenario, ARestartBeforeTheTutorialsEndStartsItAgainAtStepZero) {
  AppResult r = Play(
      "until state=Lobby 30\n"
      "press BuyFighterButton\n"
      "frames 2\n"
      "dump state\n"
      "restart\n"
      "until state=Lobby 30\n"
      "frames 2\n"
      "dump state\n"
      "dump prefs\n"
      "press BuyFighterButton\n"
      "frames 2\n"
      "dump state\n");
  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ((*states[0])["tutorialStep"].AsInt(), 1);
  // The two starting units and the bought one.
  EXPECT_EQ(Units(*states[0]), 3);
  const Value& again = *states[1];
  EXPECT_EQ(again["tutorialStep"].AsInt(), 0);
  // The 19 characters reach through slot 2, where the bought Fighter stood before the restart: it
  // is empty again.
  EXPECT_EQ(Board(again).substr(0, 19), "Fighter1,Archer1,-,");
  // The starting coins are back. The purchase below takes them to 0, so the first Fighter costs
  // all 50.
  EXPECT_EQ(again["moneyCount"].AsInt(), 50);
  EXPECT_TRUE(Visible(again, "BuyHand"));
  EXPECT_FALSE(Visible(again, "BuyArcherButton"));
  // Neither the log nor the disk shows a save, so the restart had nothing to load.
  EXPECT_EQ(Count(r, "Game data saved!"), 0);
  EXPECT_FALSE(std::filesystem::exists(data + "/SaveData.dat"));
  // The purchase went with the fresh record: the Fighter costs the starting coins again
  // and the tutorial's first step can be done.
  EXPECT_FALSE(Last(r, "prefs")["prefs"].Has("FighterBuyCount"));
  // The preferences were dumped before the second purchase, which is why both keys are still
  // absent.
  EXPECT_FALSE(Last(r, "prefs")["prefs"].Has("first_tutorial"));
  const Value& bought = *states[2];
  EXPECT_EQ(bought["tutorialStep"].AsInt(), 1);
  EXPECT_EQ(bought["moneyCount"].AsInt(), 0);
  EXPECT_EQ(Units(bought), 3);
}

// The program restarts two frames into the fight, before there is a result. The merged board must
// therefore have been saved by then, and the tutorial must count as finished.
TEST_F(LobbyScenario, ClosingTheAppDuringTheFirstFightKeepsTheTutorialsBoard) {
  AppResult r = Play(
      "until state=Lobby 30\n"
      "press BuyFighterButton\n"
      "drag 2 0\n"
      "until log=_currentStep:2 5\n"
      "until visible=CardInfoButton 5\n"
      "press CardInfoButton\n"
      "press StartFightButton\n"
      "frames 2\n"
      "restart\n"
      "until state=Lobby 30\n"
      "frames 2\n"
      "dump state\n"
      "press StartFightButton\n"
      "until state=Result 120\n"
      "dump state\n");
  // The first start had no save to load, so the one line belongs to the restart.
  EXPECT_EQ(Count(r, "Game data loaded!"), 1);
  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 2u);
  const Value& again = *states[0];
  EXPECT_EQ(again["tutorialStep"].AsInt(), -1);
  EXPECT_EQ(Board(again).substr(0, 19), "Fighter2,Archer1,-,");
  // The 50 starting coins went into the Fighter and stay spent.
  EXPECT_EQ(again["moneyCount"].AsInt(), 0);
  // The merged Fighter wins the first fight it was made for.
  EXPECT_EQ((*states[1])["gameState"].AsString(), "Result");
}

TEST_F(LobbyScenario, FreeUnitsWithOneFreeSlotAddOneAndWarnForTheOther) {
  std::string fill;
  // The first-time path leaves two units on the board, and twelve more make 14 of the 15 slots.
  for (int i = 0; i < 12; ++i) fill += "press DebugAddEntityButton\n";
  // With no coins left, the Fighter button offers an advertisement instead of a price. The
  // controls that set the coins and add units exist only in a run with --debug.
  AppResult r = Play(std::string(kFirstTimePath) + "ads ready\n" + fill +
                         "type DebugMoneyInput 0\n"
                         "press DebugSetMoneyButton\n"
                         "frames 2\n"
                         "dump state\n"
                         "press BuyFighterButton\n"
                         "frames 3\n"
                         "dump state\n"
                         "dump prefs\n",
                     {"--debug"});
  ExpectStandInAds(r);
  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(Units(*states[0]), 14);
  // Confirms that the press below goes to the advertisement and not to a purchase for coins.
  EXPECT_TRUE(Visible(*states[0], "BuyFighterButtonAdActive"));
  EXPECT_EQ((*states[0])["moneyCount"].AsInt(), 0);
  EXPECT_EQ(Count(r, "Rewarded Load : get_fighter_reward : BuyFighter"), 1);
  // The reward is two Fighters: the first takes the last free slot, and the second finds none and
  // is only logged.
  EXPECT_EQ(Count(r, "No empty cells to add: FighterLVL1"), 1);
  EXPECT_EQ(Units(*states[1]), 15);
  EXPECT_EQ((*states[1])["moneyCount"].AsInt(), 0);
  EXPECT_EQ(Last(r, "prefs")["prefs"]["FighterBuyCount"].AsInt(), 1);  // the price does not move
}

// Both buttons are pressed before a frame gives the focus back. The later request replaces the
// earlier one, so the returning focus pays the chest alone.
TEST_F(LobbyScenario, TwoRequestsBeforeTheFocusReturnsPayOnlyTheSecondOnce) {
  AppResult r = Play(std::string(kFirstTimePath) +
                         "ads ready\n"
                         "type DebugMoneyInput 0\n"
                         "press DebugSetMoneyButton\n"
                         "frames 2\n"
                         "dump state\n"
                         "press BuyFighterButton\n"
                         "press ChestButton\n"
                         "frames 5\n"
                         "dump state\n"
                         "dump prefs\n",
                     {"--debug"});
  ExpectStandInAds(r);
  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 2u);
  // Both requests were really made; the missing Fighters are not due to a press that did nothing.
  EXPECT_EQ(Count(r, "Rewarded Load : get_fighter_reward : BuyFighter"), 1);
  EXPECT_EQ(Count(r, "Rewarded Load : coin_reward : OpenChest"), 1);
  EXPECT_EQ(Board(*states[1]), Board(*states[0]));  // no free Fighters
  // The coins were set to 0 before, so this is exactly one chest.
  EXPECT_EQ((*states[1])["moneyCount"].AsInt(), 1000);
  // One payout leaves the count at 2, just as two payouts leave it at 3 in the chest test.
  EXPECT_EQ(Last(r, "prefs")["prefs"]["coinreward_count"].AsInt(), 2);
}

// The returning focus is what triggers a reward, so a player who merely leaves the game and comes
// back must not be paid.
TEST_F(LobbyScenario, AFocusChangeWithoutARequestPaysNothing) {
  AppResult r = Play(std::string(kFirstTimePath) +
                     "ads ready\n"
                     "dump state\n"
                     "focus lost\n"
                     "frames 2\n"
                     "focus gained\n"
                     "frames 2\n"
                     "dump state\n");
  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ((*states[1])["moneyCount"].AsInt(), (*states[0])["moneyCount"].AsInt());
  EXPECT_EQ(Board(*states[1]), Board(*states[0]));
}

// The four dumps are taken before the chest, after it, after the restart and after the second
// chest. The amount grows with the saved count, so the restart must not bring it back to the first
// step.
TEST_F(LobbyScenario, TheChestPaysAThousandThenTwoThousandAlsoAfterARestart) {
  AppResult r = Play(std::string(kFirstTimePath) +
                     "ads ready\n"
                     "dump state\n"
                     "press ChestButton\n"
                     "frames 3\n"
                     "dump state\n"
                     "restart\n"
                     "until state=Lobby 30\n"
                     "frames 2\n"
                     "dump state\n"
                     "press ChestButton\n"
                     "frames 3\n"
                     "dump state\n"
                     "dump prefs\n");
  ExpectStandInAds(r);
  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 4u);
  // What the first fight brought in is not fixed, so the sums are measured from here.
  int64_t start = (*states[0])["moneyCount"].AsInt();
  EXPECT_EQ((*states[1])["moneyCount"].AsInt(), start + 1000);
  // The number on display has caught up with the real one within the three frames.
  EXPECT_EQ((*states[1])["moneyCountVisible"].AsInt(), start + 1000);
  EXPECT_EQ((*states[2])["moneyCount"].AsInt(), start + 1000);  // saved
  // 1000 from the first chest and 2000 from the second.
  EXPECT_EQ((*states[3])["moneyCount"].AsInt(), start + 3000);
  EXPECT_EQ(Last(r, "prefs")["prefs"]["coinreward_count"].AsInt(), 3);
  EXPECT_EQ(Count(r, "InitAds"), 2);  // the manager is made again by the new run
}

// The script has no `ads` command, so the manager's class is never registered. The calls to it
// fail and are logged, and the game must still get through the fight, the result screen and the
// chest.
TEST_F(LobbyScenario, WithoutAnAdManagerAWholeRoundKeepsRunning) {
  AppResult r = Play(std::string(kFirstTimePath) +
                     "press ChestButton\n"
                     "frames 1\n"
                     "dump state\n"
                     "frames 120\n"
                     "dump state\n");
  // Compared as a whole line, so the leading spaces and the missing space after "error!" belong to
  // it.
  const std::string missing = "  init  error!java.lang.ClassNotFoundException: com.mergefight.game.AdManager";
  std::vector<std::string> logs = r.Logs();
  EXPECT_EQ(Count(r, "InitAds"), 0);
  // Every operation tries to make the manager again, then its own call fails.
  int interstitial = IndexOf(logs, "ShowAds onNextLvel");
  // Greater than 0, not merely found, because the line before it is read next.
  ASSERT_GT(interstitial, 0);
  EXPECT_EQ(logs[static_cast<size_t>(interstitial) - 1], missing);
  EXPECT_EQ(logs[static_cast<size_t>(interstitial) + 1],
            "java.lang.NullPointerException: Attempt to invoke method 'ShowAds' on a null object reference");
  // The same three lines as above in the same order: the failed creation, the operation's own
  // line, then the call on the null object.
  int ready = IndexOf(logs, "Show IsRewardedReady  ");
  ASSERT_GT(ready, 0);
  EXPECT_EQ(logs[static_cast<size_t>(ready) - 1], missing);
  EXPECT_EQ(logs[static_cast<size_t>(ready) + 1],
            "java.lang.NullPointerException: Attempt to invoke method 'IsRewardedReady' on a null object reference");
  // With no answer that an advertisement is ready, the chest does not even ask for one.
  EXPECT_EQ(Count(r, "Rewarded Load : coin_reward : OpenChest"), 0);

  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 2u);
  // The first dump comes one frame after the press and the second 120 frames later.
  EXPECT_TRUE(Visible(*states[0], "NoAdInfo"));
  EXPECT_FALSE(Visible(*states[1], "NoAdInfo"));  // the notice hides itself again
  EXPECT_EQ((*states[1])["gameState"].AsString(), "Lobby");
  // The first round was won and counted although its advertisement failed.
  EXPECT_EQ((*states[1])["level"]["global"].AsInt(), 1);
}

// From the save one point short of level 2: the kills raise the player level, the free skill
// is taken and the rest declined, and the fight ends on the wheel's claim button.
constexpr const char* kFightToTheWheel =
    "until visible=SkillCard0 60\n"
    "press SkillCard0\n"
    "until visible=SkillNoThanksButton 10\n"
    "press SkillNoThanksButton\n"
    "until state=Result 120\n"
    "until visible=ClaimButton 30\n"
    "frames 5\n"
    "dump state\n";

// The first dump is taken while the claim button waits and the second after the advertisement, so
// the difference is what the wheel alone has paid.
TEST_F(LobbyScenario, TheWheelsAdvertisementCreditsTheMultipliedCoins) {
  WriteSaveOneShortOfLevelTwo();
  AppResult r = Play(std::string(kFightToALevelUp) + kFightToTheWheel +
                     "press ClaimButton\n"
                     "frames 3\n"
                     "dump state\n");
  ExpectStandInAds(r);
  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(Count(r, "Rewarded Load : wheel_reward : MoneyWheel"), 1);
  int64_t before = (*states[0])["moneyCount"].AsInt(), after = (*states[1])["moneyCount"].AsInt();
  int64_t collected = (*states[0])["collectMoneyCount"].AsInt();
  // With no coins collected, an unpaid wheel would pass the check below.
  ASSERT_GT(collected, 0);
  // The wheel pays its multiplier (2, 3 or 5) times the fight's coins; the fight's own
  // coins were credited already.
  int64_t extra = after - before;
  // Since one share is already credited, the wheel adds one share less than its multiplier: 2
  // gives 1 x, 3 gives 2 x and 5 gives 4 x the collected coins.
  EXPECT_TRUE(extra == collected || extra == 2 * collected || extra == 4 * collected) << extra << " of " << collected;
  EXPECT_TRUE(Visible(*states[1], "NextButton") || Visible(*states[1], "ReplayButton"));
  EXPECT_FALSE(Visible(*states[1], "ClaimButton"));
}

// The manager says an advertisement is ready but does not start it, so no focus change ever comes
// to pay the claim or to close the wheel.
TEST_F(LobbyScenario, AWheelAdvertisementThatDoesNotStartLeavesTheWayOutThroughNoThanks) {
  WriteSaveOneShortOfLevelTwo();
  // The answer changes only once the wheel is on screen, so the fight before it runs as in the
  // test above. The dumps show the wheel before the claims, after both of them, and the lobby.
  AppResult r = Play(std::string(kFightToALevelUp) + kFightToTheWheel +
                     "ads nostart\n"
                     "press ClaimButton\n"
                     "frames 3\n"
                     "press ClaimButton\n"
                     "frames 3\n"
                     "dump state\n"
                     "press NoThanksButton\n"
                     "until state=Lobby 60\n"
                     "dump state\n");
  auto states = r.Dumps("state");
  ASSERT_EQ(states.size(), 3u);
  // The first claim asks for the advertisement, which never starts; the second is dead.
  EXPECT_EQ(Count(r, "Rewarded Load : wheel_reward : MoneyWheel"), 1);
  EXPECT_EQ((*states[1])["moneyCount"].AsInt(), (*states[0])["moneyCount"].AsInt());
  // This button must stay: the claim is used up and there is no next button, so it is the only way
  // on.
  EXPECT_TRUE(Visible(*states[1], "NoThanksButton"));
  EXPECT_FALSE(Visible(*states[1], "NextButton"));
  // No thanks leaves without the wheel's coins, on to the next level.
  EXPECT_EQ((*states[2])["moneyCount"].AsInt(), (*states[0])["moneyCount"].AsInt());
  // The fight was won, so declining the wheel still moves one level on.
  EXPECT_EQ((*states[2])["level"]["global"].AsInt(), (*states[0])["level"]["global"].AsInt() + 1);
}

TEST_F(LobbyScenario, TheTestingControlsShowOnlyInADebugRun) {
  const std::string script = "until state=Lobby 30\nframes 2\ndump state\n";
  AppResult plain = Play(script);
  // The second run uses the same data directory, but both start in the tutorial, since nothing is
  // saved before its end. The argument is the only difference.
  AppResult debug = Play(script, {"--debug"});
  for (const char* name : {"DebugMoneyInput", "DebugSetMoneyButton", "DebugAddEntityButton"}) {
    EXPECT_FALSE(Visible(Last(plain, "state"), name)) << name;
    EXPECT_TRUE(Visible(Last(debug, "state"), name)) << name;
  }
}

}  // namespace

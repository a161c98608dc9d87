// What the lobby and the result screen offer when there is nothing to give: no rewarded
// claim for a fight that earned no coins, and a buy on a full board says so.
#include "WindowTestSupport.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"

namespace mftest {
namespace {

// Takes over once a fight is under way, so it has to follow kToFight, and ends in a settled lobby.
const char* kFirstLevel =
    "until visible=ResultPanel 90\nframes 150\npress NextButton NoThanksButton ClaimButton\nuntil state=Lobby 60\nframes 60\n";

// Fetches a new state on each call, so the answer reflects whatever the last script did.
bool Visible(GameRun& run, const std::string& name) {
  const engine::json::Value state = run.State();
  for (const engine::json::Value& n : state["visible"].items())
    if (n.AsString() == name) return true;
  return false;
}

TEST(ResultOffers, AFightThatEarnedNoCoinsOffersNoRewardedClaim) {
  GameRun run;
  ASSERT_TRUE(run.Run(std::string("ads ready\n") + kToLobby + kToFight + kFirstLevel));
  // The second level's room holds an army the player's two units cannot scratch.
  engine::PlayerPrefs::SetString("1_0_1", "FighterLVL10_0:FighterLVL10_1:FighterLVL10_2:FighterLVL10_3:FighterLVL10_4");
  // The restart comes after the army is stored, so that the level is loaded with it. "ads ready"
  // is given again for the new session, before the fight whose offers are checked.
  ASSERT_TRUE(
      run.Run("restart\nads ready\nuntil scene=GameScene 30\nuntil state=Lobby 30\nframes 30\npress StartFightButton\n"
              "until state=Result 120\nframes 120\n"));
  game::GameController* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  ASSERT_EQ(gc->resultType, game::ResultGameType::Lose);
  // The loss and the zero are preconditions: had the fight earned coins, a missing ClaimButton
  // would prove nothing about an empty reward.
  ASSERT_EQ(gc->collectMoneyCount, 0);
  EXPECT_FALSE(Visible(run, "ClaimButton")) << "a claim of 0 coins is offered";
  EXPECT_TRUE(Visible(run, "NoThanksButton"));
  // Noted before leaving the result screen, so the last check shows that declining neither adds
  // nor takes coins.
  int32_t money = gc->moneyCount;
  ASSERT_TRUE(run.Run("press NoThanksButton\nuntil state=Lobby 30\n"));
  EXPECT_EQ(gc->moneyCount, money);
}

// Plays the first level, sets the money, fills the board through the debug button, then tries to
// buy one more Fighter. The notice must show, carry the right words and cost nothing.
TEST(BuyNotices, ABuyOnAFullBoardSaysTheBoardIsFull) {
  TempDir dir;
  app::GameHost host({dir.Path(), 1, true});
  engine::Screen::SetSize(kW, kH);
  std::vector<std::string> lines;
  app::ScenarioRunner runner(host, [&lines](const std::string& line) { lines.push_back(line); });
  std::string error;
  ASSERT_TRUE(host.Start(error)) << error;
  // With 100000 coins the buy cannot fail for want of money, and the exact sum gives the final
  // check its number.
  std::string script = std::string(kToLobby) + kToFight + kFirstLevel +
                       "type DebugMoneyInput 100000\npress DebugSetMoneyButton\n";
  for (int i = 0; i < 14; ++i) script += "press DebugAddEntityButton\n";
  // Only two frames pass between the press and the dump, so the notice has to be up almost at
  // once.
  script += "frames 10\npress BuyFighterButton\nframes 2\n";
  ASSERT_TRUE(runner.Load(script, error)) << error;
  ASSERT_NE(runner.RunToEnd(), app::ScenarioRunner::Status::Failed) << runner.lastError();
  engine::json::Value state;
  ASSERT_TRUE(engine::json::Parse(app::DumpState(host.world()), state, error));
  bool shown = false;
  for (const engine::json::Value& n : state["visible"].items()) shown |= n.AsString() == "NoEmptyCellsInfo";
  EXPECT_TRUE(shown) << "the buy did nothing and said nothing";
  // This lookup also finds inactive objects, so it proves nothing about visibility; `shown` does
  // that, and this only reaches the text.
  engine::GameObject* notice = host.world().FindIncludingInactive("NoEmptyCellsInfo");
  ASSERT_NE(notice, nullptr);
  auto* text = notice->GetComponentInChildren<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "The board is full");
  // The refused buy must leave the balance at the very sum typed in.
  EXPECT_EQ(game::GameController::Instante()->moneyCount, 100000);
  host.Stop();
}

}  // namespace
}  // namespace mftest

// A real player's path through the game scene: buy, drag-merge, fight, result, next room;
// and a lost fight replayed against the same enemies.
#include <algorithm>
#include <set>

#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "game/core/ObjectPooling.h"
#include "game/merge/MergeEnemySlot.h"
#include "game/merge/MergeSlot.h"
#include "game/progression/ExperienceOrb.h"
#include "game/progression/FlyCoin.h"
#include "game/units/EntityHealthIndicator.h"
#include "game/units/EntityHealthIndicatorController.h"
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class FightCycle : public GameScene {
 protected:
  // What a purchase does to the board: a level-1 unit on the first empty slot.
  void Buy(game::EntityType type) { grid()->AddEntity(type, 1, true, -1, true); }

  // Like UntilState, but answers every skill offer (which pauses the game) as a player who
  // levels up during a long fight would: takes the first card, declines the paid ones.
  bool UntilStateAnsweringOffers(game::GameState state, float maxSeconds) {
    return Until(
        [&] {
          if (Visible("SkillNoThanksButton")) Press("SkillNoThanksButton");
          else if (Visible("SkillCard0")) Press("SkillCard0");
          return gc()->gameState == state;
        },
        maxSeconds);
  }

  // Leaves the result screen through whichever button the outcome shows.
  void LeaveResult() {
    ASSERT_TRUE(Until([&] { return Visible("NextButton") || Visible("ReplayButton"); }, 10));
    ASSERT_TRUE(Press("NextButton") || Press("ReplayButton"));
  }
};

TEST_F(FightCycle, BuyMergeFightWinAndWalkIntoTheNextRoom) {
  Boot();
  Buy(game::EntityType::Fighter);
  ASSERT_NE(grid()->EntityAt(2), nullptr);
  Drag(2, 0);
  Seconds(0.4f);
  ASSERT_NE(grid()->EntityAt(0), nullptr);
  EXPECT_EQ(grid()->EntityAt(0)->entityLevel, 2);
  EXPECT_EQ(grid()->EntityAt(2), nullptr);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("HaveCard_FighterLVL2"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("have_new_card_fighter"), 1);

  ASSERT_TRUE(Press("CardInfoButton"));
  ASSERT_TRUE(Press("StartFightButton"));
  EXPECT_TRUE(log.Contains("TutorialController:0"));
  EXPECT_EQ(content::CurrentGameState(*world), "Fight");
  Frames(1);
  EXPECT_TRUE(Visible("InGamePanel"));
  EXPECT_FALSE(Visible("LobbyPanel"));

  // The result is only decided once every experience orb has landed.
  bool orbsFlewAtEnd = false;
  ASSERT_TRUE(Until(
      [&] {
        if (gc()->CountOfLiveEnemies() == 0 && gc()->gameState == game::GameState::Fight && plc()->flyingOrbs > 0)
          orbsFlewAtEnd = true;
        EXPECT_FALSE(gc()->gameState == game::GameState::Result && plc()->flyingOrbs > 0);
        return gc()->gameState == game::GameState::Result;
      },
      60));
  EXPECT_TRUE(orbsFlewAtEnd);
  EXPECT_EQ(gc()->resultType, game::ResultGameType::Win);
  int32_t earned = gc()->collectMoneyCount;
  EXPECT_GE(earned, 2 * 50);
  EXPECT_LE(earned, 2 * 73);
  EXPECT_EQ(gc()->moneyCount, 50 + earned);
  EXPECT_GT(plc()->currentExperience, 100 + 2 * 50 - 1);

  // Survivors walk out, then the result screen; the first level's wheel collects x5 itself.
  ASSERT_TRUE(Until([&] { return Visible("ResultPanel"); }, 10));
  EXPECT_FALSE(Visible("NoThanksButton"));
  EXPECT_FALSE(Visible("ClaimButton"));
  ASSERT_TRUE(Until([&] { return Visible("NextButton"); }, 10));
  EXPECT_EQ(gc()->moneyCount, 50 + 5 * earned);
  ASSERT_TRUE(Press("NextButton"));
  EXPECT_TRUE(log.Contains("ShowAds onNextLvel"));
  Frames(2);
  EXPECT_TRUE(Visible("SwitchRoomFade"));
  EXPECT_FALSE(Visible("ResultPanel"));
  // After the fade the army enters the new room from its entry and walks onto its slots.
  game::Entity* lead = grid()->EntityAt(0);
  ASSERT_TRUE(Until([&] { return lead->transform().position().z < -6; }, 2));
  EXPECT_EQ(gc()->gameState, game::GameState::Result);
  EXPECT_TRUE(world->FindIncludingInactive("Factory02")->activeSelf());
  EXPECT_FALSE(world->FindIncludingInactive("Factory01")->activeSelf());
  ASSERT_TRUE(UntilState(game::GameState::Lobby, 20));
  EXPECT_TRUE(Visible("LobbyPanel"));
  EXPECT_FALSE(Visible("SkillOfferPanel"));  // no chapter changed

  std::string dump = Dump();
  EXPECT_TRUE(Has(dump, "\"level\":{\"chapter\":0,\"level\":1,\"global\":1,\"loop\":0}")) << dump;
  EXPECT_EQ(engine::PlayerPrefs::GetString("1_0_1"), "FighterLVL2_2:ArcherLVL1_12");
  ASSERT_EQ(gc()->enemyArmy.size(), 2u);
  EXPECT_EQ(gc()->enemyArmy[0]->entityLevel, 2);
  // The army stands on its slots again and, once turned to face forward, has its agent off.
  ASSERT_TRUE(Until([&] { return !grid()->EntityAt(0)->agent->enabled(); }, 5));
  for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
    game::Entity* unit = grid()->EntityAt(i);
    if (!unit) continue;
    EXPECT_FALSE(unit->isDeath);
    EXPECT_LT(engine::Distance(unit->transform().position(), grid()->_allGridSlots[static_cast<size_t>(i)]->position()), 0.3f);
    EXPECT_FALSE(unit->agent->enabled());
  }
  // Every coin lands: the shown balance catches up with the real one.
  ASSERT_TRUE(Until([&] { return gc()->moneyCountVisible == gc()->moneyCount; }, 10));
  EXPECT_EQ(ui()->moneyText->text, std::to_string(gc()->moneyCount));
  EXPECT_EQ(ui()->levelText->text, "LEVEL 2");
}

TEST_F(FightCycle, LostFightIsReplayedAgainstTheSameArmy) {
  Boot();
  std::string stored = engine::PlayerPrefs::GetString("0_0_0");
  std::vector<game::Entity*> enemies = gc()->enemyArmy;
  ASSERT_TRUE(Press("StartFightButton"));
  ASSERT_TRUE(UntilState(game::GameState::Result, 60));
  EXPECT_EQ(gc()->resultType, game::ResultGameType::Lose);
  ASSERT_TRUE(Until([&] { return Visible("ReplayButton"); }, 10));
  EXPECT_FALSE(Visible("NextButton"));
  ASSERT_TRUE(Press("ReplayButton"));
  ASSERT_TRUE(UntilState(game::GameState::Lobby, 10));
  std::string dump = Dump();
  EXPECT_TRUE(Has(dump, "\"level\":{\"chapter\":0,\"level\":0,\"global\":0,\"loop\":0}")) << dump;
  EXPECT_TRUE(Has(dump, "\"board\":[{\"type\":\"Fighter\",\"level\":1},{\"type\":\"Archer\",\"level\":1},null")) << dump;
  EXPECT_EQ(engine::PlayerPrefs::GetString("0_0_0"), stored);
  ASSERT_EQ(gc()->enemyArmy.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(gc()->enemyArmy[i]->entityType, enemies[i]->entityType);
    EXPECT_EQ(gc()->enemyArmy[i]->entityLevel, enemies[i]->entityLevel);
  }
  // Units back on their slots, still dead until the next fight revives them.
  EXPECT_TRUE(grid()->EntityAt(0)->isDeath);
  EXPECT_LT(engine::Distance(grid()->EntityAt(0)->transform().position(), grid()->_allGridSlots[0]->position()), 1e-4f);

  // Rebuilding the stored level draws no random numbers.
  engine::Random::InitState(99);
  lc()->LoadLevel();
  uint32_t after = engine::Random::NextU32();
  engine::Random::InitState(99);
  EXPECT_EQ(after, engine::Random::NextU32());
  EXPECT_EQ(engine::PlayerPrefs::GetString("0_0_0"), stored);

  // The next fight revives the board's units.
  ASSERT_TRUE(Press("StartFightButton"));
  EXPECT_FALSE(grid()->EntityAt(0)->isDeath);
  EXPECT_EQ(grid()->EntityAt(0)->currentHealth, 60);
}

TEST_F(FightCycle, LastLevelOfTheLastChapterLoopsToTheFirstChapter) {
  Boot();
  lc()->currentChapter = 2;
  lc()->currentLevel = 9;
  lc()->currentGlobalLevel = 29;
  lc()->LoadLevel();
  grid()->ClearGrid();
  for (int i = 0; i < 15; ++i) grid()->AddEntity(game::EntityType::Fighter, 10, false, i, false);
  ASSERT_TRUE(Press("StartFightButton"));
  ASSERT_TRUE(UntilStateAnsweringOffers(game::GameState::Result, 120));
  EXPECT_EQ(gc()->resultType, game::ResultGameType::Win);
  ASSERT_TRUE(Until([&] { return Visible("NoThanksButton"); }, 10));
  ASSERT_TRUE(Press("NoThanksButton"));
  ASSERT_TRUE(UntilState(game::GameState::Lobby, 30));
  EXPECT_EQ(lc()->currentChapter, 0);
  EXPECT_EQ(lc()->currentLevel, 0);
  EXPECT_EQ(lc()->levelLoop, 1);
  EXPECT_EQ(lc()->currentGlobalLevel, 30);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("30_0_0"));
  EXPECT_EQ(plc()->currentLevel, 1);
  EXPECT_EQ(plc()->currentExperience, 100);
}

TEST_F(FightCycle, WinningTheLastLevelOfAChapterOffersARewardSkillInTheNewRoom) {
  Boot();
  lc()->currentLevel = lc()->LevelCount() - 1;
  lc()->currentGlobalLevel = 9;
  lc()->LoadLevel();
  grid()->ClearGrid();
  for (int i = 0; i < 5; ++i) grid()->AddEntity(game::EntityType::Fighter, 10, false, i, false);
  ASSERT_TRUE(Press("StartFightButton"));
  // Level-up offers of the fight are answered; the chapter's offer comes after the result.
  ASSERT_TRUE(Until(
      [&] {
        if (Visible("SkillNoThanksButton")) Press("SkillNoThanksButton");
        else if (Visible("SkillCard0")) Press("SkillCard0");
        return Visible("NoThanksButton");
      },
      120));
  ASSERT_TRUE(Press("NoThanksButton"));
  ASSERT_TRUE(Until([&] { return Visible("SkillOfferPanel") || gc()->gameState == game::GameState::Lobby; }, 30));
  EXPECT_EQ(lc()->currentChapter, 1);
  EXPECT_EQ(gc()->gameState, game::GameState::Lobby);
  EXPECT_TRUE(Visible("SkillOfferPanel"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(FightCycle, ResultShowsAfterTheExitWalkAndTheRoomChangesAfterTheFade) {
  Boot();
  grid()->ClearGrid();
  grid()->AddEntity(game::EntityType::Fighter, 5, false, 0, false);
  ASSERT_TRUE(Press("StartFightButton"));
  ASSERT_TRUE(UntilState(game::GameState::Result, 30));
  ASSERT_EQ(gc()->resultType, game::ResultGameType::Win);
  Seconds(2.45f);
  EXPECT_FALSE(Visible("ResultPanel"));  // survivors still walking out (2.5 s)
  Seconds(0.1f);
  EXPECT_TRUE(Visible("ResultPanel"));
  ASSERT_TRUE(Until([&] { return Visible("NextButton"); }, 10));
  ASSERT_TRUE(Press("NextButton"));
  Seconds(0.35f);
  EXPECT_EQ(lc()->currentGlobalLevel, 0);  // the fade still plays (0.4 s)
  Seconds(0.1f);
  EXPECT_EQ(lc()->currentGlobalLevel, 1);
}

TEST_F(FightCycle, AfterALossTheBoardComesBackWhenTheFadeHasPlayed) {
  Boot();
  ASSERT_TRUE(Press("StartFightButton"));
  ASSERT_TRUE(UntilState(game::GameState::Result, 60));
  ASSERT_EQ(gc()->resultType, game::ResultGameType::Lose);
  EXPECT_TRUE(Visible("ResultPanel"));  // no walk after a loss
  ASSERT_TRUE(Until([&] { return Visible("ReplayButton"); }, 10));
  game::Entity* unit = grid()->EntityAt(0);
  ASSERT_TRUE(Press("ReplayButton"));
  auto onSlot = [&] { return engine::Distance(unit->transform().position(), grid()->_allGridSlots[0]->position()) < 1e-4f; };
  Seconds(0.35f);
  EXPECT_FALSE(onSlot());
  Seconds(0.1f);
  EXPECT_TRUE(onSlot());
}

TEST_F(FightCycle, OnePoolServesAFullFifteenAgainstFifteenFight) {
  Boot();
  lc()->currentGlobalLevel = 60;  // a budget large enough for fifteen strong enemies
  lc()->LoadLevel();
  EXPECT_EQ(gc()->enemyArmy.size(), 15u);
  grid()->ClearGrid();
  for (int i = 0; i < 15; ++i) grid()->AddEntity(game::EntityType::Archer, 10, false, i, false);
  auto* pool = game::ObjectPooling::Instante();
  std::vector<size_t> before;
  for (const auto& e : pool->_objectToPool) before.push_back(e.allObjects.size());
  ASSERT_TRUE(Press("StartFightButton"));
  ASSERT_TRUE(UntilStateAnsweringOffers(game::GameState::Result, 300));
  EXPECT_EQ(gc()->CountOfLiveEnemies(), 0);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(pool->_objectToPool[i].allObjects.size(), before[i]) << pool->_objectToPool[i].name;
}

TEST_F(FightCycle, UnreadableStoredArmyIsLoggedAndBuiltAgain) {
  engine::PlayerPrefs::SetString("0_0_0", "FighterLVL1_2:DragonLVL3_99");
  Boot();
  EXPECT_TRUE(log.Contains("Stored army 0_0_0 is unreadable (\"FighterLVL1_2:DragonLVL3_99\"); making a new one"));
  EXPECT_EQ(engine::PlayerPrefs::GetString("0_0_0"), "FighterLVL1_2:ArcherLVL1_12");
  EXPECT_EQ(gc()->enemyArmy.size(), 2u);
}

// Gives the enemy formation the priorities of `table` ({fighter, archer} per slot, slots
// beyond the table closed to both kinds) and builds the level anew with a huge budget.
class ArmyGeneration : public FightCycle {
 protected:
  void Formation(std::initializer_list<std::pair<int, int>> table) {
    size_t i = 0;
    for (auto [fighter, archer] : table) {
      lc()->enemySlots[i]->fighterPriority = fighter;
      lc()->enemySlots[i]->archerPriority = archer;
      ++i;
    }
    for (; i < lc()->enemySlots.size(); ++i) lc()->enemySlots[i]->fighterPriority = lc()->enemySlots[i]->archerPriority = 0;
    lc()->currentGlobalLevel = 60;
  }
  std::string Generate(uint64_t seed) {
    engine::PlayerPrefs::DeleteKey(lc()->ArmyKey());
    engine::Random::InitState(seed);
    lc()->LoadLevel();
    return engine::PlayerPrefs::GetString(lc()->ArmyKey());
  }
  // Every active unit copy stands on the board or belongs to the enemy army.
  void ExpectNoStrayUnits() {
    int active = 0;
    for (const auto& entry : game::ObjectPooling::Instante()->_objectToPool) {
      game::EntityType type;
      int level;
      if (!game::ParseUnitKey(entry.name, type, level)) continue;
      for (engine::GameObject* copy : entry.allObjects) active += copy->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(active, grid()->GetEntityCount() + static_cast<int>(gc()->enemyArmy.size()));
  }
};

TEST_F(ArmyGeneration, FirstTwoUnitsLeaveOnlyTheirOwnKindsSlotList) {
  Boot();
  // Fighters: 0, 2, 3, 4, 5, 6, then 1; Archers: 1 only.
  Formation({{1, 0}, {7, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
  // The Archer of step 1 stands on slot 1, which stays in the Fighter list: six Fighter
  // places remain, more than five, so the third unit's level is drawn at random rather than
  // being the highest one.
  std::set<std::string> third;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    std::string army = Generate(seed);
    EXPECT_EQ(army.rfind("FighterLVL10_0:ArcherLVL10_1:FighterLVL", 0), 0u) << army;
    size_t at = army.find("_2");
    ASSERT_NE(at, std::string::npos) << army;
    third.insert(army.substr(army.rfind(':', at) + 1, at - army.rfind(':', at) - 1));
    ExpectNoStrayUnits();
  }
  EXPECT_GT(third.size(), 1u);
}

TEST_F(ArmyGeneration, AUnitReachingATakenSlotGoesToTheNextFreeOne) {
  Boot();
  // Fighters: 0; Archers: 1, 0, 2. After the first two units the Archer list starts with the
  // first Fighter's slot.
  Formation({{1, 2}, {0, 1}, {0, 3}});
  EXPECT_EQ(Generate(3), "FighterLVL10_0:ArcherLVL10_1:ArcherLVL10_2");
  ASSERT_EQ(gc()->enemyArmy.size(), 3u);
  EXPECT_EQ(gc()->enemyArmy[0]->entityType, game::EntityType::Fighter);
  ExpectNoStrayUnits();
}

TEST_F(ArmyGeneration, FullArmiesOfTheSceneFormationLeaveNoUnitOutside) {
  Boot();
  // The scene's slots are open to both kinds; over many random full armies a unit must never
  // replace another on its slot and leave it standing outside the army.
  lc()->currentGlobalLevel = 60;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    std::vector<game::StoredArmyEntry> entries;
    EXPECT_TRUE(game::ParseStoredArmy(Generate(seed), 15, entries));
    EXPECT_EQ(gc()->enemyArmy.size(), 15u);
    ExpectNoStrayUnits();
  }
}

TEST_F(ArmyGeneration, ABudgetForOneStrongFighterBuildsTwoWeakerOnes) {
  Boot();
  // 150 admits a level-2 Fighter (139) and then nothing else.
  lc()->baseLevelHealth = 150;
  lc()->currentGlobalLevel = 0;
  std::string army = Generate(1);
  EXPECT_EQ(army, "FighterLVL1_1:FighterLVL1_2") << army;  // the scene's first two Fighter slots
  ASSERT_EQ(gc()->enemyArmy.size(), 2u);
  for (game::Entity* unit : gc()->enemyArmy) EXPECT_EQ(game::UnitKey(unit->entityType, unit->entityLevel), "FighterLVL1");
  ExpectNoStrayUnits();
}

TEST_F(FightCycle, FightWithAnEmptyBoardIsLostAtTheFirstDecision) {
  Boot();
  grid()->ClearGrid();
  ASSERT_TRUE(Press("StartFightButton"));
  Seconds(0.18f);
  EXPECT_EQ(gc()->gameState, game::GameState::Fight);
  Seconds(0.1f);
  EXPECT_EQ(gc()->gameState, game::GameState::Result);
  EXPECT_EQ(gc()->resultType, game::ResultGameType::Lose);
}

// Both armies found empty in the same pass: a mutual wipe is a win.
TEST_F(FightCycle, BothArmiesEmptyInOnePassIsAWin) {
  Boot();
  ASSERT_TRUE(Press("StartFightButton"));
  for (game::Entity* unit : gc()->playerArmy) unit->isDeath = true;
  for (game::Entity* unit : gc()->enemyArmy) unit->isDeath = true;
  ASSERT_TRUE(UntilState(game::GameState::Result, 1));
  EXPECT_EQ(gc()->resultType, game::ResultGameType::Win);
}

// The nearest living opponent, by the positions handed in; the earliest wins a tie.
TEST(NearestLivingUnit, TakesTheNearestLivingAndTheEarliestOfATie) {
  game::Entity a, b, c;
  const std::vector<game::Entity*> units{&a, &b, &c};
  struct Case {
    const char* what;
    std::vector<engine::Vec3> at;
    bool bDead;
    game::Entity* expected;
  } cases[] = {
      {"nearest", {{3, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, &b},
      {"tie: the earliest", {{0, 0, 2}, {2, 0, 0}, {-2, 0, 0}}, false, &a},
      {"tie of the later two", {{5, 0, 0}, {0, 0, 1}, {0, 0, -1}}, false, &b},
      {"the dead are skipped", {{3, 0, 0}, {1, 0, 0}, {2, 0, 0}}, true, &c},
  };
  for (const Case& k : cases) {
    b.isDeath = k.bDead;
    EXPECT_EQ(game::NearestLivingUnit({0, 0, 0}, units, k.at), k.expected) << k.what;
  }
  a.isDeath = b.isDeath = c.isDeath = true;
  EXPECT_EQ(game::NearestLivingUnit({0, 0, 0}, units, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), nullptr);
}

// The formations are symmetric, so ties happen: on both sides the fight loop sends a unit
// to the earliest of its equally near opponents.
TEST_F(FightCycle, ATieOfTargetsGoesToTheEarliestUnitOnBothSides) {
  Boot();
  game::Entity* p0 = grid()->EntityAt(0);
  game::Entity* p1 = grid()->EntityAt(1);
  ASSERT_EQ(gc()->enemyArmy.size(), 2u);
  game::Entity* e0 = gc()->enemyArmy[0];
  game::Entity* e1 = gc()->enemyArmy[1];
  // p0 is as near to e0 as to e1, and e0 as near to p0 as to p1.
  p0->transform().SetPosition({0, 0, 0});
  p1->transform().SetPosition({-2, 0, 0});
  e0->transform().SetPosition({-1, 0, 5});
  e1->transform().SetPosition({1, 0, 5});
  ASSERT_TRUE(Press("StartFightButton"));  // the first pass chooses the targets at once
  ASSERT_EQ(gc()->playerArmy, (std::vector<game::Entity*>{p0, p1}));
  EXPECT_EQ(p0->targetEnemy, e0);
  EXPECT_EQ(e0->targetEnemy, p0);
  EXPECT_EQ(p1->targetEnemy, e0);  // nearer
  EXPECT_EQ(e1->targetEnemy, p0);  // nearer
}

// One orb still in the air holds the fight open; the result comes once it has landed.
TEST_F(FightCycle, TheLastOrbInFlightHoldsTheResult) {
  Boot();
  grid()->ClearGrid();
  grid()->AddEntity(game::EntityType::Fighter, 5, false, 0, false);
  ASSERT_TRUE(Press("StartFightButton"));
  ASSERT_TRUE(Until([&] { return gc()->CountOfLiveEnemies() == 0; }, 30));
  ASSERT_GT(plc()->flyingOrbs, 0);
  // Hold one of the orbs still where it was spawned.
  game::ExperienceOrb* held = nullptr;
  for (engine::GameObject* go : game::ObjectPooling::Instante()->FindEntry("ExperienceOrb")->allObjects)
    if (go->activeInHierarchy()) held = go->GetComponent<game::ExperienceOrb>();
  ASSERT_NE(held, nullptr);
  const float speed = held->currentSpeed;
  held->currentSpeed = 0;
  ASSERT_TRUE(Until([&] { return plc()->flyingOrbs == 1; }, 5));
  Seconds(2);
  EXPECT_EQ(gc()->gameState, game::GameState::Fight);
  EXPECT_EQ(plc()->flyingOrbs, 1);
  held->currentSpeed = speed;
  ASSERT_TRUE(Until(
      [&] {
        EXPECT_FALSE(gc()->gameState == game::GameState::Result && plc()->flyingOrbs > 0);
        return gc()->gameState == game::GameState::Result;
      },
      5));
  EXPECT_EQ(gc()->resultType, game::ResultGameType::Win);
}

TEST_F(FightCycle, HealthBarsFollowTheFightAndGoBackWithTheResult) {
  Boot();
  ASSERT_TRUE(Press("StartFightButton"));
  auto* bars = ui()->healthIndicator;
  ASSERT_EQ(bars->allIndicators.size(), 4u);
  Frames(1);
  for (auto* bar : bars->allIndicators) EXPECT_FALSE(bar->indicator->activeSelf());  // nobody hurt yet
  game::Entity* archer = gc()->playerArmy[1];
  game::EntityHealthIndicator* archerBar = bars->allIndicators[1];
  ASSERT_EQ(archerBar->target(), archer);
  ASSERT_TRUE(Until([&] { return archer->currentHealth < archer->health; }, 20));
  Frames(1);
  EXPECT_TRUE(archerBar->indicator->activeSelf());
  EXPECT_FLOAT_EQ(archerBar->img->fillAmount, static_cast<float>(archer->currentHealth) / archer->health);
  ASSERT_TRUE(Until([&] { return archer->isDeath; }, 30));
  Frames(1);
  EXPECT_FALSE(archerBar->gameObject()->activeSelf());
  ASSERT_TRUE(Until([&] { return Visible("ResultPanel"); }, 60));
  EXPECT_TRUE(bars->allIndicators.empty());
}

}  // namespace
}  // namespace mftest

// The autoplay's players: what each one presses for what the screen shows.
#include <gtest/gtest.h>

#include "app/sim/Policy.h"

namespace {

using app::sim::Decide;
using app::sim::FindPolicy;
using app::sim::Observation;
using app::sim::Policy;
using app::sim::PolicyMemory;

// A unit standing on a slot. The type uses the same index as the prices: 0 is the Fighter, 1 the
// Archer.
Observation::Unit U(int type, int level) { return {true, type, level}; }

// A settled lobby with both buy buttons usable at `price`.
Observation Lobby(int64_t money, int64_t price = 100) {
  // The base that the tests vary. The board is empty and an advertisement is ready, so each test
  // sets only what it is about.
  Observation o;
  o.state = "Lobby";
  o.money = money;
  o.boardReady = true;
  o.rewardedReady = true;
  o.price[0] = o.price[1] = price;
  o.shown = {"LobbyPanel"};
  o.usable = {"StartFightButton", "BuyFighterButton", "BuyArcherButton"};
  return o;
}

Policy Named(const std::string& name) {
  Policy p;
  // An unknown name fails the test but does not stop it: the caller then goes on with a default
  // policy.
  EXPECT_TRUE(FindPolicy(name, p)) << name;
  return p;
}

// Decides once the lobby has settled.
std::vector<std::string> InLobby(const Policy& p, const Observation& o) {
  // New memory for each call, so one decision cannot affect the next. With the lobby there since
  // frame 0 and the decision at frame 100, it counts as settled.
  PolicyMemory m;
  m.lobbySince = 0;
  return Decide(p, o, m, 100);
}

TEST(Policy, MergesTheHighestEqualPairFirst) {
  // A merge drags the unit from the later slot onto the earlier one: an equal pair on slots 0 and
  // 3 gives from 3, to 0.
  struct Case {
    std::vector<std::pair<int, Observation::Unit>> units;
    bool merges;
    int from, to;
  } cases[] = {
      {{{0, U(0, 1)}, {3, U(0, 1)}}, true, 3, 0},
      {{{0, U(0, 1)}, {1, U(0, 1)}, {5, U(1, 4)}, {9, U(1, 4)}}, true, 9, 5},  // the higher pair
      {{{2, U(0, 3)}, {4, U(1, 3)}}, false, 0, 0},                             // kinds differ
      {{{2, U(1, 10)}, {4, U(1, 10)}}, false, 0, 0},                           // the top level does not merge
      {{{0, U(0, 2)}, {7, U(0, 2)}, {8, U(0, 2)}}, true, 7, 0},                // the earliest pair of a level
  };
  for (const Case& c : cases) {
    Observation o = Lobby(0);
    // Slots that a case does not list stay empty.
    for (auto& [slot, unit] : c.units) o.board[static_cast<size_t>(slot)] = unit;
    int from = -1, to = -1;
    ASSERT_EQ(app::sim::BestMerge(o, from, to), c.merges) << c.units.size();
    // The slots are compared only when a merge is found; the zeros in the other cases are fillers.
    if (c.merges) {
      EXPECT_EQ(from, c.from);
      EXPECT_EQ(to, c.to);
    }
  }
  // With 1000 coins both units could be bought as well, so this shows that merging comes before
  // buying.
  Observation o = Lobby(1000);
  o.board[0] = U(0, 1);
  o.board[1] = U(0, 1);
  EXPECT_EQ(InLobby(Named("greedy"), o), std::vector<std::string>{"drag 1 0"});
}

TEST(Policy, LobbyBuysWhatItCanAffordThenFights) {
  Policy greedy = Named("greedy"), hoarder = Named("hoarder");
  // 150 coins cover either unit but not two: even a pair of Archers at 90 costs 180. So greedy
  // takes the cheaper one, while the hoarder, with only a level 2 Fighter on the board, waits.
  Observation o = Lobby(150);
  o.board[0] = U(0, 2);
  o.price[1] = 90;  // the Archer is cheaper
  EXPECT_EQ(InLobby(greedy, o), std::vector<std::string>{"press BuyArcherButton"});
  // The hoarder keeps its coins until a purchase pays off as a merge...
  EXPECT_EQ(InLobby(hoarder, o), std::vector<std::string>{"press StartFightButton"});
  // ... it completes a pair, or the coins cover a whole pair.
  o.board[1] = U(1, 1);
  // The level 1 Archer now on the board is the other half of a pair, so a single purchase for 90
  // is enough to merge.
  EXPECT_EQ(InLobby(hoarder, o), std::vector<std::string>{"press BuyArcherButton"});
  // The board is empty, but 300 coins pay for two units at 100 each, so the hoarder starts a pair
  // from nothing.
  Observation rich = Lobby(300);
  EXPECT_EQ(InLobby(hoarder, rich), std::vector<std::string>{"press BuyFighterButton"});
  // Unaffordable, full board, or a lobby that has only just appeared: no purchase.
  Observation poor = Lobby(50);
  EXPECT_EQ(InLobby(greedy, poor), std::vector<std::string>{"press StartFightButton"});
  Observation full = Lobby(10000);
  // Fills all 15 slots with units that differ in type or level: slot 0 gets type 0 level 1, slot 1
  // type 1 level 1, slot 2 type 0 level 2. With no equal pair, a merge cannot take the place of
  // the expected press.
  for (int i = 0; i < 15; ++i) full.board[static_cast<size_t>(i)] = U(i % 2, 1 + i / 2);
  EXPECT_EQ(InLobby(greedy, full), std::vector<std::string>{"press StartFightButton"});
  // Memory that has not seen this lobby before: at frame 0 the player holds back, although 1000
  // coins are plenty.
  PolicyMemory m;
  EXPECT_TRUE(Decide(greedy, Lobby(1000), m, 0).empty());
}

TEST(Policy, OnlyPlayersWhoWatchAdsTakeAdvertisedRewards) {
  struct Case {
    const char* what;
    Observation o;
    std::string greedy, frugal;
  };
  Observation result;
  result.state = "Result";
  result.rewardedReady = true;
  result.usable = {"ClaimButton", "NoThanksButton"};
  Observation offer;
  offer.state = "Fight";
  offer.rewardedReady = true;
  offer.shown = {"SkillOfferPanel"};
  offer.usable = {"SkillCard0", "SkillCard1", "SkillNoThanksButton"};
  // The first two cards cost an advertisement. Greedy takes the first usable one; frugal finds
  // only reward cards and declines.
  offer.cardIsReward = {true, true, false};
  // The same panel with cards that cost nothing. Card 0 is not usable here, so both players must
  // go on to card 1 instead of pressing a fixed one.
  Observation free = offer;
  free.usable = {"SkillCard1", "SkillCard2"};
  free.cardIsReward = {false, false, false};
  Observation bonus = Lobby(0);
  // The lobby's own buttons stay usable beneath the panel, so this also checks that the panel is
  // answered before a fight is started.
  bonus.shown.insert("BonusEntityPanel");
  bonus.usable.insert({"BonusGetItButton", "BonusNoThanksButton"});
  // With no money nothing can be bought, which leaves the chest and the fight as the choices.
  Observation chest = Lobby(0);
  chest.usable.insert("ChestButton");
  Observation noAd = result;
  noAd.rewardedReady = false;
  Case cases[] = {
      {"wheel", result, "press ClaimButton", "press NoThanksButton"},
      {"wheel without an ad", noAd, "press NoThanksButton", "press NoThanksButton"},
      {"reward cards", offer, "press SkillCard0", "press SkillNoThanksButton"},
      {"level-up cards", free, "press SkillCard1", "press SkillCard1"},
      {"bonus unit", bonus, "press BonusGetItButton", "press BonusNoThanksButton"},
      {"chest", chest, "press ChestButton", "press StartFightButton"},
  };
  for (const Case& c : cases) {
    // A memory for each player, since Decide keeps notes in it and the first player's would colour
    // the second's decision.
    PolicyMemory a, b;
    a.lobbySince = b.lobbySince = 0;  // a lobby on screen for a while
    auto g = Decide(Named("greedy"), c.o, a, 100), f = Decide(Named("frugal"), c.o, b, 100);
    EXPECT_EQ(g, std::vector<std::string>{c.greedy}) << c.what;
    EXPECT_EQ(f, std::vector<std::string>{c.frugal}) << c.what;
  }
}

TEST(Policy, AClaimThatPaysNothingIsDeclinedAfterAWhile) {
  Policy greedy = Named("greedy");
  Observation o;
  o.state = "Result";
  o.rewardedReady = true;
  o.usable = {"ClaimButton", "NoThanksButton"};
  // One memory through the whole test: the player has to remember when it pressed the claim
  // button.
  PolicyMemory m;
  EXPECT_EQ(Decide(greedy, o, m, 10), std::vector<std::string>{"press ClaimButton"});
  EXPECT_TRUE(Decide(greedy, o, m, 30).empty());  // waiting for the advertisement
  // 190 frames after the claim the same screen is still up, so the player gives up on the reward.
  // At 20 frames it was still waiting.
  EXPECT_EQ(Decide(greedy, o, m, 200), std::vector<std::string>{"press NoThanksButton"});
  o.usable = {"NextButton"};
  EXPECT_EQ(Decide(greedy, o, m, 201), std::vector<std::string>{"press NextButton"});
}

}  // namespace

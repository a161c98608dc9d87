// The skill service: numbers from the balance table, passive multipliers, the offers and
// their pause of game time, gains and their saving, the restore from the save, the reset.
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/Log.h"
#include "game/data/DebugBalanceLoaded.h"
#include "game/data/SaveDataRecord.h"
#include "tests/game/skills/SkillWorld.h"
#include "content/balance/Balance.h"

namespace {

using game::SkillType;
using skilltest::SkillWorld;

// The six passives are walked by the level, multiplier and offer tests, so a passive added to the
// game must be added here to be covered.
constexpr SkillType kPassives[] = {
    SkillType::Passive_Armor,           SkillType::Passive_AttackBoost, SkillType::Passive_CooldownReduction,
    SkillType::Passive_ExperienceBoost, SkillType::Passive_GoldIncome,  SkillType::Passive_HPBoost};
// Used to build the sets of skills an offer may show. An active left out of this list would count
// as a forbidden card when it is drawn.
constexpr SkillType kActives[] = {SkillType::Active_ChainLighting,   SkillType::Active_FrostBreath, SkillType::Active_Heal,
                                  SkillType::Active_Invulnerability, SkillType::Active_meteor,      SkillType::Active_RPG};

// The levels of a skill and its list of numbers must agree: Heal has 5 levels and 5 health values,
// Frost Breath 4 levels and 4 freeze times.
TEST(SkillsBalance, TheBuiltInTableGivesEverySkillItsLevelsAndNumbers) {
  SkillWorld s;
  s.skills->OnBalanceLoaded(content::BuildBalanceTable());
  for (SkillType t : kPassives) EXPECT_EQ(s.Passive(t)->maxLevel, 6) << game::ToString(t);
  // Actives do not share one level count as the passives do, so each is listed with its own.
  const std::pair<SkillType, int> levels[] = {{SkillType::Active_ChainLighting, 5}, {SkillType::Active_Heal, 5},
                                              {SkillType::Active_meteor, 5},        {SkillType::Active_RPG, 5},
                                              {SkillType::Active_FrostBreath, 4},   {SkillType::Active_Invulnerability, 4}};
  for (auto [t, n] : levels) EXPECT_EQ(s.Active(t)->maxLevel, n) << game::ToString(t);
  auto* heal = static_cast<game::Heal*>(s.Active(SkillType::Active_Heal));
  EXPECT_FLOAT_EQ(heal->cooldownTime, 4);
  EXPECT_EQ(heal->health, (std::vector<int32_t>{50, 200, 450, 700, 1000}));
  auto* frost = static_cast<game::FrostBreath*>(s.Active(SkillType::Active_FrostBreath));
  EXPECT_EQ(frost->freezeTime, (std::vector<float>{0.25f, 0.6f, 1.0f, 1.5f}));
}

TEST(SkillsBalance, ASeriesEndsAtItsFirstGapAndAMissingNumberStopsTheReading) {
  SkillWorld s;
  game::BalanceTable table;
  // Key 4 is left out on purpose. Armor is counted 1, 2, 3 and stops at the gap, so the value
  // under ARMOR5 adds no level and maxLevel is 3, not 4 or 5.
  for (int n : {1, 2, 3, 5}) table.Add("ARMOR" + std::to_string(n), 0.5f);
  // A value of exactly one half tells the rounding modes apart: half to even gives the 2 expected
  // below, rounding half up would give 3.
  table.Add("CHAINLIGHTING HITCOUNT1", 2.5f);  // rounds half to even
  table.Add("CHAINLIGHTING DAMAGE1", 70);
  table.Add("CHAINLIGHTING COOLDOWN1", 9);
  table.Add("FROST BREATH HITCOUNT1", 1);  // no FREEZETIME1: the reading ends here
  // This loads over the numbers the world already holds. That is why a skill after the stop still
  // shows its earlier levels, while Attack Boost, whose series is read and found empty, drops to
  // 0.
  s.skills->OnBalanceLoaded(table);
  EXPECT_EQ(s.Passive(SkillType::Passive_Armor)->maxLevel, 3);
  EXPECT_EQ(s.Passive(SkillType::Passive_AttackBoost)->maxLevel, 0);  // no key at all
  auto* chain = static_cast<game::ChainLighting*>(s.Active(SkillType::Active_ChainLighting));
  EXPECT_EQ(chain->maxLevel, 1);
  EXPECT_EQ(chain->hitCount, (std::vector<int32_t>{2}));
  EXPECT_FLOAT_EQ(chain->cooldownTime, 9);
  // The skills after the failure keep what they had.
  EXPECT_EQ(s.Active(SkillType::Active_FrostBreath)->maxLevel, 4);
  // RPG has no key in this table either, yet it keeps 5 levels: it was not reached, which differs
  // from being read and found empty.
  EXPECT_EQ(s.Active(SkillType::Active_RPG)->maxLevel, 5);
  // A skill with no levels is never offered.
  for (uint64_t seed = 1; seed < 30; ++seed) {
    // Fixing the seed makes each draw repeatable, so a failure can be traced to one seed.
    engine::Random::InitState(seed);
    for (game::Skill* skill : s.skills->GetNewSkills(3)) EXPECT_NE(skill->skillType(), SkillType::Passive_AttackBoost);
  }
}

// An unowned passive must read 1 so that multiplying by it changes nothing.
TEST(SkillsMultiplier, IsTheOwnedLevelsValueOrOne) {
  SkillWorld s;
  for (SkillType t : kPassives) EXPECT_FLOAT_EQ(s.skills->GetMultiplier(t), 1.0f) << game::ToString(t);
  struct Case {
    SkillType type;
    int level;
    float value;
  };
  // The values do not all rise from 1: Armor drops below it, 0.95 at level 1, and
  // CooldownReduction reads 0.1 at level 1. A caller has to know which kind it is using.
  const Case cases[] = {
      {SkillType::Passive_ExperienceBoost, 3, 1.3f},
      {SkillType::Passive_ExperienceBoost, 6, 2.0f},
      {SkillType::Passive_Armor, 1, 0.95f},
      {SkillType::Passive_AttackBoost, 4, 1.4f},
      {SkillType::Passive_CooldownReduction, 1, 0.1f},
      {SkillType::Passive_GoldIncome, 5, 1.75f},
      {SkillType::Passive_HPBoost, 2, 1.1f},
  };
  for (const Case& c : cases) {
    // One world serves all the cases, so what the last case owned has to go first. Without this,
    // ExperienceBoost would still read 2 in the Armor case and fail the check on the other skills.
    s.skills->ResetSkills();
    s.Own(c.type, c.level);
    EXPECT_FLOAT_EQ(s.skills->GetMultiplier(c.type), c.value) << game::ToString(c.type) << " " << c.level;
    // Only that skill is owned: the others still read 1.
    for (SkillType other : kPassives) {
      if (other == c.type) continue;
      EXPECT_FLOAT_EQ(s.skills->GetMultiplier(other), 1.0f);
    }
  }
}

TEST(SkillOffers, WithNothingOwnedAnOfferHoldsThreeDistinctSkills) {
  SkillWorld s;
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Random::InitState(seed);
    auto drawn = s.skills->GetNewSkills(3);
    ASSERT_EQ(drawn.size(), 3u);
    // Putting the pointers in a set drops repeats, so a size of 3 proves that no skill was drawn
    // twice.
    EXPECT_EQ(std::set<game::Skill*>(drawn.begin(), drawn.end()).size(), 3u);
  }
}

// Two limits decide what may be drawn: a skill at its last level is out, and once three skills of
// a kind are owned, no further skill of that kind can join. The offer shrinks when fewer than
// three skills pass both.
TEST(SkillOffers, OnlySkillsThatCanStillBeGainedAreOffered) {
  struct Case {
    const char* what;
    std::vector<std::pair<SkillType, int>> owned;
    std::set<SkillType> allowed;  // every skill an offer may show
    // The exact number of cards expected, which may be below the three asked for.
    size_t size;
  };
  std::set<SkillType> actives(std::begin(kActives), std::end(kActives));
  std::set<SkillType> all = actives;
  all.insert(std::begin(kPassives), std::end(kPassives));
  // Example for the last case: both kinds have their three owned skills, so no new one fits. Five
  // of the six are at their last level, and Frost Breath at 3 of 4 is the one card left. With
  // Frost Breath at 4, the case before it, the offer is empty.
  const Case cases[] = {
      {"three actives owned: no other active",
       {{SkillType::Active_Heal, 1}, {SkillType::Active_meteor, 2}, {SkillType::Active_RPG, 1}},
       {SkillType::Active_Heal, SkillType::Active_meteor, SkillType::Active_RPG, SkillType::Passive_Armor,
        SkillType::Passive_AttackBoost, SkillType::Passive_CooldownReduction, SkillType::Passive_ExperienceBoost,
        SkillType::Passive_GoldIncome, SkillType::Passive_HPBoost},
       3},
      {"a skill at its last level is not offered",
       {{SkillType::Active_Heal, 5}},
       [&] {
         // The lambda is called on the spot and works on a copy, because the full set must stay
         // whole for the rest of the table.
         auto a = all;
         a.erase(SkillType::Active_Heal);
         return a;
       }(),
       3},
      {"no passive can be gained: only actives, still three",
       {{SkillType::Passive_Armor, 6}, {SkillType::Passive_HPBoost, 6}, {SkillType::Passive_GoldIncome, 6}},
       actives,
       3},
      {"three actives at their last level and three full passives: nothing",
       {{SkillType::Active_Heal, 5},
        {SkillType::Active_meteor, 5},
        {SkillType::Active_FrostBreath, 4},
        {SkillType::Passive_Armor, 6},
        {SkillType::Passive_HPBoost, 6},
        {SkillType::Passive_GoldIncome, 6}},
       {},
       0},
      {"one skill left to gain: an offer of one",
       {{SkillType::Active_Heal, 5},
        {SkillType::Active_meteor, 5},
        {SkillType::Active_FrostBreath, 3},
        {SkillType::Passive_Armor, 6},
        {SkillType::Passive_HPBoost, 6},
        {SkillType::Passive_GoldIncome, 6}},
       {SkillType::Active_FrostBreath},
       1},
  };
  for (const Case& c : cases) {
    // A fresh world per case keeps the owned skills of one case from filling the places of the
    // next.
    SkillWorld s;
    for (auto [t, level] : c.owned) s.Own(t, level);
    // Many seeds are tried because a forbidden skill might show up in just a few draws. Drawing
    // gains nothing, so the same world can be drawn from again and again.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      engine::Random::InitState(seed);
      auto drawn = s.skills->GetNewSkills(3);
      ASSERT_EQ(drawn.size(), c.size) << c.what;
      for (game::Skill* skill : drawn)
        EXPECT_TRUE(c.allowed.count(skill->skillType())) << c.what << ": " << game::ToString(skill->skillType());
    }
  }
}

// A level-up offer has no decline button, so opening one without cards would leave the player
// paused with nothing to tap.
TEST(SkillOffers, NothingToDrawShowsNoOfferAndCountsTheLevelUpAsAnswered) {
  SkillWorld s;
  // The first element spells out its pair type so that the list's type can be deduced; the plain
  // braces after it are converted to the same pair.
  for (auto [t, level] : {std::pair{SkillType::Active_Heal, 5},
                          {SkillType::Active_meteor, 5},
                          {SkillType::Active_FrostBreath, 4},
                          {SkillType::Passive_Armor, 6},
                          {SkillType::Passive_HPBoost, 6},
                          {SkillType::Passive_GoldIncome, 6}})
    s.Own(t, level);
  s.plc->recievedNewLevels = 1;
  s.skills->SelectSkills(false);
  EXPECT_FALSE(s.PanelShown());
  EXPECT_FLOAT_EQ(s.TimeScale(), 1);
  // The level-up is used up even though nothing was gained, so the count goes from 1 to 0 and does
  // not stay pending.
  EXPECT_EQ(s.plc->recievedNewLevels, 0);
}

TEST(SkillOffers, ALevelUpOfferPausesTheGameAndShowsItsCards) {
  SkillWorld s;
  s.Own(SkillType::Active_meteor, 2);
  s.skills->ResetSkills();
  // Draw until Meteor at level 2 lies on a card (the seed decides the cards).
  s.Own(SkillType::Active_meteor, 2);
  s.plc->recievedNewLevels = 1;
  uint64_t seed = 1;
  int meteorCard = -1;
  // Each pass deals a new offer over the one already open. The loop stops at the first hit, so the
  // offer with the Meteor card is the one left on screen for the checks below.
  for (; seed < 200 && meteorCard < 0; ++seed) {
    engine::Random::InitState(seed);
    s.skills->SelectSkills(false);
    for (int i = 0; i < 3; ++i)
      if (s.Card(i)->skillType == SkillType::Active_meteor) meteorCard = i;
  }
  // Ends the test here if no seed worked, since the position is used as an index further down.
  ASSERT_GE(meteorCard, 0);
  EXPECT_TRUE(s.PanelShown());
  EXPECT_FLOAT_EQ(s.TimeScale(), 0);
  EXPECT_TRUE(s.skills->newLevelTitle->activeSelf());
  // A level-up card is free and has to be taken, so there is no way to decline.
  EXPECT_FALSE(s.skills->noThanksButton->activeSelf());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.CardShown(i));
    EXPECT_FALSE(s.Card(i)->isReward);
    EXPECT_FALSE(s.Card(i)->adButton->activeSelf());
  }
  // Meteor at level 2 of 5: five marks, three lit; the active banner; its name and icon.
  game::AddSkillButton* card = s.Card(meteorCard);
  int shown = 0, lit = 0;
  for (engine::Image* mark : card->levelSprites) {
    // The card holds a fixed row of marks, and those past the skill's last level are hidden.
    // Counting them would blur the check on the number of levels.
    if (!mark->gameObject()->activeSelf()) continue;
    ++shown;
    if (mark->sprite == skilltest::kLitMark) ++lit;
  }
  EXPECT_EQ(shown, 5);
  // The lit marks show the level the card would give, not the one owned: 2 owned plus 1 makes 3.
  EXPECT_EQ(lit, 3);
  EXPECT_TRUE(card->activeNameTab->activeSelf());
  EXPECT_FALSE(card->passiveNameTab->activeSelf());
  EXPECT_EQ(card->iconImg->sprite, s.Active(SkillType::Active_meteor)->icon);
  // Game time stands still while the offer is open.
  float before = engine::Time::time();
  s.Frames(30);
  EXPECT_FLOAT_EQ(engine::Time::time(), before);
}

// Opens a level-up offer and returns the position of a card showing an active skill.
int OpenOfferWithActiveCard(SkillWorld& s, bool isReward = false) {
  // The search returns with the matching offer still open, so callers can tap the card straight
  // away. Earlier offers are simply dealt over.
  for (uint64_t seed = 1; seed < 200; ++seed) {
    engine::Random::InitState(seed);
    s.skills->SelectSkills(isReward);
    for (int i = 0; i < 3; ++i)
      if (s.CardShown(i) && s.Card(i)->activeType == game::SkillActiveType::Active) return i;
  }
  // No seed gave an active card. Callers assert that the result is not negative before they use it
  // as an index.
  return -1;
}

TEST(SkillOffers, TakingALevelUpCardGainsTheSkillThenTheFollowUpOfferSlidesTheOtherCardsTogether) {
  SkillWorld s;
  s.plc->recievedNewLevels = 1;
  int taken = OpenOfferWithActiveCard(s);
  ASSERT_GE(taken, 0);
  SkillType type = s.Card(taken)->skillType;
  // Saves are compared with the count just before the tap, so that exactly one save can be put
  // down to the gain.
  int savesBefore = s.saves;
  // The card is not a reward card, so this one call gains the skill, saves, lowers the pending
  // count and, as none is left, opens the follow-up offer.
  s.Card(taken)->OnClick();

  game::SkillActive* skill = s.skills->GetActiveSkill(type);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->currentLevel(), 1);
  EXPECT_EQ(s.saves, savesBefore + 1);
  EXPECT_EQ(s.plc->recievedNewLevels, 0);
  // The first free button now belongs to the skill.
  game::SkillButton* button = s.skills->allSkillButtons[0];
  EXPECT_TRUE(button->gameObject()->activeSelf());
  EXPECT_EQ(button->skill, skill);
  EXPECT_EQ(button->nameText->text, skill->skillName);
  // The follow-up offer: paused, the taken card gone, the others behind an advertisement.
  EXPECT_TRUE(s.PanelShown());
  EXPECT_FLOAT_EQ(s.TimeScale(), 0);
  EXPECT_FALSE(s.CardShown(taken));
  for (int i = 0; i < 3; ++i)
    if (i != taken) {
      EXPECT_TRUE(s.Card(i)->isReward);
      EXPECT_TRUE(s.Card(i)->adButton->activeSelf());
    }
  EXPECT_TRUE(s.skills->noThanksButton->activeSelf());
  EXPECT_FALSE(s.skills->newLevelTitle->activeSelf());
  // The gap is filled first, then closes by a fixed amount per frame to -200 spacing.
  engine::HorizontalLayoutGroup* row = s.skills->horizontalLayoutGroup;
  // Where the hole is decides what fills it. A card taken from the middle widens the spacing, one
  // from the left or right end widens the padding on that side. The middle value is 315 because
  // 300 is added to the resting spacing of 15.
  float gapFill = taken == 1 ? row->spacing : (taken == 0 ? row->paddingLeft : row->paddingRight);
  EXPECT_FLOAT_EQ(gapFill, taken == 1 ? 315 : 300);
  int frames = 0;
  // The exact comparison works because the last step lands on -200 itself. The limit of 100 frames
  // keeps a row that never closes from hanging the test. The row moves although game time is
  // stopped, so its steps cannot depend on scaled time.
  while (row->spacing != -200 && frames < 100) {
    s.Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 34);  // 1 / (0.02 x 1.5) steps, the last one ending on the closed row
  EXPECT_FLOAT_EQ(row->paddingLeft, 0);
  EXPECT_FLOAT_EQ(row->paddingRight, 0);
  EXPECT_FLOAT_EQ(s.TimeScale(), 0);

  // Declining closes the offer; nothing else changes.
  s.skills->NoThanks();
  EXPECT_FALSE(s.PanelShown());
  EXPECT_FLOAT_EQ(s.TimeScale(), 1);
  EXPECT_EQ(s.skills->currentActiveSkills.size() + s.skills->currentPassiveSkills.size(), 1u);
}

// Pending level-ups are worked off first, one tap each. The tap takes the count from 2 to 1, which
// still calls for a free offer; only the tap that brings it to 0 leads to the follow-up.
TEST(SkillOffers, TwoPendingLevelUpsOpenTheSecondOfferBeforeTheFollowUp) {
  SkillWorld s;
  s.plc->recievedNewLevels = 2;
  int first = OpenOfferWithActiveCard(s);
  ASSERT_GE(first, 0);
  s.Card(first)->OnClick();
  // The second level-up offer, not the follow-up: free cards, the title, no way to decline.
  EXPECT_EQ(s.plc->recievedNewLevels, 1);
  EXPECT_TRUE(s.PanelShown());
  EXPECT_FLOAT_EQ(s.TimeScale(), 0);
  EXPECT_TRUE(s.skills->newLevelTitle->activeSelf());
  EXPECT_FALSE(s.skills->noThanksButton->activeSelf());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.CardShown(i));  // the card taken before is back in the row
    EXPECT_FALSE(s.Card(i)->isReward);
  }
  // The second offer is a new draw, so no card counts as taken and none may be hidden on account
  // of the first tap.
  EXPECT_EQ(s.skills->lastCollectedSkill, nullptr);
  s.Card(2)->OnClick();
  EXPECT_EQ(s.plc->recievedNewLevels, 0);
  EXPECT_TRUE(s.skills->noThanksButton->activeSelf());  // now the follow-up
  EXPECT_FALSE(s.CardShown(2));
  // The card at position 2 can be of either kind, so the two lists are added up.
  EXPECT_EQ(s.skills->currentActiveSkills.size() + s.skills->currentPassiveSkills.size(), 2u);
}

TEST(SkillOffers, AFollowUpCardPaidByAnAdvertisementIsGainedWithItsFlyingIcon) {
  SkillWorld s;
  s.plc->recievedNewLevels = 1;
  int taken = OpenOfferWithActiveCard(s);
  ASSERT_GE(taken, 0);
  s.Card(taken)->OnClick();
  // The icon from the first gain must be back before the second flies, or the count of flying
  // icons checked below would include both. It lands although the game is paused.
  s.Frames(40);  // the first flying icon lands
  // The taken card is hidden in the follow-up, so a neighbour is chosen: position 1 if 0 was
  // taken, otherwise 0.
  int other = taken == 0 ? 1 : 0;
  game::AddSkillButton* card = s.Card(other);
  SkillType type = card->skillType;
  // The capture has to exist before the tap, because the request is logged during it.
  engine::LogCapture log;
  card->OnClick();
  EXPECT_TRUE(log.Contains("Rewarded Load : add_skill : GetSkill"));
  // The flag stays down while the advertisement runs and comes back up once the reward is paid.
  EXPECT_FALSE(s.gc->canUseRewardAd);
  // Nothing is gained before the advertisement pays; the offer stays open and paused.
  EXPECT_EQ(s.skills->currentActiveSkills.size() + s.skills->currentPassiveSkills.size(), 1u);
  EXPECT_TRUE(s.PanelShown());
  EXPECT_FLOAT_EQ(s.TimeScale(), 0);
  int savesBefore = s.saves;
  // Losing focus and then regaining it stands for the advertisement covering the game and closing.
  // The payout comes with the return, so the order of the two calls matters.
  s.world->SetApplicationFocus(false);
  s.world->SetApplicationFocus(true);  // back from the advertisement: the reward is paid
  EXPECT_TRUE(s.gc->canUseRewardAd);
  // Each kind has its own lookup, so the card's kind picks the one to ask.
  bool gained = card->activeType == game::SkillActiveType::Active ? s.skills->GetActiveSkill(type) != nullptr
                                                                  : s.skills->GetPassiveSkill(type) != nullptr;
  EXPECT_TRUE(gained);
  EXPECT_EQ(s.saves, savesBefore + 1);
  // A follow-up card ends the chain: the offer closes and play resumes, with no further offer
  // after it.
  EXPECT_FALSE(s.PanelShown());
  EXPECT_FLOAT_EQ(s.TimeScale(), 1);
  // The row had been closed to -200 and must be back at 15, or the next offer would start with its
  // cards overlapping.
  EXPECT_FLOAT_EQ(s.skills->horizontalLayoutGroup->spacing, 15);
  // The icon flies from the card to the HUD target, then the owned icons are refreshed.
  ASSERT_EQ(s.EffectsOut("FlyingSkill"), 1);
  EXPECT_EQ(s.pool->FindEntry("FlyingSkill")->allObjects[0]->transform().parent(), &s.ui->inGamePanel->transform());
  // The second owned icon stays hidden until the flying one arrives, although the skill is already
  // gained.
  EXPECT_FALSE(s.skills->skillIcons[1]->gameObject()->activeSelf());
  s.Frames(28);  // 0.45 s of real time
  EXPECT_EQ(s.EffectsOut("FlyingSkill"), 0);
  EXPECT_TRUE(s.skills->skillIcons[0]->gameObject()->activeSelf());
  EXPECT_TRUE(s.skills->skillIcons[1]->gameObject()->activeSelf());
}

// With no advertisement to be had, a tap on a reward card pays out directly. The two kinds then
// part ways: a passive leaves the offer open, an active runs through the same closing steps as a
// level-up card.
TEST(SkillOffers, WhileAnAdvertisementIsInFlightARewardCardIsGainedAtOnce) {
  SkillWorld s;
  s.gc->canUseRewardAd = false;
  // A passive reward card: gained, the offer stays open, the pending count untouched; a
  // second tap on the same card gains nothing more.
  int passiveCard = -1;
  for (uint64_t seed = 1; seed < 200 && passiveCard < 0; ++seed) {
    engine::Random::InitState(seed);
    s.skills->SelectSkills(true);
    for (int i = 0; i < 3; ++i)
      if (s.Card(i)->activeType == game::SkillActiveType::Passive) passiveCard = i;
  }
  ASSERT_GE(passiveCard, 0);
  EXPECT_TRUE(s.skills->noThanksButton->activeSelf());
  EXPECT_FALSE(s.skills->newLevelTitle->activeSelf());
  EXPECT_TRUE(s.Card(passiveCard)->isReward);
  SkillType type = s.Card(passiveCard)->skillType;
  int savesBefore = s.saves;
  s.Card(passiveCard)->OnClick();
  // The offer is still open after the first tap, so the card can be tapped again. The level must
  // stay at 1 and the save count must rise by one, not two.
  s.Card(passiveCard)->OnClick();
  ASSERT_NE(s.skills->GetPassiveSkill(type), nullptr);
  EXPECT_EQ(s.skills->GetPassiveSkill(type)->currentLevel(), 1);
  EXPECT_EQ(s.saves, savesBefore + 1);
  EXPECT_TRUE(s.PanelShown());
  EXPECT_FLOAT_EQ(s.TimeScale(), 0);
  EXPECT_EQ(s.plc->recievedNewLevels, 0);
  EXPECT_EQ(s.EffectsOut("FlyingSkill"), 0);  // no icon flies for a reward card

  // An active reward card goes all the way: closes, lowers the count, opens the follow-up.
  s.skills->NoThanks();
  int activeCard = OpenOfferWithActiveCard(s, true);
  ASSERT_GE(activeCard, 0);
  s.Card(activeCard)->OnClick();
  EXPECT_NE(s.skills->GetActiveSkill(s.Card(activeCard)->skillType), nullptr);
  // The count was 0 before the tap, and lowering it once gives -1.
  EXPECT_EQ(s.plc->recievedNewLevels, -1);
  EXPECT_TRUE(s.skills->noThanksButton->activeSelf());
  EXPECT_FALSE(s.CardShown(activeCard));
}

TEST(SkillOffers, HPBoostRescalesLivingUnitsWhenGained) {
  SkillWorld s;
  // Level 1 is owned before the units are made, so they start with the boost of 1.05 and 100
  // health becomes 105.
  s.Own(SkillType::Passive_HPBoost, 1);
  game::Entity* hurt = s.Unit(false, 100, {});
  game::Entity* full = s.Unit(false, 100, {1, 0, 0});
  game::Entity* dead = s.Unit(false, 100, {2, 0, 0});
  game::Entity* enemy = s.Unit(true, 100, {0, 0, 5});
  EXPECT_EQ(full->currentHealth, 105);
  hurt->currentHealth = 50;
  // The dead unit shows that the boost cannot bring anyone back: adding health to it would lift it
  // above 0.
  dead->currentHealth = 0;
  dead->isDeath = true;
  enemy->currentHealth = 50;
  // The card is filled in by hand, so the test needs no lucky draw. It is marked as free so that
  // the tap gains the skill at once.
  s.Card(0)->skillType = SkillType::Passive_HPBoost;
  s.Card(0)->activeType = game::SkillActiveType::Passive;
  s.Card(0)->isReward = false;
  s.Card(0)->OnClick();
  EXPECT_FLOAT_EQ(s.skills->GetMultiplier(SkillType::Passive_HPBoost), 1.1f);
  // Going from 1.05 to 1.1 lifts the hurt unit from 50 to 55 and the full one from 105 to 110.
  // Keeping the hurt unit's share of its maximum, 50 of 105, would give about 52 instead.
  EXPECT_EQ(hurt->currentHealth, 55);
  EXPECT_EQ(full->currentHealth, 110);
  EXPECT_EQ(dead->currentHealth, 0);
  // The enemy also stood at 50 but stays there: the boost belongs to the player's side.
  EXPECT_EQ(enemy->currentHealth, 50);
}

// Draws leave out skills at their last level, so the cards are set by hand here to reach the limit
// inside the gain itself.
TEST(SkillOffers, ACardNeverRaisesASkillPastItsLastLevel) {
  SkillWorld s;
  s.Own(SkillType::Passive_Armor, 6);
  s.Own(SkillType::Active_RPG, 5);
  // Needed for the test to mean anything: with an advertisement available the tap would only
  // request it, and the levels would stay put without the limit being tried.
  s.gc->canUseRewardAd = false;
  for (int i = 0; i < 2; ++i) {
    game::AddSkillButton* card = s.Card(i);
    card->skillType = i == 0 ? SkillType::Passive_Armor : SkillType::Active_RPG;
    card->activeType = i == 0 ? game::SkillActiveType::Passive : game::SkillActiveType::Active;
    card->isReward = true;
    card->OnClick();
  }
  EXPECT_EQ(s.skills->GetPassiveSkill(SkillType::Passive_Armor)->currentLevel(), 6);
  EXPECT_EQ(s.skills->GetActiveSkill(SkillType::Active_RPG)->currentLevel(), 5);
  EXPECT_FLOAT_EQ(s.skills->GetMultiplier(SkillType::Passive_Armor), 0.7f);
}

// No card was tapped, so there is nothing to pay out for. The call must neither gain a skill nor
// write a save.
TEST(SkillOffers, AStrayAdvertisementPayoutGainsNothing) {
  SkillWorld s;
  s.skills->OnAdComplete();
  EXPECT_TRUE(s.skills->currentActiveSkills.empty());
  EXPECT_TRUE(s.skills->currentPassiveSkills.empty());
  EXPECT_EQ(s.saves, 0);
}

TEST(SkillSave, SavedSkillsComeBackAtTheirLevelsWithoutAnOfferOrASave) {
  SkillWorld s;
  s.plc->recievedNewLevels = 0;
  game::SaveData save;
  // Five entries leave two skills. RPG returns at level 3 and Heal is cut from 99 to its last
  // level, 5. The empty entry, the unknown type and the entry at level 0 are passed over without
  // stopping the reading of the others.
  save.activeSkills = std::vector<std::optional<game::SkillData>>{
      game::SkillData{SkillType::Active_RPG, game::SkillActiveType::Active, 3}, std::nullopt,
      game::SkillData{SkillType::Active_Heal, game::SkillActiveType::Active, 99},     // beyond the last level
      game::SkillData{static_cast<SkillType>(42), game::SkillActiveType::Active, 1},  // no such skill
      game::SkillData{SkillType::Active_meteor, game::SkillActiveType::Active, 0}};   // not owned
  save.passiveSkills = std::vector<std::optional<game::SkillData>>{
      game::SkillData{SkillType::Passive_GoldIncome, game::SkillActiveType::Passive, 2}};
  s.skills->OnDataLoaded(save);
  // Checked with an assert because the next lines index both entries.
  ASSERT_EQ(s.skills->currentActiveSkills.size(), 2u);
  EXPECT_EQ(s.skills->currentActiveSkills[0]->skillType(), SkillType::Active_RPG);
  EXPECT_EQ(s.skills->currentActiveSkills[0]->currentLevel(), 3);
  EXPECT_EQ(s.skills->currentActiveSkills[1]->currentLevel(), 5);
  EXPECT_FLOAT_EQ(s.skills->GetMultiplier(SkillType::Passive_GoldIncome), 1.2f);
  EXPECT_EQ(s.Active(SkillType::Active_meteor)->currentLevel(), 0);
  // Buttons for the actives, icons for all three, in owned order.
  EXPECT_EQ(s.skills->allSkillButtons[0]->skill, s.skills->currentActiveSkills[0]);
  EXPECT_EQ(s.skills->allSkillButtons[1]->skill, s.skills->currentActiveSkills[1]);
  EXPECT_FALSE(s.skills->allSkillButtons[2]->gameObject()->activeSelf());
  // Icons list the actives first and the passives after them, so with two actives restored the
  // single passive sits at position 2.
  EXPECT_EQ(s.skills->skillIcons[2]->sprite, s.Passive(SkillType::Passive_GoldIncome)->icon);
  EXPECT_TRUE(s.skills->skillIcons[2]->gameObject()->activeSelf());
  EXPECT_FALSE(s.skills->skillIcons[3]->gameObject()->activeSelf());
  EXPECT_FALSE(s.PanelShown());
  EXPECT_FLOAT_EQ(s.TimeScale(), 1);
  // A restore must not run through the gain steps, which would lower this count, write a save and
  // open an offer.
  EXPECT_EQ(s.plc->recievedNewLevels, 0);
  EXPECT_EQ(s.saves, 0);
}

TEST(SkillReset, LeavesNothingOwnedShownOrProtected) {
  SkillWorld s;
  // Both units exist before the skills are used, so the shield has someone to protect and the
  // rocket has a target.
  game::Entity* unit = s.Unit(false, 100, {});
  game::Entity* enemy = s.Unit(true, 100, {0, 0, 3});
  s.Own(SkillType::Active_Invulnerability, 2);
  s.Own(SkillType::Active_RPG, 1);
  s.Own(SkillType::Passive_Armor, 3);
  s.skills->GetActiveSkill(SkillType::Active_Invulnerability)->Use();
  s.skills->GetActiveSkill(SkillType::Active_RPG)->Use();
  // Proves the protection was really on. Otherwise the check after the reset would pass even if
  // the skill had done nothing.
  EXPECT_TRUE(unit->lockTakeDamage);
  s.skills->ResetSkills();
  EXPECT_TRUE(s.skills->currentActiveSkills.empty());
  EXPECT_TRUE(s.skills->currentPassiveSkills.empty());
  // These loops cover the full lists of skills, not just the owned ones, because a level left
  // behind would make a skill look partly raised in the next run.
  for (auto& skill : s.skills->activeSkills) EXPECT_EQ(skill->currentLevel(), 0);
  for (auto& skill : s.skills->passiveSkills) EXPECT_EQ(skill->currentLevel(), 0);
  for (game::SkillButton* b : s.skills->allSkillButtons) EXPECT_FALSE(b->gameObject()->activeSelf());
  for (engine::Image* icon : s.skills->skillIcons) EXPECT_FALSE(icon->gameObject()->activeSelf());
  EXPECT_FALSE(unit->lockTakeDamage);
  // The rocket in flight never lands.
  s.Frames(90);
  // Checked after the 90 frames and not right after the reset, when a rocket still on its way
  // would not have hurt anyone yet.
  EXPECT_EQ(enemy->currentHealth, 100);
}

}  // namespace

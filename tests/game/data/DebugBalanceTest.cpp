// The built-in balance table and its broadcast to the game scene's consumers.
#include "game/data/DebugBalance.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/ui/Graphic.h"
#include "content/balance/Balance.h"
#include "game/data/DebugBalanceLoaded.h"
#include "tests/game/data/SaveTestSupport.h"

namespace game {
namespace {

// One step of this length is enough for a Start and the broadcast, so most tests below step once.
constexpr float kFrame = 1.0f / 60.0f;

TEST(BalanceTable, HoldsEveryKeyInItsFamiliesOrder) {
  BalanceTable t = content::BuildBalanceTable();
  ASSERT_EQ(t.size(), 190u);
  const auto& e = t.entries();
  // 92 fixed keys: 8 fixed, 80 per level, 4 curve keys; then 36 passive and 62 active.
  EXPECT_EQ(e[0].first, "START GAME MONEY");
  EXPECT_EQ(e[7].first, "Chapter 3 money coefficient");
  EXPECT_EQ(e[8].first, "FighterLVL1Health");
  EXPECT_EQ(e[9].first, "FighterLVL1Damage");
  // Health and damage alternate within a kind, so a fighter's damage is at 8 + 2 x (level - 1) +
  // 1, which gives 27 for level 10. The archer, gold and experience blocks follow at steps of 20:
  // 28, 48 and 68.
  EXPECT_EQ(e[27].first, "FighterLVL10Damage");
  EXPECT_EQ(e[28].first, "ArcherLVL1Health");
  EXPECT_EQ(e[48].first, "GoldLVL1Min");
  EXPECT_EQ(e[49].first, "GoldLVL1Max");
  EXPECT_EQ(e[68].first, "ExperienceLVL1Min");
  EXPECT_EQ(e[87].first, "ExperienceLVL10Max");
  EXPECT_EQ(e[88].first, "BASE XP");
  EXPECT_EQ(e[91].first, "PRICE COEFFICIENT");
  EXPECT_EQ(e[92].first, "ARMOR1");
  EXPECT_EQ(e[127].first, "HPBOOST6");
  EXPECT_EQ(e[128].first, "CHAINLIGHTING COOLDOWN1");
  EXPECT_EQ(e[189].first, "RPG DAMAGE5");
}

// A levelled key is the row name directly followed by a level counted from 1. That is why "ARMOR0"
// and "HPBOOST 1" are among the absent keys.
TEST(BalanceTable, Values) {
  BalanceTable t = content::BuildBalanceTable();
  const std::map<std::string, float> expected = {
      {"START GAME MONEY", 50},
      {"BASE HP", 90},
      {"Chapter 1 coefficient", 1.38f},
      {"Chapter 2 money coefficient", 1.6f},
      {"FighterLVL1Health", 60},
      {"ArcherLVL4Damage", 58},
      {"FighterLVL10Health", 116452},
      {"GoldLVL10Max", 14678},
      {"ExperienceLVL3Max", 340},
      {"XP COEFFICIENT", 2},
      {"PRICE COEFFICIENT", 1.19f},
      {"ARMOR1", 0.95f},
      {"COOLDOWN REDUCTION6", 1.5f},
      {"HPBOOST1", 1.05f},
      {"CHAINLIGHTING COOLDOWN1", 8},
      {"CHAINLIGHTING HITCOUNT5", 10},
      {"FROST BREATH HITCOUNT4", 4},
      {"FROST BREATH FREEZETIME1", 0.25f},
      {"FROST BREATH FREEZETIME3", 1},
      {"INVULNERABILITY TIME3", 3.5f},
      {"METEOR HITRADIUS2", 6.5f},
      {"METEOR HITRADIUS5", 12.5f},
      {"RPG DAMAGE5", 1000},
  };
  for (auto& [key, value] : expected) {
    float got = -1;
    ASSERT_TRUE(t.TryGet(key, got)) << key;
    // Exact comparison is intended: the parsed text must round to the same float as the literal.
    EXPECT_EQ(got, value) << key;
  }
  // Empty cells make no key: a row ends at its first blank cell.
  for (const char* absent : {"CHAINLIGHTING COOLDOWN2", "FROST BREATH HITCOUNT5", "FROST BREATH FREEZETIME5",
                             "INVULNERABILITY HITCOUNT5", "RPG COOLDOWN2", "ARMOR7", "ARMOR0", "HPBOOST 1"})
    EXPECT_FALSE(t.Contains(absent)) << absent;
}

// The rows of one active skill that are read side by side have the same number of levels.
TEST(BalanceTable, PairedSkillRowsHaveEqualLengths) {
  BalanceTable t = content::BuildBalanceTable();
  // Counts upwards from level 1 to the first missing key, so an unknown row name gives 0.
  auto levels = [&](const std::string& row) {
    int n = 0;
    while (t.Contains(row + std::to_string(n + 1))) ++n;
    return n;
  };
  const std::vector<std::pair<std::string, std::string>> pairs = {{"CHAINLIGHTING HITCOUNT", "CHAINLIGHTING DAMAGE"},
                                                                  {"FROST BREATH HITCOUNT", "FROST BREATH FREEZETIME"},
                                                                  {"HEAL HITCOUNT", "HEAL HEALTH"},
                                                                  {"INVULNERABILITY HITCOUNT", "INVULNERABILITY TIME"},
                                                                  {"METEOR HITRADIUS", "METEOR DAMAGE"},
                                                                  {"RPG HITCOUNT", "RPG DAMAGE"}};
  for (auto& [a, b] : pairs) EXPECT_EQ(levels(a), levels(b)) << a << " / " << b;
  // Fixed counts back up the pairwise check, since two rows that both counted 0 would be equal as
  // well.
  EXPECT_EQ(levels("FROST BREATH HITCOUNT"), 4);
  EXPECT_EQ(levels("METEOR COOLDOWN"), 1);
  EXPECT_EQ(levels("ARMOR"), 6);
}

// Writes 1234.5 as 1.234,5. A reader that followed the global locale would take the point in
// "1.38" for a thousands separator.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// A device set to a region that writes decimals with a comma reads the same table.
TEST(BalanceTable, SameOnACommaDecimalLocale) {
  // A null name only queries the setting. The text is copied because a later setlocale call may
  // overwrite the returned buffer.
  const std::string oldC = std::setlocale(LC_ALL, nullptr);
  const std::locale oldGlobal = std::locale();
  bool namedLocale = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
    // Returns null and changes nothing when the name is not installed, so the loop tries the
    // spellings in turn and stops at the first that works.
    if (std::setlocale(LC_ALL, name)) {
      namedLocale = true;
      break;
    }
  }
  // Without an installed comma locale, the C++ global locale still gets a comma facet.
  std::locale::global(std::locale(std::locale(), new CommaDecimal));
  // Confirms that the C library really uses the comma now; otherwise the build below would prove
  // nothing about C parsing.
  if (namedLocale) {
    EXPECT_EQ(*std::localeconv()->decimal_point, ',');
  }

  // The only step that runs under the changed locales. The checks come after both are restored, so
  // a failure cannot leave them set for later tests.
  BalanceTable t = content::BuildBalanceTable();

  // The C++ locale goes back first, because installing a named one also resets the C locale. The
  // setlocale call after it therefore has the last word.
  std::locale::global(oldGlobal);
  std::setlocale(LC_ALL, oldC.c_str());
  EXPECT_EQ(t.size(), 190u);
  EXPECT_EQ(t.Get("ARMOR1"), 0.95f);
  EXPECT_EQ(t.Get("METEOR HITRADIUS2"), 6.5f);
  EXPECT_EQ(t.Get("Chapter 1 coefficient"), 1.38f);
}

// Rows are split by '|' and cells by ','. The first cell is the name and each later cell takes its
// level from its position, so in "X,0.5,oops,2" the bad cell is logged and the 2 still becomes X3,
// not X2.
TEST(BalanceTable, PackedRowReading) {
  struct Case {
    const char* text;
    // True ends the row silently at the first blank cell; false reads on and logs the blank as one
    // line.
    bool stopAtBlank;
    std::vector<std::pair<std::string, float>> keys;
    int loggedLines;
  };
  const std::vector<Case> cases = {
      {"X,1,,3", true, {{"X1", 1}}, 0},
      {"X,1, \t,3", true, {{"X1", 1}}, 0},
      {"X,,2", true, {}, 0},
      {"X,1,,3", false, {{"X1", 1}, {"X3", 3}}, 1},  // every cell read; a blank one is skipped
      {"X,0.5,oops,2", false, {{"X1", 0.5f}, {"X3", 2}}, 1},
      {"A B,1.5| C,2", true, {{"A B1", 1.5f}, {" C1", 2}}, 0},  // names are kept as written
      {"X, 2.25 ", true, {{"X1", 2.25f}}, 0},
      {"|NAMEONLY|,1|Y,7", true, {{"Y1", 7}}, 0},
  };
  for (const Case& c : cases) {
    // A fresh capture per case, so logged lines do not add up across cases.
    engine::LogCapture log;
    BalanceTable t;
    ReadPackedRows(c.text, c.stopAtBlank, t);
    // Stops the test on a wrong size, which keeps the indexing below within both lists.
    ASSERT_EQ(t.size(), c.keys.size()) << c.text;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(t.entries()[i].first, c.keys[i].first) << c.text;
      EXPECT_EQ(t.entries()[i].second, c.keys[i].second) << c.text;
    }
    EXPECT_EQ(static_cast<int>(log.Lines().size()), c.loggedLines) << c.text;
  }
  float v = 0;
  // The whole text must be a finite number with a decimal point: a comma, an empty text, a
  // trailing letter and "nan" are all refused.
  EXPECT_FALSE(ParseBalanceNumber("1,5", v));
  EXPECT_FALSE(ParseBalanceNumber("", v));
  EXPECT_FALSE(ParseBalanceNumber("1.5x", v));
  EXPECT_FALSE(ParseBalanceNumber("nan", v));
  EXPECT_TRUE(ParseBalanceNumber("-0.25", v));
  EXPECT_EQ(v, -0.25f);
}

TEST(BalanceHolder, BuildsTheTableInItsStartAndSurvivesSceneChanges) {
  engine::World world;
  world.RegisterScene("First", [](engine::World& w) { content::AddBalanceHolder(w); });
  world.RegisterScene("Second", [](engine::World&) {});
  world.LoadScene("First");
  DebugBalanceLoaded* holder = DebugBalanceLoaded::Instante();
  ASSERT_NE(holder, nullptr);
  // Loading the scene has already registered the holder, but its table does not exist until the
  // first step runs Start.
  EXPECT_FALSE(holder->isLoaded);
  EXPECT_FALSE(holder->data.has_value());

  world.Step(kFrame);  // Start: the table is complete before the frame ends
  EXPECT_TRUE(holder->isLoaded);
  ASSERT_TRUE(holder->data.has_value());
  EXPECT_EQ(holder->data->size(), 190u);
  // Having the table does not imply a correct connection; the two flags are independent.
  EXPECT_FALSE(holder->correctConnection);

  world.LoadScene("Second");
  world.Step(kFrame);
  // The same object, not a rebuilt one: the second scene adds no holder of its own.
  EXPECT_EQ(DebugBalanceLoaded::Instante(), holder);
  EXPECT_TRUE(holder->gameObject()->dontDestroyOnLoad());
  EXPECT_EQ(world.routineCount(), 0u) << "LoadData waits one frame and ends";
}

// The game scene in miniature: holder, broadcaster, consumers.
class BalanceBroadcast : public ::testing::Test {
 protected:
  engine::World world;
  engine::Image* indicator = nullptr;

  // Tests choose the order in which holder, broadcaster and listeners are created, so each is
  // added by its own helper.
  DebugBalanceLoaded* AddHolder() { return content::AddBalanceHolder(world); }
  // Sets indicator as well, which is null before this call. The image is attached before any step,
  // so the broadcaster finds it in place.
  void AddBroadcaster() {
    auto* go = world.CreateGameObject("DebugBalance");
    auto* b = go->AddComponent<DebugBalance>();
    indicator = world.CreateGameObject("ConnectionIndicator")->AddComponent<engine::Image>();
    b->connectionImage = indicator;
  }
  // With a shared log the calls of several listeners land in one list, which shows their order.
  // Tests that only look at tableSizes pass null.
  savetest::Listener* AddListener(const std::string& name, std::vector<std::string>* log) {
    auto* l = world.CreateGameObject(name)->AddComponent<savetest::Listener>();
    l->name = name;
    l->sharedLog = log;
    return l;
  }
};

TEST_F(BalanceBroadcast, CallsEveryConsumerOnceInRegistrationOrder) {
  std::vector<std::string> log;
  AddHolder();
  auto* a = AddListener("A", &log);
  // Placed between A and B on purpose: a consumer created after the broadcaster but before the
  // first step is still called.
  AddBroadcaster();
  auto* b = AddListener("B", &log);
  world.Step(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"A:balance", "B:balance"}));
  EXPECT_EQ(a->tableSizes, std::vector<size_t>{190});
  // Red, because correctConnection is false unless a test sets it.
  EXPECT_EQ(indicator->color, (engine::Color{1, 0, 0, 1}));

  // A consumer created after the broadcast gets nothing, and nobody gets a second call.
  auto* late = AddListener("Late", &log);
  // Several further frames, so a repeated or delayed broadcast would show up.
  for (int i = 0; i < 3; ++i) world.Step(kFrame);
  EXPECT_TRUE(late->tableSizes.empty());
  EXPECT_EQ(b->tableSizes.size(), 1u);
}

TEST_F(BalanceBroadcast, ColoursTheIndicatorGreenOnACorrectConnection) {
  DebugBalanceLoaded* holder = AddHolder();
  // Set before the step, since the colour is chosen during that frame.
  holder->correctConnection = true;
  AddBroadcaster();
  world.Step(kFrame);
  EXPECT_EQ(indicator->color, (engine::Color{0, 1, 0, 1}));
}

TEST_F(BalanceBroadcast, WithoutAHolderNothingHappens) {
  auto* a = AddListener("A", nullptr);
  AddBroadcaster();
  // Taken from the image itself, so the check does not depend on its default colour.
  const engine::Color before = indicator->color;
  world.Step(kFrame);
  EXPECT_TRUE(a->tableSizes.empty());
  EXPECT_EQ(indicator->color, before);
}

// A holder that never started (switched off in its scene) still hands out the whole table.
TEST_F(BalanceBroadcast, AHolderThatHasNotStartedBuildsItsTableFirst) {
  DebugBalanceLoaded* holder = AddHolder();
  // Must come before the first step, so that the holder's own Start does not build the table.
  holder->SetEnabled(false);
  auto* a = AddListener("A", nullptr);
  AddBroadcaster();
  world.Step(kFrame);
  EXPECT_EQ(a->tableSizes, std::vector<size_t>{190});
  // The broadcast itself triggered the build, and the holder is marked as loaded just as after a
  // normal Start.
  EXPECT_TRUE(holder->isLoaded);
}

}  // namespace
}  // namespace game

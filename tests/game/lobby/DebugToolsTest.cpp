// The testing controls: typed coins and the add-unit button.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Graphic.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/data/DebugAddEntity.h"
#include "game/data/DebugPanel.h"
#include "content/scenes/Scenes.h"
#include "tests/game/lobby/LobbyScene.h"

namespace {

TEST(ParseWholeNumberTest, AcceptsBlanksASignAndDigitsInRangeOnly) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // Blanks may surround the number, but a sign must be followed directly by a digit: " +42" passes
  // and "- 5" does not. Both ends of the int32_t range are accepted and one step beyond either is
  // refused; -2147483648 has to work although its positive counterpart does not fit.
  const Case cases[] = {
      {"0", true, 0},
      {"  1500 ", true, 1500},
      {"\t+42\r\n", true, 42},
      {"-7", true, -7},
      {"007", true, 7},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"12a", false, 0},
      {"1 2", false, 0},
      {"- 5", false, 0},
      {"+-5", false, 0},
      {"1.5", false, 0},
      {"1e3", false, 0},
      {"0x10", false, 0},
      {"abc", false, 0},
  };
  for (const Case& c : cases) {
    // No accepted row yields 123, so finding it afterwards proves that a refused text leaves the
    // caller's variable alone.
    int32_t value = 123;
    EXPECT_EQ(game::ParseWholeNumber(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : 123) << '"' << c.text << '"';
  }
}

class DebugToolsTest : public lobbytest::LobbyScene {
 protected:
  void SetUp() override {
    LobbyScene::SetUp();
    content::SetDebugTools(true);  // the scene is built with the testing controls
    Start();
    engine::GameObject* go = world->FindIncludingInactive("DebugPanel");
    ASSERT_NE(go, nullptr);
    panel = go->GetComponent<game::DebugPanel>();
    ASSERT_NE(panel, nullptr);
    // A balance other than zero, so that a refused text that wrote 0 would be noticed.
    gc()->moneyCount = gc()->moneyCountVisible = 300;
    Frames(1);
  }
  void TearDown() override {
    // The switch is global and would otherwise carry over into the scenes of later tests in the
    // same run.
    content::SetDebugTools(false);
    LobbyScene::TearDown();
  }
  // Enters the text and confirms it as the panel does, so parsing, counter and save are all
  // exercised.
  void Type(const std::string& text) {
    panel->debugMoneyInputField->SetText(text);
    panel->SetMoneyDebug();
  }
  game::DebugPanel* panel = nullptr;
};

TEST_F(DebugToolsTest, TypedCoinsAreShownAtOnceAndSaved) {
  for (const char* text : {"0", " -250 "}) {
    Type(text);
    // std::stoi skips the leading blank and stops at the trailing one, so " -250 " gives -250; a
    // negative balance is accepted here.
    int32_t want = std::stoi(text);
    EXPECT_EQ(gc()->moneyCount, want);
    EXPECT_EQ(gc()->moneyCountVisible, want);
    EXPECT_EQ(ui()->moneyText->text, std::to_string(want));
  }
  EXPECT_EQ(saves, 2);
}

TEST_F(DebugToolsTest, ATextThatIsNotAWholeNumberChangesNothing) {
  // 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits instead of being
  // refused.
  for (const char* text : {"", "lots", "4294967296", "12.5"}) Type(text);
  EXPECT_EQ(gc()->moneyCount, 300);
  EXPECT_EQ(gc()->moneyCountVisible, 300);
  EXPECT_EQ(saves, 0);
}

TEST_F(DebugToolsTest, AddingAUnitUsesTheFirstFreeSlotWithoutTheEffectAndSaves) {
  auto* add = world->FindIncludingInactive("DebugAddEntityButton")->GetComponent<game::DebugAddEntity>();
  ASSERT_NE(add, nullptr);
  add->entityType = game::EntityType::Archer;
  add->entityLevel = 4;
  Place(game::EntityType::Fighter, 1, 0);
  add->AddEntity();
  ASSERT_NE(grid()->EntityAt(1), nullptr);
  EXPECT_EQ(grid()->EntityAt(1)->entityLevel, 4);
  // The effect's pooled object is still inactive, so the unit was placed without it.
  EXPECT_FALSE(pool()->FindEntry("CloudVFX")->allObjects.front()->activeSelf());
  EXPECT_EQ(saves, 1);
  // A unit added this way does not count as a card the player has.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("HaveCard_ArcherLVL4", 0), 0);

  engine::LogCapture log;
  // One above the highest level: the request is logged and dropped, and the save count stays at 1.
  add->entityLevel = 11;
  add->AddEntity();
  EXPECT_TRUE(log.Contains("Can't add ArcherLVL11, Max entity lvl - 10"));
  EXPECT_EQ(saves, 1);
}

}  // namespace

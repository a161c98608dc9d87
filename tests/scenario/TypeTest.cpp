// `type` reaches an input field only where a finger could tap it, as `press` does: a field
// under something else is refused, its text left as it was, and the error names the cover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "tests/support/TempDir.h"

namespace {

class Type : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    runner = std::make_unique<app::ScenarioRunner>(host, [&](const std::string& line) { out.push_back(line); });
    Run("until state=Lobby 30\nframes 2\n");
  }
  void TearDown() override {
    runner.reset();
    host.Stop();
  }
  app::ScenarioRunner::Status Run(const std::string& script) {
    std::string error;
    EXPECT_TRUE(runner->Load(script, error)) << error;
    return runner->RunToEnd(600);
  }
  engine::InputField* Field() {
    return dynamic_cast<engine::InputField*>(engine::UI::FindControl(host.world(), "DebugMoneyInput"));
  }
  // A full-screen panel drawn over every canvas of the game, the debug tools' included.
  void CoverTheScreen(bool blocksTaps) {
    engine::GameObject* canvas = host.world().CreateGameObject("CoverCanvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    engine::GameObject* cover = host.world().CreateGameObject("Cover", canvas);
    auto* rect = cover->AddComponent<engine::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    cover->AddComponent<engine::Image>()->raycastTarget = blocksTaps;
  }

  mftest::TempDir data;
  app::GameHost host{{data.Path(), 1, true}};  // with the testing controls
  std::unique_ptr<app::ScenarioRunner> runner;
  std::vector<std::string> out;
};

TEST_F(Type, ACoveredFieldIsRefusedAndKeepsItsText) {
  ASSERT_NE(Field(), nullptr);
  ASSERT_EQ(Run("type DebugMoneyInput 321\n"), app::ScenarioRunner::Status::Finished) << runner->lastError();
  EXPECT_EQ(Field()->text, "321");

  CoverTheScreen(true);
  EXPECT_EQ(Run("type DebugMoneyInput 999\n"), app::ScenarioRunner::Status::Failed);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), R"({"error":"line 1: type: DebugMoneyInput is covered by Cover"})");
  EXPECT_EQ(Field()->text, "321");
}

TEST_F(Type, AGraphicThatLetsTapsThroughDoesNotStopTyping) {
  CoverTheScreen(false);
  ASSERT_EQ(Run("type DebugMoneyInput 55\n"), app::ScenarioRunner::Status::Finished) << runner->lastError();
  EXPECT_EQ(Field()->text, "55");
}

}  // namespace

// Every text the UI lays out fits its rectangle, at every window size: each line (its outline
// included) is no wider than the rectangle, the lines together no taller, and no word is
// lost. Measured with the fonts the game draws with, on the lobby, its panels, the skill
// offer (with every skill's name and description on its cards), the fight's skill buttons and
// the result screen.
#include <sstream>

#include "WindowTestSupport.h"
#include "app/scene/SceneView.h"
#include "app/scene/UiTextLayout.h"
#include "content/skills/SkillTexts.h"
#include "content/visuals/Visuals.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

namespace mftest {
namespace {

struct Size {
  int w, h;
};
// The default window, a 1366x768 laptop's, the reference canvas, a phone's, small and wide.
constexpr Size kSizes[] = {{540, 960}, {432, 768}, {1080, 1920}, {720, 1280}, {360, 640}, {720, 1560}, {600, 800}};

std::string Words(const std::string& s) {
  std::istringstream in(s);
  std::string word, out;
  while (in >> word) out += word + " ";
  return out;
}

// Every active text of the UI laid out on a canvas of the screen's size; one failure line
// for each that does not fit. `where` names the screen.
std::vector<std::string> Misfits(engine::World& world, app::Canvas& canvas, const std::string& where, int* measured = nullptr) {
  std::vector<std::string> bad;
  app::scene::ScreenMap map = app::scene::ScreenMap::For(canvas);
  for (const engine::UIDrawable& d : engine::UI::CollectDrawables(world)) {
    const auto* text = dynamic_cast<const engine::Text*>(d.graphic);
    if (!text || text->text.empty() || text->color.a <= 0) continue;
    app::RectF r = map.Rect(d.screenRect.x, d.screenRect.y, d.screenRect.w, d.screenRect.h);
    if (r.w <= 0.5f || r.h <= 0.5f) continue;
    const app::UiTextLayout& laid = app::LayOutUiText(canvas, *text, r, d.scale.y * map.ky, app::scene::ToRgba(text->color));
    if (laid.size <= 0) continue;
    if (measured) ++*measured;
    std::string joined, what = where + ": " + text->gameObject()->name + " \"" + text->text + "\"";
    float widest = 0;
    for (const std::string& line : laid.lines) {
      widest = std::max(widest, canvas.MeasureText(line, laid.size, laid.face).x + 2 * laid.outline);
      joined += line + " ";
    }
    if (widest > r.w + 0.01f) bad.push_back(what + " is " + std::to_string(widest) + " px wide in " + std::to_string(r.w));
    if (laid.BlockHeight() > r.h + 0.01f)
      bad.push_back(what + " is " + std::to_string(laid.BlockHeight()) + " px tall in " + std::to_string(r.h));
    if (Words(joined) != Words(text->text)) bad.push_back(what + " lost words: \"" + joined + "\"");
    if (laid.size <= app::kUiTextMinSize && laid.size < text->fontSize * d.scale.y * map.ky)
      bad.push_back(what + " is shrunk to the smallest size");
  }
  return bad;
}

engine::GameObject* Find(engine::World& w, const std::string& name) { return w.FindIncludingInactive(name); }

class TextFit : public ::testing::Test {
 protected:
  // Lays out every text of what is on show at every size.
  void CheckAllSizes(const std::string& where) {
    for (Size s : kSizes) {
      engine::Screen::SetSize(s.w, s.h);
      run.host().StepFrame();  // the layout follows the screen
      std::unique_ptr<app::Canvas> canvas = app::Canvas::CreateOffscreen(s.w, s.h);
      ASSERT_NE(canvas, nullptr);
      int measured = 0;
      for (const std::string& line :
           Misfits(run.world(), *canvas, where + " at " + std::to_string(s.w) + "x" + std::to_string(s.h), &measured))
        ADD_FAILURE() << line;
      EXPECT_GE(measured, 3) << where << ": texts on show";
    }
    engine::Screen::SetSize(kW, kH);
    run.host().StepFrame();
  }
  GameRun run;
};

TEST_F(TextFit, EveryLobbyPanelAndResultText) {
  ASSERT_TRUE(run.Run(std::string("ads ready\n") + kToLobby));
  CheckAllSizes("first lobby");
  ASSERT_TRUE(run.Run(std::string(kToFight) + "frames 60\n"));
  CheckAllSizes("first fight");
  ASSERT_TRUE(run.Run("until visible=ResultPanel 90\nframes 150\n"));
  CheckAllSizes("result");
  ASSERT_TRUE(run.Run("press NextButton NoThanksButton ClaimButton\nuntil state=Lobby 60\nframes 60\n"));
  CheckAllSizes("lobby");
  ASSERT_TRUE(run.Run("press SettingsButton\nframes 30\n"));
  CheckAllSizes("settings");
  ASSERT_TRUE(run.Run("press SettingsCloseButton\nframes 30\npress CollectionButton\nframes 30\n"));
  CheckAllSizes("collection, Fighters");
  ASSERT_TRUE(run.Run("press ArcherTab\nframes 30\n"));
  CheckAllSizes("collection, Archers");
  ASSERT_TRUE(run.Run("press FighterTab\nframes 10\npress Card_FighterLVL2\nframes 30\n"));
  CheckAllSizes("card info");
}

TEST_F(TextFit, EverySkillsNameAndDescriptionOnItsCardAndButton) {
  ASSERT_TRUE(run.Run(std::string("ads ready\n") + kToLobby));
  // The offer's cards and the fight's buttons, shown with every skill's texts in turn.
  engine::GameObject* offer = Find(run.world(), "SkillOfferPanel");
  ASSERT_NE(offer, nullptr);
  offer->SetActive(true);
  std::vector<engine::GameObject*> shown;
  for (int i = 0; i < 3; ++i)
    for (std::string part : {"SkillCard", "SkillCardAd"})
      if (engine::GameObject* go = Find(run.world(), part + std::to_string(i))) shown.push_back(go);
  for (int i = 0; i < 6; ++i)
    if (engine::GameObject* go = Find(run.world(), "SkillButton" + std::to_string(i))) shown.push_back(go);
  for (engine::GameObject* go : shown)
    for (engine::GameObject* g = go; g; g = g->parent()) g->SetActive(true);
  for (const content::SkillText& skill : content::SkillTexts()) {
    for (std::string prefix : {"SkillCardName", "SkillButtonName"})
      for (int i = 0; i < 6; ++i)
        if (engine::GameObject* go = Find(run.world(), prefix + std::to_string(i)))
          if (auto* t = go->GetComponent<engine::Text>()) t->text = skill.name;
    for (int i = 0; i < 3; ++i)
      if (engine::GameObject* go = Find(run.world(), "SkillCardDescription" + std::to_string(i)))
        if (auto* t = go->GetComponent<engine::Text>()) t->text = skill.description;
    for (Size s : kSizes) {
      engine::Screen::SetSize(s.w, s.h);
      std::unique_ptr<app::Canvas> canvas = app::Canvas::CreateOffscreen(s.w, s.h);
      ASSERT_NE(canvas, nullptr);
      for (const std::string& line :
           Misfits(run.world(), *canvas, std::string(skill.name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h)))
        ADD_FAILURE() << line;
    }
  }
  engine::Screen::SetSize(kW, kH);
}

// The new-card pop-up's stats stand on their own plate: nothing of the board behind the
// pop-up (a unit, its level badge) shows between their letters, wherever the units stand.
TEST(PopUpText, NothingOfTheBoardShowsThroughTheNewCardsStats) {
  GameRun run;
  // The tutorial's first merge: the Archer on slot 1 stands under the stats.
  ASSERT_TRUE(run.Run(std::string(kToLobby) + "press BuyFighterButton\nframes 20\ndrag 2 0\nuntil visible=CardInfoButton 10\n"
                                              "frames 40\n"));
  std::vector<app::RectF> stats;
  app::Canvas& c = run.Frame();
  app::scene::ScreenMap map = app::scene::ScreenMap::For(c);
  for (const engine::UIDrawable& d : engine::UI::CollectDrawables(run.world())) {
    const auto* text = dynamic_cast<const engine::Text*>(d.graphic);
    if (!text) continue;
    const std::string& name = text->gameObject()->name;
    if (name.rfind("CardDamageText", 0) == 0 || name.rfind("CardHealthText", 0) == 0)
      stats.push_back(map.Rect(d.screenRect.x, d.screenRect.y, d.screenRect.w, d.screenRect.h));
  }
  ASSERT_FALSE(stats.empty()) << "the pop-up shows its stats";
  std::vector<uint32_t> with = c.ReadPixels();
  std::vector<engine::Renderer*> units;
  for (auto* v : run.world().FindObjectsOfType<content::UnitVisual>()) {
    if (v->enabled()) units.push_back(v);
  }
  ASSERT_FALSE(units.empty());
  for (engine::Renderer* r : units) r->SetEnabled(false);
  std::vector<uint32_t> without = run.Frame().ReadPixels();
  for (engine::Renderer* r : units) r->SetEnabled(true);
  int differ = 0;
  for (const app::RectF& r : stats)
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(kH, static_cast<int>(r.Bottom())); ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(kW, static_cast<int>(r.Right())); ++x)
        differ += with[static_cast<size_t>(y) * kW + x] != without[static_cast<size_t>(y) * kW + x];
  EXPECT_EQ(differ, 0) << "pixels of the units show through the stats";
}

}  // namespace
}  // namespace mftest

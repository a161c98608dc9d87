// Offscreen frames of the real game scene: the lobby, a fight and the result screen, with
// checks against where the game puts things.
#include <set>

#include "WindowTestSupport.h"
#include "content/gameplay/Gameplay.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/units/Entity.h"

namespace mftest {
namespace {

using content::art::Rgba;

// A frame is a picture, not a flat fill: many colours over the whole canvas.
void ExpectNotBlank(app::Canvas& c) {
  std::vector<uint32_t> px = c.ReadPixels();
  std::set<uint32_t> colours;
  for (size_t i = 0; i < px.size(); i += 7) colours.insert(px[i] & 0xF0F0F000u);
  EXPECT_GT(colours.size(), 200u) << "the frame is nearly one colour";
}

engine::Vec2 SlotPoint(app::Canvas& c, engine::World& w, int slot) {
  engine::Vec2 s;
  EXPECT_TRUE(content::BoardSlotScreenPoint(w, slot, s));
  return ToCanvas(c, s);
}

TEST(Screenshots, LobbySlotsTakeTheirMaterialAtTheirProjectedPlaces) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby));
  game::MergeGrid* grid = game::MergeGrid::Instante();
  ASSERT_NE(grid, nullptr);
  app::Canvas& c = run.Frame();
  ExpectNotBlank(c);
  // Colours of every slot centre with the slots as the game made them.
  std::vector<Rgba> before;
  for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
    engine::Vec2 p = SlotPoint(c, run.world(), i);
    before.push_back(c.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y + 4)));
  }
  // Each slot in turn takes a loud colour and the dotted look: only that slot changes.
  const int empty[] = {7, 12, 14};
  for (int k : empty) {
    SCOPED_TRACE("slot " + std::to_string(k));
    auto* slot = grid->_allGridSlots[static_cast<size_t>(k)];
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->entity, nullptr);
    auto* r = slot->gameObject()->GetComponent<engine::Renderer>();
    engine::Material saved = r->material();
    r->material().color = {1, 0, 1, 1};
    run.Frame();
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
      engine::Vec2 p = SlotPoint(c, run.world(), i);
      Rgba now = c.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y + 4));
      Rgba was = before[static_cast<size_t>(i)];
      int shift = (now.r - now.g) - (was.r - was.g);
      if (i == k) {
        EXPECT_GT(shift, 25) << "slot " << i << " does not show its magenta material";
      } else if (grid->EntityAt(i) == nullptr) {
        EXPECT_EQ(now, was) << "slot " << i << " changed with slot " << k;
      }
    }
    // The dotted look (a yellow dotted rim) differs from the default one inside the slot.
    r->material().color = saved.color;
    engine::Vec2 p = SlotPoint(c, run.world(), k);
    Box edge = Around(p, 40, 24, 24);
    auto yellow = [](Rgba px) { return px.r > 220 && px.g > 200 && px.b < 190; };
    run.Frame();
    int plain = CountPixels(c, edge, yellow);
    r->material().mainTexture = "slot_dotted";
    run.Frame();
    EXPECT_GT(CountPixels(c, edge, yellow), plain + 20) << "no dotted rim round slot " << k;
    r->material() = saved;
  }
}

TEST(Screenshots, LobbyUnitsStandWhereTheStateDumpPutsThem) {
  GameRun run;
  // The bought unit's arrival puff has cleared after a second.
  ASSERT_TRUE(run.Run(kToLobby + std::string("press BuyFighterButton\nframes 60\n")));
  engine::json::Value state = run.State();
  const engine::json::Value& board = state["board"];
  ASSERT_EQ(board.size(), 15u);
  app::Canvas& c = run.Frame();
  int units = 0;
  for (int i = 0; i < 15; ++i) {
    engine::Vec2 p = SlotPoint(c, run.world(), i);
    // The figure rises from the slot's centre.
    Box figure = Around(p, 26, 60, 6);
    int blue = CountPixels(c, figure, PlayerBlue);
    if (board[static_cast<size_t>(i)].isNull()) {
      // Only the row nearest the camera: nothing stands in front of it, and the tutorial's
      // hand points at the rows behind.
      if (i >= 10) {
        EXPECT_LT(blue, 30) << "slot " << i << " is empty in the dump but shows a unit";
      }
    } else {
      ++units;
      EXPECT_GT(blue, 120) << "slot " << i << " holds a " << board[static_cast<size_t>(i)]["type"].AsString()
                           << " in the dump but shows none";
    }
  }
  EXPECT_EQ(units, 3);
  // The enemy army stands in its formation, in the enemy's colours.
  game::GameController* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  ASSERT_EQ(state["enemyArmy"].size(), gc->enemyArmy.size());
  ASSERT_FALSE(gc->enemyArmy.empty());
  for (const game::Entity* e : gc->enemyArmy) {
    engine::Vec2 p;
    ASSERT_TRUE(WorldToCanvas(c, e->transform().position(), p));
    int red = CountPixels(c, Around(p, 22, 50, 4), EnemyRed);
    int blue = CountPixels(c, Around(p, 22, 50, 4), PlayerBlue);
    EXPECT_GT(red, 60) << "no enemy drawn at " << p.x << "," << p.y;
    EXPECT_LT(blue, red / 3);
  }
}

TEST(Screenshots, LobbyCoinCounterShowsTheCount) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby));
  engine::GameObject* money = run.world().Find("MoneyText");
  ASSERT_NE(money, nullptr);
  auto* text = money->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  ASSERT_FALSE(text->text.empty());
  engine::Rect r = money->GetComponent<engine::RectTransform>()->GetScreenRect();
  app::Canvas& c = run.Frame();
  engine::Vec2 tl = ToCanvas(c, {r.x, r.y + r.h}), br = ToCanvas(c, {r.x + r.w, r.y});
  Box region{static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(br.x) + 1, static_cast<int>(br.y) + 1};
  std::vector<uint32_t> with = c.ReadPixels();
  std::string shown = text->text;
  text->text = "";
  run.Frame();
  std::vector<uint32_t> without = c.ReadPixels();
  text->text = shown;
  run.Frame();
  int differ = 0, area = 0;
  for (int y = std::max(0, region.y0); y < std::min(c.Height(), region.y1); ++y)
    for (int x = std::max(0, region.x0); x < std::min(c.Width(), region.x1); ++x, ++area)
      if (with[static_cast<size_t>(y) * c.Width() + x] != without[static_cast<size_t>(y) * c.Width() + x]) ++differ;
  ASSERT_GT(area, 100);
  EXPECT_GT(differ, area / 20) << "the coin counter's text region is empty";
  // Light text on the bar: the glyphs' white is there.
  EXPECT_GT(CountPixels(c, region, [](Rgba p) { return p.r > 240 && p.g > 240 && p.b > 240; }), 0);
}

TEST(Screenshots, FightShowsBothArmiesAtTheirPositions) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby + std::string(kToFight) + "frames 15\n"));
  engine::json::Value state = run.State();
  ASSERT_EQ(state["gameState"].AsString(), "Fight");
  game::GameController* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  ASSERT_EQ(state["playerArmy"].size(), gc->playerArmy.size());
  app::Canvas& c = run.Frame();
  ExpectNotBlank(c);
  auto check = [&](const std::vector<game::Entity*>& army, bool enemy) {
    ASSERT_FALSE(army.empty());
    for (const game::Entity* e : army) {
      engine::Vec2 p;
      ASSERT_TRUE(WorldToCanvas(c, e->transform().position(), p));
      int own = CountPixels(c, Around(p, 28, 70, 4), enemy ? EnemyRed : PlayerBlue);
      EXPECT_GT(own, 60) << (enemy ? "enemy " : "player ") << game::UnitKey(e->entityType, e->entityLevel) << " not drawn at "
                         << p.x << "," << p.y;
    }
  };
  check(gc->playerArmy, false);
  check(gc->enemyArmy, true);
  // The renderer drew as many units as there are living ones.
  EXPECT_EQ(static_cast<size_t>(run.renderer().stats().units), gc->playerArmy.size() + gc->enemyArmy.size());
}

TEST(Screenshots, ResultScreenShowsTheWheelAndTheTitle) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby + std::string(kToFight) + "until visible=ResultPanel 90\nframes 30\n"));
  app::Canvas& c = run.Frame();
  ExpectNotBlank(c);
  auto rectOf = [&](const char* name) {
    engine::GameObject* go = run.world().Find(name);
    EXPECT_NE(go, nullptr) << name;
    engine::Rect r = go ? go->GetComponent<engine::RectTransform>()->GetScreenRect() : engine::Rect{};
    engine::Vec2 tl = ToCanvas(c, {r.x, r.y + r.h}), br = ToCanvas(c, {r.x + r.w, r.y});
    return Box{static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y)};
  };
  Box wheel = rectOf("Wheel");
  int area = (wheel.x1 - wheel.x0) * (wheel.y1 - wheel.y0);
  ASSERT_GT(area, 1000);
  // Saturated sector colours cover much of the wheel's square.
  int bright = CountPixels(c, wheel, [](Rgba p) {
    int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    return hi > 180 && hi - lo > 90;
  });
  EXPECT_GT(bright, area / 3);
  const char* title = run.world().Find("WinTitle") ? "WinTitle" : "LoseTitle";
  Box t = rectOf(title);
  EXPECT_GT(CountPixels(c, t, [](Rgba p) { return p.r > 240 && p.g > 240 && p.b > 240; }), 200) << title << " has no text";
}

TEST(Screenshots, SameRunSamePixels) {
  std::vector<uint32_t> first, second;
  for (auto* out : {&first, &second}) {
    GameRun run(7);
    ASSERT_TRUE(run.Run(kToLobby + std::string(kToFight) + "frames 45\n"));
    *out = run.Frame().ReadPixels();
  }
  EXPECT_TRUE(first == second);
}

}  // namespace
}  // namespace mftest

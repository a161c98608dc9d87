// Offscreen frames of the real game scene: the lobby, a fight and the result screen, with
// checks against where the game puts things.
#include <set>

#include "WindowTestSupport.h"
#include "content/assets/SpriteId.h"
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

// A point of a slot's floor rectangle: (u, v) in -1..1 across its width and depth.
engine::Vec2 SlotFloorPoint(app::Canvas& c, const game::MergeSlot* slot, float u, float v) {
  const auto* r = slot->gameObject()->GetComponent<engine::Renderer>();
  engine::Vec3 centre = slot->transform().position();
  engine::Vec2 p;
  EXPECT_TRUE(WorldToCanvas(c, {centre.x + u * r->size.x * 0.5f, centre.y, centre.z + v * r->size.z * 0.5f}, p));
  return p;
}

TEST(Screenshots, LobbySlotsTakeTheirMaterialAtTheirProjectedPlaces) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby));
  game::MergeGrid* grid = game::MergeGrid::Instante();
  ASSERT_NE(grid, nullptr);
  app::Canvas& c = run.Frame();
  ExpectNotBlank(c);
  std::vector<uint32_t> before = c.ReadPixels();
  auto at = [&](const std::vector<uint32_t>& px, engine::Vec2 p) {
    return Rgba::FromPacked(px[static_cast<size_t>(p.y) * c.Width() + static_cast<size_t>(p.x)]);
  };
  auto magenta = [](Rgba now, Rgba was) { return (now.r - now.g) - (was.r - was.g); };
  // Empty slots in turn take a loud colour: inside their projected floor rectangle it shows,
  // just outside it and on every other slot nothing changes.
  const int empty[] = {7, 12, 14};
  for (int k : empty) {
    SCOPED_TRACE("slot " + std::to_string(k));
    game::MergeSlot* slot = grid->_allGridSlots[static_cast<size_t>(k)];
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->entity, nullptr);
    auto* r = slot->gameObject()->GetComponent<engine::Renderer>();
    engine::Material saved = r->material();
    r->material().color = {1, 0, 1, 1};
    run.Frame();
    std::vector<uint32_t> after = c.ReadPixels();
    // The changed pixels fill the slot's projected floor rectangle.
    Box changed{c.Width(), c.Height(), -1, -1};
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) {
        size_t i = static_cast<size_t>(y) * c.Width() + x;
        if (after[i] == before[i]) continue;
        changed = {std::min(changed.x0, x), std::min(changed.y0, y), std::max(changed.x1, x + 1), std::max(changed.y1, y + 1)};
      }
    // (Drawn upright, as wide as the mean of its near and far edges.)
    engine::Vec2 nl = SlotFloorPoint(c, slot, -1, -1), nr = SlotFloorPoint(c, slot, 1, -1);
    engine::Vec2 fl = SlotFloorPoint(c, slot, -1, 1), fr = SlotFloorPoint(c, slot, 1, 1);
    EXPECT_NEAR(changed.x0, 0.5f * (nl.x + fl.x), 5);  // the art leaves a thin margin
    EXPECT_NEAR(changed.x1, 0.5f * (nr.x + fr.x), 5);
    EXPECT_NEAR(changed.y0, fl.y, 5);
    EXPECT_NEAR(changed.y1, nl.y, 5);
    for (auto [u, v] : {std::pair{0.0f, 0.0f}, {0.6f, 0.0f}, {-0.6f, 0.0f}, {0.0f, 0.6f}, {0.0f, -0.6f}}) {
      engine::Vec2 p = SlotFloorPoint(c, slot, u, v);
      EXPECT_GT(magenta(at(after, p), at(before, p)), 25) << "no slot colour at (" << u << ", " << v << ")";
    }
    for (auto [u, v] : {std::pair{1.25f, 0.0f}, {-1.25f, 0.0f}, {0.0f, 1.35f}, {0.0f, -1.35f}}) {
      engine::Vec2 p = SlotFloorPoint(c, slot, u, v);
      EXPECT_EQ(at(after, p), at(before, p)) << "slot colour outside the slot at (" << u << ", " << v << ")";
    }
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
      if (i == k || grid->EntityAt(i)) continue;
      engine::Vec2 p = SlotPoint(c, run.world(), i);
      EXPECT_EQ(at(after, p), at(before, p)) << "slot " << i << " changed with slot " << k;
    }
    // The dotted look (a yellow dotted rim) differs from the default one inside the slot.
    r->material().color = saved.color;
    engine::Vec2 p = SlotPoint(c, run.world(), k);
    Box edge = Around(p, 40, 24, 24);
    auto yellow = [](Rgba px) { return px.r > 220 && px.g > 200 && px.b < 190; };
    run.Frame();
    int plain = CountPixels(c, edge, yellow);
    r->material().mainTexture = content::assets::sprite::slot_dotted;
    run.Frame();
    EXPECT_GT(CountPixels(c, edge, yellow), plain + 20) << "no dotted rim round slot " << k;
    r->material() = saved;
  }
}

// Where a unit is drawn: its pixels end at its feet and stand round its position.
void ExpectDrawnAt(GameRun& run, game::Entity* e, bool enemy) {
  auto* model = e->gameObject()->GetComponentInChildren<engine::Renderer>();
  ASSERT_NE(model, nullptr);
  app::Canvas& c = run.Frame();
  engine::Vec2 feet;
  ASSERT_TRUE(WorldToCanvas(c, model->transform().position(), feet));
  Drawn d = WhereDrawn(run, model);
  std::string who = (enemy ? "enemy " : "player ") + game::UnitKey(e->entityType, e->entityLevel);
  ASSERT_GT(d.pixels, 200) << who << " is not drawn";
  // (The ground shadow reaches a little below the feet.)
  EXPECT_NEAR(d.box.y1, feet.y + 4, 8) << who << ": drawn feet at " << d.box.y1 << ", the world puts them at " << feet.y;
  EXPECT_NEAR(0.5f * (d.box.x0 + d.box.x1), feet.x, 14) << who << " is drawn off its place";
  EXPECT_GT(d.box.y1 - d.box.y0, 30) << who << " is not standing";
  int own = enemy ? d.red : d.blue, other = enemy ? d.blue : d.red;
  EXPECT_GT(own, 40) << who << " is not in its side's colours";
  EXPECT_GT(own, 4 * other) << who << " has the other side's colours";
}

TEST(Screenshots, LobbyUnitsStandWhereTheStateDumpPutsThem) {
  GameRun run;
  // The bought unit's arrival puff has cleared after a second.
  ASSERT_TRUE(run.Run(kToLobby + std::string("press BuyFighterButton\nframes 60\n")));
  engine::json::Value state = run.State();
  const engine::json::Value& board = state["board"];
  ASSERT_EQ(board.size(), 15u);
  game::MergeGrid* grid = game::MergeGrid::Instante();
  ASSERT_NE(grid, nullptr);
  int units = 0;
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    game::Entity* e = grid->EntityAt(i);
    ASSERT_EQ(board[static_cast<size_t>(i)].isNull(), e == nullptr);
    if (!e) continue;
    ++units;
    EXPECT_EQ(board[static_cast<size_t>(i)]["type"].AsString(), std::string(game::ToString(e->entityType)));
    // The unit stands on its slot.
    engine::Vec2 slot, feet;
    app::Canvas& c = run.Frame();
    ASSERT_TRUE(WorldToCanvas(c, grid->_allGridSlots[static_cast<size_t>(i)]->transform().position(), slot));
    ASSERT_TRUE(WorldToCanvas(c, e->transform().position(), feet));
    EXPECT_NEAR(feet.x, slot.x, 2);
    EXPECT_NEAR(feet.y, slot.y, 2);
    ExpectDrawnAt(run, e, false);
  }
  EXPECT_EQ(units, 3);
  // The enemy army stands in its formation, in the enemy's colours.
  game::GameController* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  ASSERT_EQ(state["enemyArmy"].size(), gc->enemyArmy.size());
  ASSERT_FALSE(gc->enemyArmy.empty());
  for (game::Entity* e : gc->enemyArmy) ExpectDrawnAt(run, e, true);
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
  ExpectNotBlank(run.Frame());
  ASSERT_FALSE(gc->playerArmy.empty());
  ASSERT_FALSE(gc->enemyArmy.empty());
  for (game::Entity* e : gc->playerArmy) ExpectDrawnAt(run, e, false);
  for (game::Entity* e : gc->enemyArmy) ExpectDrawnAt(run, e, true);
  run.Frame();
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

// A still view's floor is one whole-screen layer: a camera that holds still in one place
// after another (as the fight's view does) keeps the layers of the last two, not of each.
TEST(Screenshots, StillViewsKeepOnlyTheLastTwoFloorLayers) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby));
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  run.Frame();
  size_t before = run.Frame().CacheStats().textureBytes;  // the lobby's floor layer is made
  const size_t layer = static_cast<size_t>(kW) * kH * 4;
  for (int k = 1; k <= 5; ++k) {
    // Too small a move to change any sprite's drawn size, but a view of its own.
    cam->transform().localPosition.x += 0.002f;
    run.Frame();
    run.Frame();
  }
  size_t after = run.Frame().CacheStats().textureBytes;
  EXPECT_LE(after, before + layer + layer / 4) << "floor layers of views long left are kept";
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

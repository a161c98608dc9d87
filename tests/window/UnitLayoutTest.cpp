// How units sit on the screen: on the board each inside its own slot, clear of the row
// behind; pressing a unit's body drags it as pressing its slot does; in a fight, the health
// bars sit just over the units and hits show.
#include <cmath>

#include "WindowTestSupport.h"
#include "app/render/Assets.h"
#include "app/scene/DamageNumbers.h"
#include "app/scene/SceneRenderer.h"
#include "content/assets/AssetIndex.h"
#include "content/gameplay/Gameplay.h"
#include "content/visuals/Visuals.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/units/Entity.h"
#include "game/units/EntityHealthIndicator.h"

namespace mftest {
namespace {

engine::Renderer* UnitRenderer(game::Entity* e) { return e->gameObject()->GetComponentInChildren<engine::Renderer>(); }

// A slot's floor tile on the canvas (its projected corners' bounds).
Box SlotTile(app::Canvas& c, const game::MergeSlot* slot) {
  const auto* r = slot->gameObject()->GetComponent<engine::Renderer>();
  engine::Vec3 centre = slot->transform().position();
  Box b{c.Width(), c.Height(), -1, -1};
  for (float u : {-1.0f, 1.0f})
    for (float v : {-1.0f, 1.0f}) {
      engine::Vec2 p;
      EXPECT_TRUE(WorldToCanvas(c, {centre.x + u * r->size.x * 0.5f, centre.y, centre.z + v * r->size.z * 0.5f}, p));
      b = {std::min(b.x0, static_cast<int>(p.x)), std::min(b.y0, static_cast<int>(p.y)),
           std::max(b.x1, static_cast<int>(p.x) + 1), std::max(b.y1, static_cast<int>(p.y) + 1)};
    }
  return b;
}

TEST(UnitLayout, AFullBoardStandsInItsSlotsClearOfTheRowBehind) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby));
  game::MergeGrid* grid = game::MergeGrid::Instante();
  ASSERT_NE(grid, nullptr);
  grid->ClearGrid();
  for (int i = 0; i < game::MergeGrid::kSlotCount; ++i)
    grid->AddEntity(i % 2 ? game::EntityType::Archer : game::EntityType::Fighter, 1 + i % 3, false, i, false);
  ASSERT_TRUE(run.Run("frames 60\n"));
  app::Canvas& c = run.Frame();
  std::vector<Drawn> drawn;
  for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) drawn.push_back(WhereDrawn(run, UnitRenderer(grid->EntityAt(i))));
  for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    Box tile = SlotTile(c, grid->_allGridSlots[static_cast<size_t>(i)]);
    const Box& u = drawn[static_cast<size_t>(i)].box;
    ASSERT_GT(drawn[static_cast<size_t>(i)].pixels, 200);
    // Across, the figure stays over its own tile; its feet stand on it.
    EXPECT_GE(u.x0, tile.x0 - 4);
    EXPECT_LE(u.x1, tile.x1 + 4);
    EXPECT_GT(u.y1, tile.y0);
    EXPECT_LE(u.y1, tile.y1);
    // Rows run from the far one (slots 0..4) to the near one: a nearer unit's head stays
    // below the middle of the tile behind it, so it hides no part of the unit there.
    if (i >= 5) {
      Box behind = SlotTile(c, grid->_allGridSlots[static_cast<size_t>(i - 5)]);
      EXPECT_GE(u.y0, (behind.y0 + behind.y1) / 2) << "covers the row behind";
    }
  }
}

TEST(UnitLayout, PressingAUnitsBodyDragsIt) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby));
  game::MergeGrid* grid = game::MergeGrid::Instante();
  ASSERT_NE(grid, nullptr);
  game::Entity* fighter = grid->EntityAt(0);
  ASSERT_NE(fighter, nullptr);
  app::Canvas& c = run.Frame();
  Drawn d = WhereDrawn(run, UnitRenderer(fighter));
  Box tile = SlotTile(c, grid->_allGridSlots[0]);
  // The chest, above the slot's tile: only the body is under the finger.
  engine::Vec2 chest{static_cast<float>(d.box.x0 + d.box.x1) / 2, static_cast<float>(d.box.y0 + (d.box.y1 - d.box.y0) / 3)};
  ASSERT_LT(chest.y, tile.y0) << "the point is on the tile, not the body";
  engine::Vec2 target;
  ASSERT_TRUE(content::BoardSlotScreenPoint(run.world(), 7, target));
  auto line = [](const char* phase, engine::Vec2 p) {
    return std::string("touch ") + phase + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nframes 1\n";
  };
  engine::Vec2 screen{chest.x, static_cast<float>(kH) - chest.y};
  std::string script = line("began", screen);
  for (int k = 1; k <= 10; ++k) script += line("moved", screen + (target - screen) * (static_cast<float>(k) / 10));
  script += line("ended", target) + "frames 30\n";
  ASSERT_TRUE(run.Run(script));
  EXPECT_EQ(grid->EntityAt(0), nullptr);
  EXPECT_EQ(grid->EntityAt(7), fighter);
  // Where no unit stands, the same spot over an empty slot picks nothing.
  EXPECT_FALSE(grid->_allGridSlots[0]->gameObject()->GetComponent<content::SlotBody>()->body->enabled());
}

// Touch lines of a drag from one screen point to another, ten steps on the way.
std::string DragLines(engine::Vec2 from, engine::Vec2 to) {
  auto line = [](const char* phase, engine::Vec2 p) {
    return std::string("touch ") + phase + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nframes 1\n";
  };
  std::string script = line("began", from);
  for (int k = 1; k <= 10; ++k) script += line("moved", from + (to - from) * (static_cast<float>(k) / 10));
  return script + line("ended", to) + "frames 30\n";
}

// The slot whose collider a press at the canvas point reaches by a ray alone.
int SlotUnderRay(engine::Vec2 canvasPoint) {
  engine::RaycastHit hit;
  engine::Ray ray = engine::Camera::main()->ScreenPointToRay({canvasPoint.x, static_cast<float>(kH) - canvasPoint.y});
  if (!engine::Physics::Raycast(ray, hit, INFINITY, game::MergeGrid::Instante()->_mergeSlotLayerMask) || !hit.collider) return -1;
  auto* slot = hit.collider->gameObject()->GetComponent<game::MergeSlot>();
  return slot ? slot->slotIndex : -1;
}

TEST(UnitLayout, PressingTheTopOfAFigureOverTheRowBehindDragsThatUnit) {
  GameRun run;
  // A unit in the nearest row, the slot behind it empty; then one behind it too.
  ASSERT_TRUE(run.Run(kToLobby + std::string("drag 0 12\nframes 30\n")));
  game::MergeGrid* grid = game::MergeGrid::Instante();
  game::Entity* front = grid->EntityAt(12);
  ASSERT_NE(front, nullptr);
  Drawn d = WhereDrawn(run, UnitRenderer(front));
  // The top of its head: over the empty slot behind, where a ray reaches that slot's tile.
  engine::Vec2 head{static_cast<float>(d.box.x0 + d.box.x1) / 2, d.box.y0 + 0.1f * static_cast<float>(d.box.y1 - d.box.y0)};
  ASSERT_EQ(SlotUnderRay(head), 7) << "the head lies over the slot behind";
  engine::Vec2 target;
  ASSERT_TRUE(content::BoardSlotScreenPoint(run.world(), 3, target));
  engine::Vec2 screen{head.x, static_cast<float>(kH) - head.y};
  ASSERT_TRUE(run.Run(DragLines(screen, target)));
  EXPECT_EQ(grid->EntityAt(12), nullptr);
  EXPECT_EQ(grid->EntityAt(3), front) << "the press on the head picked the unit";

  // With a unit behind it, the head still picks the unit in front, and the feet of the one
  // behind pick that one.
  ASSERT_TRUE(run.Run("drag 3 12\nframes 30\ndrag 1 7\nframes 30\n"));
  game::Entity* behind = grid->EntityAt(7);
  ASSERT_NE(behind, nullptr);
  ASSERT_TRUE(run.Run(DragLines(screen, target)));
  EXPECT_EQ(grid->EntityAt(3), front);
  EXPECT_EQ(grid->EntityAt(7), behind);
  Drawn back = WhereDrawn(run, UnitRenderer(behind));
  engine::Vec2 feet{static_cast<float>(back.box.x0 + back.box.x1) / 2, static_cast<float>(back.box.y1 - 4)};
  engine::Vec2 free;
  ASSERT_TRUE(content::BoardSlotScreenPoint(run.world(), 4, free));
  ASSERT_TRUE(run.Run(DragLines({feet.x, static_cast<float>(kH) - feet.y}, free)));
  EXPECT_EQ(grid->EntityAt(4), behind);
  EXPECT_EQ(grid->EntityAt(3), front);
}

TEST(UnitLayout, InAFightBarsSitOverTheUnitsAndHitsShow) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby + std::string(kToFight) + "frames 150\n"));
  game::GameController* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  ASSERT_EQ(gc->gameState, game::GameState::Fight);
  app::Canvas& c = run.Frame();
  int bars = 0, hits = 0;
  for (auto* bar : run.world().FindObjectsOfType<game::EntityHealthIndicator>()) {
    if (!bar->target() || !bar->indicator || !bar->indicator->activeInHierarchy()) continue;
    game::Entity* unit = bar->target();
    SCOPED_TRACE(unit->gameObject()->name);
    // The standing figure as the renderer drew it this frame, found by its feet.
    engine::Vec2 feet;
    ASSERT_TRUE(WorldToCanvas(c, unit->transform().position(), feet));
    const app::SceneRenderer::DrawnUnit* drawn = nullptr;
    for (const auto& u : run.renderer().drawnUnits())
      if (std::hypot(u.feet.x - feet.x, u.feet.y - feet.y) < 2) drawn = &u;
    ASSERT_NE(drawn, nullptr);
    engine::Rect r = bar->tr->GetScreenRect();
    engine::Vec2 centre = ToCanvas(c, {r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    // Just over the head: not inside the figure, not floating far above it.
    EXPECT_LE(centre.y, drawn->box.y + drawn->box.h * 0.1f);
    EXPECT_GE(centre.y, drawn->box.y - drawn->box.h * 0.5f);
    EXPECT_NEAR(centre.x, feet.x, drawn->box.w * 0.5f);
    ++bars;
  }
  for (auto* v : run.world().FindObjectsOfType<content::UnitVisual>()) {
    if (v->entity && v->entity->currentHealth < v->entity->health) ++hits;
  }
  EXPECT_GT(bars, 0) << "no hurt unit shows a bar";
  EXPECT_GT(hits, 0);
}

TEST(UnitLayout, AHitFlashesTheUnitAndRaisesItsDamage) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby + std::string(kToFight) + "frames 10\n"));
  game::GameController* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  ASSERT_FALSE(gc->enemyArmy.empty());
  game::Entity* enemy = gc->enemyArmy.front();
  auto* visual = enemy->gameObject()->GetComponentInChildren<content::UnitVisual>();
  ASSERT_NE(visual, nullptr);
  EXPECT_EQ(visual->side, content::art::UnitSide::Enemy);
  std::vector<uint32_t> before = run.Frame().ReadPixels();
  enemy->currentHealth -= 3;
  ASSERT_TRUE(run.Run("frames 1\n"));
  EXPECT_GT(visual->flash, 0.5f);
  ASSERT_FALSE(visual->popups.empty());
  EXPECT_EQ(visual->popups.back().amount, 3);
  std::vector<uint32_t> after = run.Frame().ReadPixels();
  Drawn d = WhereDrawn(run, UnitRenderer(enemy));
  // The figure is lighter than a moment before (the flash).
  auto light = [&](const std::vector<uint32_t>& px) {
    long sum = 0;
    for (int y = std::max(0, d.box.y0); y < d.box.y1; ++y)
      for (int x = std::max(0, d.box.x0); x < d.box.x1; ++x) {
        Rgba p = Rgba::FromPacked(px[static_cast<size_t>(y) * kW + x]);
        sum += p.r + p.g + p.b;
      }
    return sum;
  };
  EXPECT_GT(light(after), light(before));
  // The number goes once it has risen (later hits may bring new ones).
  ASSERT_TRUE(run.Run("frames 60\n"));
  for (const auto& p : visual->popups) EXPECT_LT(p.age, content::UnitVisual::kPopupSeconds);
}

bool Overlaps(const app::RectF& a, const app::RectF& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

TEST(DamageNumbers, AUnitsNumbersStackUpwardClearOfEachOtherAndOfItsFace) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby + std::string(kToFight) + "frames 10\n"));
  game::GameController* gc = game::GameController::Instante();
  ASSERT_GE(gc->enemyArmy.size(), 2u);
  // Three quick hits on one enemy and two on its neighbour: five numbers at once.
  for (int hit = 0; hit < 3; ++hit) {
    gc->enemyArmy[0]->currentHealth -= 5;
    if (hit < 2) gc->enemyArmy[1]->currentHealth -= 3;
    ASSERT_TRUE(run.Run("frames 2\n"));
  }
  run.Frame();
  const auto& numbers = run.renderer().drawnNumbers();
  const auto& units = run.renderer().drawnUnits();
  ASSERT_GE(numbers.size(), 5u);
  for (size_t i = 0; i < numbers.size(); ++i) {
    const auto& n = numbers[i];
    SCOPED_TRACE(n.text);
    EXPECT_GE(n.style.size, 16.0f) << "readable at 540x960";
    EXPECT_GE(n.style.outline, 1.0f);
    ASSERT_GE(n.unit, 0);
    ASSERT_LT(static_cast<size_t>(n.unit), units.size());
    EXPECT_LE(n.box.Bottom(), units[static_cast<size_t>(n.unit)].box.y) << "drawn over the unit's face";
    for (size_t j = i + 1; j < numbers.size(); ++j) {
      EXPECT_FALSE(Overlaps(n.box, numbers[j].box)) << n.text << " overlaps " << numbers[j].text;
      // One unit's numbers: the newer lower.
      if (numbers[j].unit == n.unit && numbers[j].age > n.age) {
        EXPECT_LT(numbers[j].box.y, n.box.y);
      }
    }
  }
}

TEST(DamageNumbers, ManyNumbersOnNeighboursNeverOverlap) {
  std::unique_ptr<app::Canvas> canvas = app::Canvas::CreateOffscreen(kW, kH);
  ASSERT_NE(canvas, nullptr);
  std::vector<app::scene::DamageNumber> numbers;
  // A melee knot: six units a few pixels apart, four fresh hits each.
  for (int u = 0; u < 6; ++u)
    for (int h = 0; h < 4; ++h) {
      app::scene::DamageNumber n;
      n.text = "-" + std::to_string(3 + h);
      n.unit = u;
      n.x = 200.0f + 9.0f * static_cast<float>(u);
      n.headTop = 500.0f + 5.0f * static_cast<float>(u % 2);
      n.bottom = n.headTop + 20;  // a rise that has not started lies on the face: lifted
      n.age = 0.05f * static_cast<float>(h);
      n.style.size = app::scene::DamageNumberSize(0.1f, kH);
      n.style.outline = 2;
      numbers.push_back(n);
    }
  app::scene::PlaceDamageNumbers(*canvas, numbers);
  EXPECT_EQ(app::scene::DamageNumberSize(0.1f, kH), 16.0f) << "never smaller than 16 px at 540x960";
  EXPECT_EQ(app::scene::DamageNumberSize(0.1f, 768), 16.0f) << "nor in a laptop's window";
  EXPECT_EQ(app::scene::DamageNumberSize(0.1f, 1920), 32.0f);
  for (size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_LE(numbers[i].box.Bottom(), numbers[i].headTop);
    for (size_t j = i + 1; j < numbers.size(); ++j) EXPECT_FALSE(Overlaps(numbers[i].box, numbers[j].box)) << i << " " << j;
  }
}

// Every picture the scenes name is in the baked index. Names are constants of the index, so
// a misspelt one does not build; this catches ids made at run time (tables by kind and
// level) that run past the index, and shapes drawn from a picture that have none.
TEST(SceneSprites, EveryPictureTheScenesNameIsBaked) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby));
  int named = 0;
  auto expectBaked = [&](engine::SpriteId id, const engine::Component* where) {
    if (!id) return;
    ++named;
    EXPECT_NE(content::assets::Sprite(id), nullptr) << where->gameObject()->name << ": sprite " << id.index;
  };
  for (const engine::Image* img : run.world().FindObjectsOfType<engine::Image>(true)) {
    expectBaked(img->sprite, img);
    const auto* shape = dynamic_cast<const content::ShapeImage*>(img);
    if (shape && (shape->shape == content::UiShape::Sparkles || shape->shape == content::UiShape::WheelLabels)) {
      EXPECT_TRUE(img->sprite) << img->gameObject()->name << " is drawn from a picture it does not have";
    }
  }
  for (const engine::Renderer* r : run.world().FindObjectsOfType<engine::Renderer>(true)) {
    if (r->sharedMaterial) expectBaked(r->sharedMaterial->mainTexture, r);
    if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(r)) {
      EXPECT_TRUE(sprite->sprite) << r->gameObject()->name;
      expectBaked(sprite->sprite, r);
    }
  }
  for (const game::MergeSlot* slot : run.world().FindObjectsOfType<game::MergeSlot>(true)) {
    expectBaked(slot->_defaultSlot, slot);
    expectBaked(slot->_dottedSlot, slot);
  }
  EXPECT_GT(named, 50);
}

// Each card of the collection shows its own level's look: ten different pictures per kind.
TEST(SceneSprites, EachCardShowsItsLevelsLook) {
  GameRun run;
  ASSERT_TRUE(run.Run(kToLobby));
  for (const char* kind : {"Fighter", "Archer"}) {
    std::vector<std::vector<uint32_t>> looks;
    for (int level = 1; level <= 10; ++level) {
      std::string name = std::string("Card_") + kind + "LVL" + std::to_string(level);
      engine::GameObject* card = run.world().FindIncludingInactive(name);
      ASSERT_NE(card, nullptr) << name;
      const auto* img = card->GetComponent<engine::Image>();
      ASSERT_NE(img, nullptr);
      const content::art::Image* pixels = app::Assets::Get().Sprite(content::assets::SpriteName(img->sprite));
      ASSERT_NE(pixels, nullptr) << name << ": sprite " << img->sprite.index;
      for (const auto& seen : looks) EXPECT_NE(seen, pixels->rgba) << name << " looks like a lower level's card";
      looks.push_back(pixels->rgba);
    }
  }
}

}  // namespace
}  // namespace mftest

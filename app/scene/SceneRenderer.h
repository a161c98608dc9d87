#pragma once
// Draws a world's current frame with app::Canvas: the engine camera's view of the scene
// (rooms, merge-board slots, units, effects and any other renderer), back to front, then
// every UI widget in the engine's draw order. It reads the engine's generic objects
// (MeshRenderer, SpriteRenderer, Material, ParticleEffect, Image, Text, Toggle, Button,
// VideoPlayer) and the content's typed visuals (UnitVisual, RoomVisual, ShapeImage), each
// told apart by its type, so the same frame comes out of a window, an offscreen screenshot
// or a benchmark.
//
// The canvas stands for the engine's Screen: screen points (bottom-left origin, Screen
// size) are scaled onto the canvas, so a canvas of the Screen's size draws pixel for pixel
// and a smaller one of the same shape draws the same picture scaled down.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render/Canvas.h"
#include "app/scene/DamageNumbers.h"
#include "content/visuals/UnitLook.h"
#include "engine/core/World.h"
#include "engine/render/SpriteId.h"

namespace engine {
class Camera;
}

namespace app::scene {
class UnitFrames;
}

namespace app {

class SceneRenderer {
 public:
  // What the last Draw put on the canvas, in canvas pixels (tests and tools read it).
  struct DrawnUnit {
    Vec2 feet;  // where the unit stands
    RectF box;  // the figure's bounds
    content::art::UnitKind kind = content::art::UnitKind::Fighter;
    content::art::UnitSide side = content::art::UnitSide::Player;
    int level = 1;
    content::art::UnitPose pose = content::art::UnitPose::Idle;
    int framePx = 0;  // the art's frame box height
  };
  struct DrawnSprite {  // a SpriteRenderer's picture on the floor (the board's slots)
    Vec2 centre;
    engine::SpriteId sprite;
  };
  struct Stats {
    int renderers = 0;  // world renderers drawn
    int units = 0;
    int effects = 0;
    int widgets = 0;  // UI graphics drawn
  };

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws the frame; the canvas is cleared first.
  void Draw(engine::World& world, Canvas& canvas);

  // Uses up to `budgetMs` of wall time painting, ahead of need, the unit art the units
  // of the last frame may soon need (every frame of their walk, attack, idle and death). A
  // window calls it with its spare frame time so fights start smoothly. Returns true when
  // everything is ready. What a frame shows never depends on it.
  bool Prewarm(double budgetMs);

  // Destroys the textures the renderer made on the canvas's SDL renderer. Call it before
  // that renderer goes away while this object lives on (destroying this object first does
  // the same).
  void ReleaseTextures();

  // Forgets the views seen so far: the next frame draws as the first one would.
  void ForgetViews() {
    _lastRoomKey.clear();
    _roomKeyFrames = 0;
  }

  const std::vector<DrawnUnit>& drawnUnits() const { return _units; }
  // The damage numbers the last Draw put on the canvas; `unit` indexes drawnUnits().
  const std::vector<scene::DamageNumber>& drawnNumbers() const { return _numbers; }
  const std::vector<DrawnSprite>& drawnSprites() const { return _sprites; }
  const Stats& stats() const { return _stats; }
  // Unit frames painted since this renderer was made (the costly part of new art).
  size_t paintedUnitFrames() const;

 private:
  void DrawWorld(engine::World& world, Canvas& canvas, const engine::Camera& camera);
  void DrawUi(engine::World& world, Canvas& canvas);
  void KeepFloorLayer(Canvas& canvas, const std::string& key);

  std::unique_ptr<scene::UnitFrames> _frames;
  int _viewUnitPx = 0;  // a unit's frame size at the near edge of the room in the last frame
  std::vector<DrawnUnit> _units;
  std::vector<scene::DamageNumber> _numbers;
  std::vector<DrawnSprite> _sprites;
  Stats _stats;
  std::string _lastRoomKey;  // the room view drawn last frame
  int _roomKeyFrames = 0;    // frames in a row with that view (cached once it holds still)
  static constexpr size_t kFloorLayersKept = 2;
  std::vector<std::string> _floorLayers;  // the still views' floor layers kept, oldest first
};

}  // namespace app

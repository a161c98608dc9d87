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
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "app/render/Canvas.h"
#include "app/scene/DamageNumbers.h"
#include "content/visuals/UnitLook.h"
#include "engine/core/World.h"
#include "engine/render/SpriteId.h"

namespace engine {
class Camera;
class ParticleEffect;
class Renderer;
struct UIDrawable;
}  // namespace engine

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

  // Retained: the canvas keeps its picture from one Draw to the next (a window's target), so
  // a frame paints again only where something changed, and nothing when nothing did. Off
  // by default: every frame is painted whole.
  void SetRetained(bool retained) {
    _retained = retained;
    _retainedValid = false;
  }
  void SetRetainedIfChanged(bool retained) {
    if (retained != _retained) SetRetained(retained);
  }
  // Something else painted on the canvas since the last Draw: the next one paints it whole.
  void ForgetFrame() { _retainedValid = false; }
  // Whether the last Draw changed the canvas (false: it already showed that frame).
  bool frameChanged() const { return _frameChanged; }
  // The canvas areas the last Draw painted, when it painted only those (retained, with a
  // few areas changed); null when it painted the canvas whole or nothing.
  const std::vector<RectF>* paintedAreas() const { return _paintedPart ? &_paintedAreas : nullptr; }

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

  // A piece of a frame as drawn: a world renderer, an effect or a UI graphic.
  struct UnderItem {
    const void* who;  // a renderer or an effect
    uint64_t stamp;   // what its drawer reads
    RectF bounds;     // where it may paint, when `bounded`
    bool bounded;
  };
  // One world pass's shared state, and how one renderer type is drawn (see the .cpp).
  struct Pass;
  struct Drawer;

 private:
  // The drawer of each renderer type drawn, by its exact type.
  static const std::unordered_map<std::type_index, Drawer>& Drawers();

  void DrawWorld(engine::World& world, Canvas& canvas, const engine::Camera& camera);
  // The drawers.
  void DrawRoom(Pass& pass, const engine::Renderer& r);
  void DrawUnit(Pass& pass, const engine::Renderer& r);
  void DrawSprite(Pass& pass, const engine::Renderer& r);
  void DrawMesh(Pass& pass, const engine::Renderer& r);
  // What they share.
  void DrawFlat(Pass& pass, const engine::Renderer& r, bool isSprite);
  void DrawShape(Pass& pass, const engine::Renderer& r, bool ball);
  void DrawParticleEffect(Pass& pass, const engine::ParticleEffect& e);
  // The UI pass, in the engine's draw order: items [begin, end) of it.
  struct UiPass;
  UiPass BeginUi(engine::World& world, Canvas& canvas);
  void DrawUi(Canvas& canvas, const std::vector<engine::UIDrawable>& items, size_t begin, size_t end, UiPass& ui);
  // While the game is paused under a full-screen shade: the key of what lies under it (the
  // world's view and the UI items before `under`, the shade included), a key that changes
  // with anything drawn there; "" when there is no such shade, or when something under it
  // moves with real time.
  std::string PausedUnderKey(engine::World& world, Canvas& canvas, const engine::Camera* camera,
                             const std::vector<engine::UIDrawable>& items, const UiPass& ui, size_t& under);
  void KeepFloorLayer(Canvas& canvas, const std::string& key);

  std::unique_ptr<scene::UnitFrames> _frames;
  int _viewUnitPx = 0;  // a unit's frame size at the near edge of the room in the last frame
  std::vector<DrawnUnit> _units;
  std::vector<scene::DamageNumber> _numbers;
  std::vector<DrawnSprite> _sprites;
  std::vector<engine::ParticleEffect*> _effects;  // this frame's, in the world's order
  Stats _stats;
  std::string _lastRoomKey;  // the room view drawn last frame
  int _roomKeyFrames = 0;    // frames in a row with that view (cached once it holds still)
  size_t _roomsInPass = 0;   // rooms in this frame's pass
  // What lies under a paused game's shade, kept as a layer: its key, and what its frame drew.
  // A UI item's stamp and bounds; false when it moves with real time.
  static bool StampUiItem(const engine::UIDrawable& d, const UiPass& ui, UnderItem& out);
  // Each world renderer's and effect's stamp and bounds, in draw-list order.
  void StampWorld(engine::World& world, Canvas& canvas, const engine::Camera& camera, std::vector<UnderItem>& out);
  std::string _underKey;               // the view's and the UI's stamp ("": no layer)
  std::vector<UnderItem> _underWorld;  // the world as the layer shows it
  static constexpr int kUnderHeldFrames = 2;
  std::string _underCandidate;  // the key of the last paused frame with no layer yet
  int _underHeld = 0;           // frames in a row after the first with that key
  // What the picture kept (in the layer, or on a retained canvas) drew.
  std::vector<DrawnUnit> _keptUnits;
  std::vector<DrawnSprite> _keptSprites;
  std::vector<scene::DamageNumber> _keptNumbers;
  Stats _keptStats;
  bool _retained = false;
  bool _retainedValid = false;  // the canvas shows the frame _retainedItems describe
  uint64_t _retainedHead = 0;   // the canvas, the view and the screen of that frame
  std::vector<UnderItem> _retainedItems;
  bool _frameChanged = true;
  bool _paintedPart = false;
  std::vector<RectF> _paintedAreas;
  static constexpr size_t kFloorLayersKept = 2;
  std::vector<std::string> _floorLayers;  // the still views' floor layers kept, oldest first
};

}  // namespace app

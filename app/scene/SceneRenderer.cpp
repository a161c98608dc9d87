// The world pass: the rooms behind everything, the flat things lying on the floor (sprites
// such as the board slots, quads), then everything standing (units, effects, boxes,
// spheres) from the far end of the view to the near end. Each renderer type has one drawer,
// registered in Drawers() and found by the renderer's exact type: a room's or a unit's
// visual, a SpriteRenderer, a MeshRenderer (its shape says where it lies and how it looks).
#include "app/scene/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "app/render/RoomDrawing.h"
#include "app/render/UnitDrawing.h"
#include "app/scene/EffectDrawing.h"
#include "app/scene/DamageNumbers.h"
#include "app/scene/SceneView.h"
#include "app/scene/UnitFrames.h"
#include "content/visuals/Palette.h"
#include "content/visuals/WheelSectors.h"
#include "content/assets/AssetIndex.h"
#include "content/assets/SpriteId.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UI.h"
#include "content/visuals/Visuals.h"

namespace app {

namespace ca = content::art;
using namespace content::art::palette;
using engine::Vec3;
using scene::Finite;
using scene::ToRgba;
using scene::View;

namespace {

// Unit frames come in sizes on a 6% ladder so units moving in depth reuse cached frames.
float LadderSize(float px) {
  constexpr float kStep = 1.06f;
  if (!(px > 8)) return 8;
  float k = std::round(std::log(px) / std::log(kStep));
  return std::clamp(2.0f * std::round(std::pow(kStep, k) * 0.5f), 8.0f, 2048.0f);
}

// The unit height (world units) the unit art of a view is sized for.
constexpr float kViewUnitHeight = 1.55f;

// World units of floor drawn on the camera's side of a room.
constexpr float kFloorApron = 8.0f;

// A box standing on its position (its base at the origin, as the scenes place them), turned
// by its transform: the faces that look at the camera, shaded by a light from above left,
// over an ink silhouette.
void DrawCuboid(Canvas& canvas, const View& view, const engine::Renderer& r, Rgba color) {
  const engine::Transform& tr = r.transform();
  Vec3 scale = tr.lossyScale();
  Vec3 half{std::fabs(r.size.x * scale.x) * 0.5f, std::fabs(r.size.y * scale.y), std::fabs(r.size.z * scale.z) * 0.5f};
  Vec3 o = tr.position();
  Vec3 ax = tr.right() * half.x, ay = tr.up() * half.y, az = tr.forward() * half.z;
  Vec3 corner[8];
  Vec2 p[8];
  for (int i = 0; i < 8; ++i) {
    corner[i] = o + ((i & 1) ? ax : ax * -1.0f) + ((i & 2) ? ay : Vec3{0, 0, 0}) + ((i & 4) ? az : az * -1.0f);
    if (!view.Project(corner[i], p[i])) return;
  }
  // The ink silhouette: the corners' convex hull, pushed out from its centre.
  std::vector<Vec2> pts(p, p + 8);
  std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](Vec2 o2, Vec2 a, Vec2 b) { return (a.x - o2.x) * (b.y - o2.y) - (a.y - o2.y) * (b.x - o2.x); };
  std::vector<Vec2> hull;
  for (int pass = 0; pass < 2; ++pass) {
    size_t base = hull.size();
    for (size_t i = 0; i < pts.size(); ++i) {
      Vec2 q = pass == 0 ? pts[i] : pts[pts.size() - 1 - i];
      while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), q) <= 0) hull.pop_back();
      hull.push_back(q);
    }
    hull.pop_back();
  }
  if (hull.size() < 3) return;
  Vec2 mid{0, 0};
  for (Vec2 q : hull) mid = {mid.x + q.x / hull.size(), mid.y + q.y / hull.size()};
  float ink = std::max(1.0f, view.PixelsPerUnit(o) * 0.04f);
  std::vector<Vec2> outline;
  for (Vec2 q : hull) {
    Vec2 d{q.x - mid.x, q.y - mid.y};
    float m = std::max(1e-3f, std::hypot(d.x, d.y));
    outline.push_back({q.x + d.x / m * ink, q.y + d.y / m * ink});
  }
  canvas.FillPolygon(outline, kInk);
  // Faces: corner indices counter-clockwise seen from outside, with their outward normal.
  struct Face {
    int a, b, c, d;
    Vec3 normal;
  };
  const Face faces[6] = {
      {0, 1, 3, 2, tr.forward() * -1.0f}, {4, 6, 7, 5, tr.forward()}, {0, 2, 6, 4, tr.right() * -1.0f},
      {1, 5, 7, 3, tr.right()},           {2, 3, 7, 6, tr.up()},      {0, 4, 5, 1, tr.up() * -1.0f},
  };
  Vec3 eye = view.camera->transform().position();
  const Vec3 light = Vec3{-0.4f, 0.85f, -0.35f}.Normalized();
  for (const Face& f : faces) {
    Vec3 centre = (corner[f.a] + corner[f.b] + corner[f.c] + corner[f.d]) * 0.25f;
    if (engine::Dot(f.normal, eye - centre) <= 0) continue;  // facing away
    float lit = std::clamp(0.62f + 0.38f * engine::Dot(f.normal, light), 0.35f, 1.0f);
    Rgba shade{static_cast<uint8_t>(color.r * lit), static_cast<uint8_t>(color.g * lit), static_cast<uint8_t>(color.b * lit),
               color.a};
    Vec2 quad[4] = {p[f.a], p[f.b], p[f.c], p[f.d]};
    canvas.FillPolygon(quad, shade);
  }
}

// The world's main camera: the first active one tagged "MainCamera", else the first active.
const engine::Camera* MainCamera(engine::World& world) {
  const engine::Camera* first = nullptr;
  for (const engine::Camera* c : world.GetSystem<engine::RenderSystem>().cameras()) {
    if (!c || !c->isActiveAndEnabled()) continue;
    if (c->gameObject()->tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace

SceneRenderer::SceneRenderer() : _frames(std::make_unique<scene::UnitFrames>()) {}
SceneRenderer::~SceneRenderer() = default;

namespace {

// Keeping the picture under a paused game's shade as a layer (the benchmark of the skill
// offer's frame checks that it is the frame painted whole).
constexpr bool kKeepUnderShade = true;

constexpr size_t kMaxAreas = 6;  // clipped passes a frame at most

// The canvas areas where `before` and `now` differ (what changed, where it was and where
// it is), in whole pixels inside a w x h canvas, overlapping ones merged; false when a
// change may have painted anywhere.
bool ChangedAreas(const std::vector<SceneRenderer::UnderItem>& before, const std::vector<SceneRenderer::UnderItem>& now, int w,
                  int h, std::vector<RectF>& areas) {
  areas.clear();
  bool whole = false;
  auto add = [&](const SceneRenderer::UnderItem& it) {
    if (!it.bounded) whole = true;
    float x0 = std::max(0.0f, std::floor(it.bounds.x)), y0 = std::max(0.0f, std::floor(it.bounds.y));
    float x1 = std::min(static_cast<float>(w), std::ceil(it.bounds.Right()));
    float y1 = std::min(static_cast<float>(h), std::ceil(it.bounds.Bottom()));
    if (x1 > x0 && y1 > y0) areas.push_back({x0, y0, x1 - x0, y1 - y0});
  };
  std::unordered_map<const void*, const SceneRenderer::UnderItem*> seen;
  seen.reserve(before.size());
  for (const auto& it : before) seen[it.who] = &it;
  for (const auto& it : now) {
    auto found = seen.find(it.who);
    if (found == seen.end()) {
      add(it);
      continue;
    }
    if (found->second->stamp != it.stamp) {
      add(*found->second);
      add(it);
    }
    seen.erase(found);
  }
  for (const auto& gone : seen) add(*gone.second);
  if (whole) return false;
  // Areas that touch become their common box, until none touch.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < areas.size() && !merged; ++i)
      for (size_t j = i + 1; j < areas.size(); ++j) {
        const RectF &a = areas[i], &b = areas[j];
        if (a.x > b.Right() || b.x > a.Right() || a.y > b.Bottom() || b.y > a.Bottom()) continue;
        float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        areas[i] = {x0, y0, std::max(a.Right(), b.Right()) - x0, std::max(a.Bottom(), b.Bottom()) - y0};
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
  }
  // Each area costs a pass: past a few, the two whose common box adds the fewest pixels
  // become that box (a still lobby's small motions, far apart, stay apart).
  auto unite = [](const RectF& a, const RectF& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return RectF{x0, y0, std::max(a.Right(), b.Right()) - x0, std::max(a.Bottom(), b.Bottom()) - y0};
  };
  while (areas.size() > kMaxAreas) {
    size_t bi = 0, bj = 1;
    float best = 1e30f;
    for (size_t i = 0; i < areas.size(); ++i)
      for (size_t j = i + 1; j < areas.size(); ++j) {
        RectF u = unite(areas[i], areas[j]);
        float added = u.w * u.h - areas[i].w * areas[i].h - areas[j].w * areas[j].h;
        if (added < best) best = added, bi = i, bj = j;
      }
    areas[bi] = unite(areas[bi], areas[bj]);
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  return true;
}

}  // namespace

void SceneRenderer::Draw(engine::World& world, Canvas& canvas) {
  _units.clear();
  _sprites.clear();
  _numbers.clear();
  _stats = {};
  _frameChanged = true;
  _paintedPart = false;
  const engine::Camera* camera = MainCamera(world);
  std::vector<engine::UIDrawable> items = engine::UI::CollectDrawables(world);
  UiPass ui = BeginUi(world, canvas);
  // The effects, looked up once a frame (a walk over every object): the stamps and every
  // pass of the frame read the same list.
  _effects.clear();
  if (camera) _effects = world.FindObjectsOfType<engine::ParticleEffect>();
  // Everything up to the UI item `end`: the world's view, then the UI under it. Each pass
  // starts afresh: what it draws is what the frame shows (a second pass in one frame, a
  // layer painted again whole after its cut repaints, must not add a second set of units
  // and numbers, which would stack those numbers over each other's places).
  auto drawUnder = [&](Canvas& c, size_t end) {
    _units.clear();
    _sprites.clear();
    _numbers.clear();
    _stats = {};
    if (camera) DrawWorld(world, c, *camera);
    else c.Fill(Hex(0x1A1C2C));
    DrawUi(c, items, 0, end, ui);
  };
  auto keep = [&] {
    _keptUnits = _units;
    _keptSprites = _sprites;
    _keptNumbers = _numbers;
    _keptStats = _stats;
  };
  auto restore = [&] {
    _units = _keptUnits;
    _sprites = _keptSprites;
    _numbers = _keptNumbers;
    _stats = _keptStats;
  };
  const int w = canvas.Width(), h = canvas.Height();
  size_t under = 0;
  std::string key = kKeepUnderShade ? PausedUnderKey(world, canvas, camera, items, ui, under) : std::string();
  // A layer costs more than the frame it is painted in (a screen cleared, painted and copied)
  // and pays from the next frame on: one is made only once what lies under the shade has
  // held still for kUnderHeldFrames frames. An offer taken at once, or a shade still fading
  // in, is drawn as any frame.
  if (!key.empty() && key != _underKey) {
    _underHeld = key == _underCandidate ? _underHeld + 1 : 0;
    _underCandidate = key;
    if (_underHeld < kUnderHeldFrames) key.clear();
  }
  static const std::string kUnder = "paused-under";
  if (key.empty() && !_underKey.empty()) canvas.ForgetLayer(kUnder, w, h);
  if (key.empty()) _underKey.clear();

  // What the frame shows, each piece with where it may paint (to draw only what changed).
  std::vector<UnderItem> now;
  if (camera && (!key.empty() || _retained)) StampWorld(world, canvas, *camera, now);

  if (key.empty()) {
    if (!_retained) {
      canvas.BeginFrame();
      drawUnder(canvas, items.size());
      return;
    }
    // The canvas keeps its picture: paint again only where something changed.
    scene::Stamp head;
    head.Add(&canvas);
    head.Add(w);
    head.Add(h);
    head.Add(ui.map);
    head.Add(camera);
    if (camera) {
      head.Add(camera->transform().position());
      head.Add(camera->transform().rotation());
      head.Add(camera->fieldOfView);
      head.Add(camera->backgroundColor);
    }
    for (size_t i = 0; i < items.size(); ++i) {
      UnderItem item{};
      StampUiItem(items[i], ui, item);
      scene::Stamp st;
      st.Add(item.stamp);
      st.Add(i);  // the draw order
      item.stamp = st.h;
      now.push_back(item);
    }
    std::vector<RectF> areas;
    const bool whole = !_retainedValid || head.h != _retainedHead || !ChangedAreas(_retainedItems, now, w, h, areas);
    _retainedHead = head.h;
    _retainedItems = std::move(now);
    _retainedValid = true;
    if (!whole && areas.empty()) {
      _frameChanged = false;  // nothing to paint: the canvas shows this frame already
      restore();
      return;
    }
    canvas.BeginFrame();
    bool exact = !whole;
    canvas.TakeClipInexact();
    for (size_t i = 0; exact && i < areas.size(); ++i) {
      canvas.PushClip(areas[i]);
      drawUnder(canvas, items.size());
      canvas.PopClip();
      exact = !canvas.TakeClipInexact();
    }
    if (!exact) {
      // Painted whole (or again whole: a cut copy would not be the whole one's pixels).
      drawUnder(canvas, items.size());
    } else {
      _paintedPart = true;
      _paintedAreas = std::move(areas);
    }
    keep();
    return;
  }

  // While the game is paused under a full-screen shade (a skill offer, the settings), what
  // lies under the shade is kept in a layer: drawn once, then again only where something
  // under it changed (scenery that moves on while the game is paused).
  _retainedValid = false;
  canvas.BeginFrame();
  std::vector<RectF> areas;
  const bool whole = key != _underKey || !ChangedAreas(_underWorld, now, w, h, areas);
  bool painted = false;
  if (whole) {
    canvas.ForgetLayer(kUnder, w, h);
  } else {
    canvas.TakeClipInexact();
    for (const RectF& area : areas) {
      painted = canvas.RepaintLayer(kUnder, w, h, area, [&](Canvas& c) { drawUnder(c, under); }) || painted;
    }
    // A cut copy would not be the whole one's pixels: the layer is painted again whole.
    if (canvas.TakeClipInexact()) canvas.ForgetLayer(kUnder, w, h);
  }
  canvas.DrawLayer(kUnder, w, h, {0, 0}, [&](Canvas& c) {
    drawUnder(c, under);
    painted = true;
  });
  _underKey = key;
  _underWorld = std::move(now);
  // What the frame shows is what the layer was painted with.
  if (painted) keep();
  else restore();
  DrawUi(canvas, items, under, items.size(), ui);
}

void SceneRenderer::ReleaseTextures() { _frames->ReleaseTextures(); }

size_t SceneRenderer::paintedUnitFrames() const { return _frames->paintedFrames(); }

bool SceneRenderer::Prewarm(double budgetMs) {
  if (_units.empty() || _viewUnitPx <= 0) return true;
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now();
  // Each look once, at both sizes: in a fight units of either side come near the board.
  std::vector<ca::UnitLook> looks;
  for (const DrawnUnit& u : _units) {
    bool seen = std::any_of(looks.begin(), looks.end(),
                            [&](const ca::UnitLook& l) { return l.kind == u.kind && l.side == u.side && l.level == u.level; });
    if (!seen) looks.push_back(ca::UnitLook{u.kind, u.side, u.level, ca::UnitPose::Idle, 0});
  }
  for (const ca::UnitLook& look : looks) {
    double left = budgetMs - std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (left <= 0 || !_frames->Prewarm(look, _viewUnitPx, true, left)) return false;
  }
  return true;
}

// A still view's floor is a whole-screen layer. The board's view and the fight's are kept,
// the last two still views drawn; an older one goes at once (a fight's view moves on
// between holds, and each hold would otherwise keep a screen of pixels for ten seconds).
void SceneRenderer::KeepFloorLayer(Canvas& canvas, const std::string& key) {
  if (!_floorLayers.empty() && _floorLayers.back() == key) return;
  _floorLayers.erase(std::remove(_floorLayers.begin(), _floorLayers.end(), key), _floorLayers.end());
  _floorLayers.push_back(key);
  while (_floorLayers.size() > kFloorLayersKept) {
    canvas.ForgetLayer(_floorLayers.front(), canvas.Width(), canvas.Height());
    _floorLayers.erase(_floorLayers.begin());
  }
}

// What one frame's world pass shares with the drawers.
struct SceneRenderer::Pass {
  View view;
  Canvas& canvas;
  const engine::Camera& camera;
  int viewUnitPx = 0;
  Rgba background;
  bool covered = false;  // the canvas has been painted over whole this frame
  // Paints the camera's background unless the canvas is painted over whole already.
  void Cover() {
    if (!covered) canvas.Fill(background);
    covered = true;
  }
};

// How the renderers of one type are drawn: which part of the pass they go to (none: not
// drawn in this frame) and the function that draws one. One per type, registered below;
// the renderer's exact type picks it.
struct SceneRenderer::Drawer {
  enum class Part { None, Room, Flat, Standing };
  Part (*part)(const engine::Renderer&);
  void (SceneRenderer::*draw)(Pass&, const engine::Renderer&);
  // What the drawer reads of its renderer beyond the transform, size, material and label,
  // and where on the canvas it may paint (false: anywhere).
  void (*stamp)(scene::Stamp&, const engine::Renderer&) = nullptr;
  bool (*bounds)(const View&, const engine::Renderer&, RectF&) = nullptr;
};

namespace {

// The box round projected points, pushed out by `margin` pixels; false when one is not seen.
bool BoundsOf(const View& view, std::initializer_list<Vec3> points, float margin, RectF& out) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Vec3 w : points) {
    Vec2 p;
    if (!view.Project(w, p)) return false;
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  out = {x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin};
  return true;
}

// A thing of the renderer's size round its position, corner to corner (a box stands on its
// position, a ball is centred on it, a flat thing lies there).
bool RendererBounds(const View& view, const engine::Renderer& r, RectF& out) {
  if (!r.label.empty()) return false;  // its label's size is the font's
  // A box or ball with a picture stands as its picture, as wide as the thing, turned about
  // its pivot on the position: anywhere within the picture's diagonal of it.
  if (const content::assets::SpriteEntry* art = content::assets::Sprite(r.sharedMaterial ? r.sharedMaterial->mainTexture
                                                                                         : engine::kNoSprite);
      art && art->w > 0 && typeid(r) == typeid(engine::MeshRenderer) &&
      (static_cast<const engine::MeshRenderer&>(r).mesh == engine::Mesh::Box ||
       static_cast<const engine::MeshRenderer&>(r).mesh == engine::Mesh::Sphere)) {
    Vec3 pos = r.transform().position();
    Vec2 feet;
    if (!view.Project(pos, feet)) return false;
    float w = std::round(std::fabs(r.size.x * r.transform().lossyScale().x) * view.PixelsPerUnit(pos));
    float reach = std::hypot(w, w * static_cast<float>(art->h) / static_cast<float>(art->w)) + 4;
    if (!std::isfinite(reach)) return false;
    out = {feet.x - reach, feet.y - reach, 2 * reach, 2 * reach};
    return true;
  }
  const engine::Transform& tr = r.transform();
  Vec3 scale = tr.lossyScale();
  Vec3 o = tr.position();
  Vec3 ax = tr.right() * (std::fabs(r.size.x * scale.x) * 0.6f), ay = tr.up() * (std::fabs(r.size.y * scale.y) * 1.1f),
       az = tr.forward() * (std::fabs(r.size.z * scale.z) * 0.6f);
  float m = std::max({ax.Magnitude(), ay.Magnitude(), az.Magnitude()});
  Vec3 up{0, m, 0};
  return BoundsOf(view,
                  {o - ax - az - up, o + ax - az - up, o - ax + az - up, o + ax + az - up, o - ax - az + ay + up,
                   o + ax - az + ay + up, o - ax + az + ay + up, o + ax + az + ay + up},
                  4, out);
}

}  // namespace

const std::unordered_map<std::type_index, SceneRenderer::Drawer>& SceneRenderer::Drawers() {
  using Part = Drawer::Part;
  static const std::unordered_map<std::type_index, Drawer> drawers = {
      {typeid(content::RoomVisual),
       {[](const engine::Renderer&) { return Part::Room; }, &SceneRenderer::DrawRoom,
        [](scene::Stamp& st, const engine::Renderer& r) {
          const auto& room = static_cast<const content::RoomVisual&>(r);
          st.Add(room.theme);
          st.Add(room.variant);
        },
        nullptr}},
      {typeid(content::UnitVisual),
       {[](const engine::Renderer&) { return Part::Standing; }, &SceneRenderer::DrawUnit,
        [](scene::Stamp& st, const engine::Renderer& r) {
          const auto& u = static_cast<const content::UnitVisual&>(r);
          st.Add(u.kind);
          st.Add(u.side);
          st.Add(u.level);
          st.Add(u.pose);
          st.Add(u.phase);
          st.Add(u.height);
          st.Add(u.flash);
          for (const content::UnitVisual::Popup& p : u.popups) {
            st.Add(p.amount);
            st.Add(p.age);
          }
        },
        [](const View& view, const engine::Renderer& r, RectF& out) {
          // The figure's frame round its feet. Damage numbers are laid out clear of each
          // other over every unit: a unit that shows some may paint anywhere.
          const auto& u = static_cast<const content::UnitVisual&>(r);
          if (!u.popups.empty()) return false;
          Vec3 pos = r.transform().position();
          Vec2 feet;
          if (!view.Project(pos, feet)) return false;
          float h = LadderSize(view.PixelsPerUnit(pos) * u.height * std::fabs(r.transform().lossyScale().y) * ca::kUnitFrameH /
                               ca::kUnitHeight);
          out = {feet.x - h - 8, feet.y - 2.2f * h - 8, 2 * h + 16, 2.7f * h + 16};
          return true;
        }}},
      {typeid(engine::SpriteRenderer),
       {[](const engine::Renderer&) { return Part::Flat; }, &SceneRenderer::DrawSprite,
        [](scene::Stamp& st, const engine::Renderer& r) {
          const auto& sp = static_cast<const engine::SpriteRenderer&>(r);
          st.Add(sp.shownSprite());
          st.Add(sp.color);
        },
        RendererBounds}},
      {typeid(engine::MeshRenderer),
       {[](const engine::Renderer& r) {
          switch (static_cast<const engine::MeshRenderer&>(r).mesh) {
            case engine::Mesh::Box:
            case engine::Mesh::Sphere:
              return Part::Standing;
            default:
              return Part::Flat;  // quads and planes lie on the floor
          }
        },
        &SceneRenderer::DrawMesh,
        [](scene::Stamp& st, const engine::Renderer& r) { st.Add(static_cast<const engine::MeshRenderer&>(r).mesh); },
        RendererBounds}},
  };
  return drawers;
}

void SceneRenderer::StampWorld(engine::World& world, Canvas& canvas, const engine::Camera& camera, std::vector<UnderItem>& out) {
  out.clear();
  View view;
  view.camera = &camera;
  view.map = scene::ScreenMap::For(canvas);
  view.right = camera.transform().right();
  const auto& drawers = Drawers();
  for (const engine::Renderer* r : world.GetSystem<engine::RenderSystem>().renderers()) {
    if (!r || !r->isActiveAndEnabled()) continue;
    auto found = drawers.find(typeid(*r));
    if (found == drawers.end()) continue;
    const Drawer& drawer = found->second;
    scene::Stamp st;
    st.Add(r->transform().position());
    st.Add(r->transform().rotation());
    st.Add(r->transform().lossyScale());
    st.Add(r->size);
    st.Add(r->sortingOrder);
    st.Add(std::string_view(r->label));
    if (r->sharedMaterial) {
      st.Add(r->sharedMaterial->color);
      st.Add(r->sharedMaterial->mainTexture);
    }
    if (drawer.stamp) drawer.stamp(st, *r);
    UnderItem item{r, st.h, {}, false};
    item.bounded = drawer.bounds && drawer.bounds(view, *r, item.bounds);
    out.push_back(item);
  }
  for (const engine::ParticleEffect* e : _effects) {
    scene::Stamp st;
    const bool shown = e->isPlaying() && e->isActiveAndEnabled();
    st.Add(shown);
    const Vec3 pos = e->transform().position();
    st.Add(pos);
    st.Add(e->transform().forward());
    if (shown) {
      // Its drawing is a function of its time, size and colour.
      st.Add(e->time());
      st.Add(e->playSerial());
      st.Add(e->size);
      st.Add(e->color);
      st.Add(e->loop);
      st.Add(e->duration);
      st.Add(typeid(*e) == typeid(content::EffectVisual) ? static_cast<const content::EffectVisual*>(e)->kind
                                                         : content::EffectLook::Sparks);
    }
    UnderItem item{e, st.h, {}, false};
    // Every look stays within a few of its sizes round its place, a meteor's fall and a
    // lightning's bolt (some twelve world units over it) included.
    Vec2 at;
    if (!view.Project(pos, at)) {
      item.bounded = true;  // out of the view: it draws nothing
    } else {
      float size = std::isfinite(e->size) && e->size > 0 ? std::min(e->size, 20.0f) : 1.0f;
      float reach = view.PixelsPerUnit(pos) * (3 * std::max(size, 1.0f) + 13) + 16;
      if (std::isfinite(reach)) {
        item.bounds = {at.x - reach, at.y - reach, 2 * reach, 2 * reach};
        item.bounded = true;
      }
    }
    out.push_back(item);
  }
}

namespace {

struct Item {
  float depth = 0;
  int order = 0;        // sortingOrder
  uint64_t serial = 0;  // creation order among ties
  const engine::Renderer* renderer = nullptr;
  void (SceneRenderer::*draw)(SceneRenderer::Pass&, const engine::Renderer&) = nullptr;
  const engine::ParticleEffect* effect = nullptr;
};

}  // namespace

void SceneRenderer::DrawWorld(engine::World& world, Canvas& canvas, const engine::Camera& camera) {
  Pass pass{View{}, canvas, camera};
  pass.background = ToRgba(camera.backgroundColor);
  View& view = pass.view;
  view.camera = &camera;
  view.map = scene::ScreenMap::For(canvas);
  view.right = camera.transform().right();

  const auto& renderers = world.GetSystem<engine::RenderSystem>().renderers();
  const auto& drawers = Drawers();

  // Rooms first, the farthest first.
  std::vector<const content::RoomVisual*> rooms;
  std::vector<Item> flat, standing;
  for (const engine::Renderer* r : renderers) {
    if (!r || !r->isActiveAndEnabled()) continue;
    auto found = drawers.find(typeid(*r));
    if (found == drawers.end()) continue;  // a renderer of no kind drawn here
    const Drawer& drawer = found->second;
    Drawer::Part part = drawer.part(*r);
    if (part == Drawer::Part::None) continue;
    if (part == Drawer::Part::Room) {
      rooms.push_back(static_cast<const content::RoomVisual*>(r));
      continue;
    }
    Vec2 p;
    float depth = 0;
    if (!view.Project(r->transform().position(), p, &depth)) continue;
    Item it{depth, r->sortingOrder, r->creationSerial(), r, drawer.draw, nullptr};
    (part == Drawer::Part::Flat ? flat : standing).push_back(it);
  }
  for (const engine::ParticleEffect* e : _effects) {
    if (!e->isPlaying() || !e->isActiveAndEnabled()) continue;
    Vec2 p;
    float depth = 0;
    if (!view.Project(e->transform().position(), p, &depth)) continue;
    // Effects sit a little in front of what they belong to.
    standing.push_back(Item{depth - 0.05f, 0, 0, nullptr, nullptr, e});
  }

  // --- rooms ---------------------------------------------------------------------------
  std::stable_sort(rooms.begin(), rooms.end(), [&](const content::RoomVisual* a, const content::RoomVisual* b) {
    return camera.WorldToScreenPoint(a->transform().position()).z > camera.WorldToScreenPoint(b->transform().position()).z;
  });
  // A standing unit's frame size at the near edge of the room: the size every unit's art
  // is painted at in this view.
  int viewUnitPx = 0;
  for (const content::RoomVisual* room : rooms) {
    Vec3 pos = room->transform().position();
    float hz = std::fabs(room->size.z * room->transform().lossyScale().z) * 0.5f;
    float ppu = view.PixelsPerUnit({pos.x, pos.y, pos.z - hz});
    viewUnitPx = std::max(viewUnitPx, static_cast<int>(LadderSize(ppu * kViewUnitHeight * ca::kUnitFrameH / ca::kUnitHeight)));
  }
  _viewUnitPx = viewUnitPx;
  pass.viewUnitPx = viewUnitPx;
  _roomsInPass = rooms.size();
  for (const content::RoomVisual* room : rooms) DrawRoom(pass, *room);
  pass.Cover();  // the background under whatever no floor covers

  auto backToFront = [](const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.order != b.order) return a.order < b.order;
    return a.serial < b.serial;
  };
  std::stable_sort(flat.begin(), flat.end(), backToFront);
  std::stable_sort(standing.begin(), standing.end(), backToFront);

  // --- flat things on the floor, then everything standing, far to near ----------------------
  for (const Item& it : flat) (this->*it.draw)(pass, *it.renderer);
  for (const Item& it : standing) {
    if (it.effect) DrawParticleEffect(pass, *it.effect);
    else (this->*it.draw)(pass, *it.renderer);
  }
  // Over every unit, clear of each other and of the heads.
  scene::DrawDamageNumbers(canvas, _numbers);
}

void SceneRenderer::DrawRoom(Pass& pass, const engine::Renderer& r) {
  const auto* room = static_cast<const content::RoomVisual*>(&r);
  const View& view = pass.view;
  Canvas& canvas = pass.canvas;
  const engine::Camera& camera = pass.camera;
  Vec3 pos = room->transform().position();
  Vec3 scale = room->transform().lossyScale();
  RoomArea area;
  float hx = std::fabs(room->size.x * scale.x) * 0.5f, hz = std::fabs(room->size.z * scale.z) * 0.5f;
  if (hx > 0.01f && hz > 0.01f) area = RoomArea{pos.x - hx, pos.x + hx, pos.z - hz, pos.z + hz};
  // The floor runs on toward the camera past the room's near edge, so it reaches the
  // bottom of a portrait screen.
  area.minZ -= kFloorApron;
  RoomTheme theme = room->theme;
  int variant = std::clamp(room->variant, 0, 9);
  float floorY = pos.y;
  FloorProjection project = [&view, floorY](float x, float z) {
    Vec2 p;
    if (!view.Project({x, floorY, z}, p)) return Vec2{NAN, NAN};
    return p;
  };
  // A view that holds still is drawn once into a cached layer; a moving one directly.
  Vec3 cp = camera.transform().position();
  engine::Quat cq = camera.transform().rotation();
  char key[256];
  std::snprintf(key, sizeof key, "%d:%d:%.3f,%.3f,%.3f:%.4f,%.4f,%.4f,%.4f:%.2f:%dx%d:%.3f,%.3f,%.3f,%.3f,%.3f",
                static_cast<int>(theme), variant, static_cast<double>(cp.x), static_cast<double>(cp.y), static_cast<double>(cp.z),
                static_cast<double>(cq.x), static_cast<double>(cq.y), static_cast<double>(cq.z), static_cast<double>(cq.w),
                static_cast<double>(camera.fieldOfView), engine::Screen::width(), engine::Screen::height(),
                static_cast<double>(area.minX), static_cast<double>(area.maxX), static_cast<double>(area.minZ),
                static_cast<double>(area.maxZ), static_cast<double>(floorY));
  std::string viewKey(key);
  if (_roomsInPass == 1) {
    _roomKeyFrames = viewKey == _lastRoomKey ? _roomKeyFrames + 1 : 0;
    _lastRoomKey = viewKey;
  }
  if (_roomsInPass == 1 && _roomKeyFrames >= 1) {
    // The layer is copied opaque over the whole canvas: nothing under it needs clearing.
    pass.covered = true;
    KeepFloorLayer(canvas, DrawRoomFloorCached(canvas, theme, variant, project, viewKey, area));
  } else {
    pass.Cover();
    DrawRoomFloor(canvas, theme, variant, project, area);
  }
}

void SceneRenderer::DrawSprite(Pass& pass, const engine::Renderer& r) { DrawFlat(pass, r, true); }

void SceneRenderer::DrawMesh(Pass& pass, const engine::Renderer& r) {
  switch (static_cast<const engine::MeshRenderer&>(r).mesh) {
    case engine::Mesh::Box:
      DrawShape(pass, r, false);
      break;
    case engine::Mesh::Sphere:
      DrawShape(pass, r, true);
      break;
    default:
      DrawFlat(pass, r, false);
      break;
  }
}

// A flat thing on the floor: a sprite (the board's slots) or a quad, its art or its colour.
void SceneRenderer::DrawFlat(Pass& pass, const engine::Renderer& r, bool isSprite) {
  const View& view = pass.view;
  Canvas& canvas = pass.canvas;
  const engine::Transform& tr = r.transform();
  Vec3 scale = tr.lossyScale();
  float hx = std::fabs(r.size.x * scale.x) * 0.5f, hz = std::fabs(r.size.z * scale.z) * 0.5f;
  Vec3 c = tr.position();
  Vec3 ax = tr.right() * hx, az = tr.forward() * hz;
  Vec2 q[4];
  bool ok = view.Project(c - ax - az, q[0]) && view.Project(c + ax - az, q[1]) && view.Project(c + ax + az, q[2]) &&
            view.Project(c - ax + az, q[3]);
  if (!ok) return;
  float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
  float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
  // The near and far edges differ a little in width under perspective; the sprite takes
  // their mean so it stays crisp and axis-aligned.
  float wNear = std::fabs(q[1].x - q[0].x), wFar = std::fabs(q[2].x - q[3].x);
  float w = 0.5f * (wNear + wFar);
  float cx = 0.5f * (x0 + x1);
  RectF dst{std::round(cx - w * 0.5f), std::round(y0), std::round(w), std::round(y1 - y0)};
  Rgba tint = ToRgba(r.sharedMaterial ? r.sharedMaterial->color : engine::Color::White());
  engine::SpriteId texture = r.sharedMaterial ? r.sharedMaterial->mainTexture : engine::kNoSprite;
  if (isSprite) {
    const auto& sprite = static_cast<const engine::SpriteRenderer&>(r);
    texture = sprite.shownSprite();
    if (sprite.color != engine::Color::White()) tint = scene::Multiply(tint, ToRgba(sprite.color));
  }
  if (const content::assets::SpriteEntry* art = content::assets::Sprite(texture)) {
    canvas.DrawSprite(art->name, dst, tint);
  } else {
    Vertex v[6] = {{q[0], tint, {}}, {q[1], tint, {}}, {q[2], tint, {}}, {q[0], tint, {}}, {q[2], tint, {}}, {q[3], tint, {}}};
    canvas.DrawTriangles(v);
  }
  if (isSprite) _sprites.push_back({dst.Centre(), texture});
  ++_stats.renderers;
}

void SceneRenderer::DrawParticleEffect(Pass& pass, const engine::ParticleEffect& e) {
  const View& view = pass.view;
  Vec3 pos = e.transform().position();
  Vec2 at, ahead;
  if (!view.Project(pos, at)) return;
  Vec2 fwd{0, 0};
  if (view.Project(pos + e.transform().forward(), ahead)) {
    Vec2 d{ahead.x - at.x, ahead.y - at.y};
    float m = std::hypot(d.x, d.y);
    if (m > 1e-3f) fwd = {d.x / m, d.y / m};
  }
  scene::DrawEffect(pass.canvas, e, at, view.PixelsPerUnit(pos), fwd);
  ++_stats.effects;
}

void SceneRenderer::DrawUnit(Pass& pass, const engine::Renderer& r) {
  const View& view = pass.view;
  Canvas& canvas = pass.canvas;
  Vec3 pos = r.transform().position();
  Vec2 feet;
  if (!view.Project(pos, feet)) return;
  float ppu = view.PixelsPerUnit(pos);
  // What the content says the unit looks like.
  const auto* visual = static_cast<const content::UnitVisual*>(&r);
  ca::UnitPose pose = visual->pose;
  float phase = visual->phase;
  // Units standing idle on the board breathe out of step with each other.
  if (pose == ca::UnitPose::Idle) phase += static_cast<float>(r.creationSerial() % 7) / 7.0f;
  Vec3 scale = r.transform().lossyScale();
  float worldHeight = visual->height * std::fabs(scale.y);
  float frame = LadderSize(ppu * worldHeight * ca::kUnitFrameH / ca::kUnitHeight);
  if (frame < 9) return;
  ca::UnitLook look{visual->kind, visual->side, std::clamp(visual->level, 1, 10), pose, phase};
  _frames->Draw(canvas, std::round(feet.x), std::round(feet.y), static_cast<int>(frame), pass.viewUnitPx, look, visual->flash);
  float k = frame / ca::kUnitFrameH;
  RectF box{feet.x - 60 * k, feet.y - ca::kUnitHeight * k, 120 * k, ca::kUnitHeight * k};
  _units.push_back({feet, box, look.kind, look.side, look.level, pose, static_cast<int>(frame)});
  // Damage numbers rise from over the unit's head; they are placed and drawn once every
  // unit is (DamageNumbers), opaque until they fade out over the last part of their rise.
  for (const content::UnitVisual::Popup& p : visual->popups) {
    float t = std::clamp(p.age / content::UnitVisual::kPopupSeconds, 0.0f, 1.0f);
    scene::DamageNumber n;
    n.text = "-" + std::to_string(p.amount);
    n.style.size = scene::DamageNumberSize(k, canvas.Height());
    n.style.color = look.side == ca::UnitSide::Enemy ? kWhite : Hex(0xFF6B5E);
    n.style.outline = std::max(1.0f, std::round(n.style.size * 0.12f));
    n.x = std::round(feet.x + 14 * k);
    n.headTop = std::round(box.y - 4 * k);
    n.bottom = std::round(n.headTop - t * 50.0f * k);
    n.age = p.age;
    n.unit = static_cast<int>(_units.size()) - 1;
    n.fade = t < 0.7f ? 1.0f : 1.0f - (t - 0.7f) / 0.3f;
    _numbers.push_back(std::move(n));
  }
  ++_stats.units;
  ++_stats.renderers;
}

// Any other standing renderer: a shaded box or ball in its material's colour, with its label.
void SceneRenderer::DrawShape(Pass& pass, const engine::Renderer& r, bool ball) {
  const View& view = pass.view;
  Canvas& canvas = pass.canvas;
  Vec3 pos = r.transform().position();
  Vec2 feet;
  if (!view.Project(pos, feet)) return;
  float ppu = view.PixelsPerUnit(pos);
  Rgba color = ToRgba(r.sharedMaterial ? r.sharedMaterial->color : engine::Color::White());
  Vec3 scale = r.transform().lossyScale();
  float w = std::fabs(r.size.x * scale.x) * ppu, h = std::fabs(r.size.y * scale.y) * ppu;
  if (w < 1 || h < 1) return;
  // A box or ball with a picture stands upright as its picture, as wide as it is, the
  // picture's pivot on its position; a ball's picture turns with the object's roll.
  if (const content::assets::SpriteEntry* art = content::assets::Sprite(r.sharedMaterial ? r.sharedMaterial->mainTexture
                                                                                         : engine::kNoSprite)) {
    float k = std::round(w) / static_cast<float>(art->w);
    RectF dst{std::round(feet.x - art->pivot.x * k), std::round(feet.y - art->pivot.y * k), std::round(w),
              std::round(static_cast<float>(art->h) * k)};
    Vec2 up;
    float roll = 0;
    if (ball && view.Project(pos + r.transform().up(), up))
      roll = std::round(std::atan2(up.x - feet.x, feet.y - up.y) * engine::kRad2Deg);
    if (roll != 0) {
      canvas.DrawSpriteRotated(art->name, dst, roll,
                               {art->pivot.x / static_cast<float>(art->w), art->pivot.y / static_cast<float>(art->h)}, color);
    } else {
      canvas.DrawSprite(art->name, dst, color);
    }
    ++_stats.renderers;
    return;
  }
  if (ball) {
    // A ball centred on its position, its size the diameter.
    float rad = std::max(1.0f, std::round(std::max(w, h) * 0.5f * 2.0f) * 0.5f);
    Vec2 c{std::round(feet.x), std::round(feet.y)};
    canvas.FillCircle(c, rad + std::max(1.0f, std::round(rad * 0.12f)), kInk);
    canvas.FillCircle(c, rad, color);
    canvas.FillCircle({std::round(c.x + rad * 0.15f), std::round(c.y + rad * 0.2f)}, std::round(rad * 0.75f),
                      Darken(color, 0.12f));
    canvas.FillCircle({std::round(c.x - rad * 0.1f), std::round(c.y - rad * 0.1f)}, std::round(rad * 0.7f), color);
    canvas.FillCircle({std::round(c.x - rad * 0.35f), std::round(c.y - rad * 0.35f)}, std::max(1.0f, std::round(rad * 0.25f)),
                      WithAlpha(kWhite, 150));
  } else {
    DrawCuboid(canvas, view, r, color);
  }
  if (!r.label.empty()) {
    TextStyle st;
    st.size = std::max(10.0f, ppu * 0.4f);
    st.align = Align::Center;
    st.valign = VAlign::Bottom;
    st.outline = std::max(1.0f, st.size * 0.1f);
    canvas.DrawText(r.label, feet.x, feet.y - h - 2, st);
  }
  ++_stats.renderers;
}

}  // namespace app

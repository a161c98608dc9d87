/*
 * Paints a themed room through a caller's world-to-canvas projection, back to front: the wall
 * backdrop, an opaque floor rectangle, the projected floor pattern, then upright decoration
 * sprites. The wall is laid out in canvas pixels and meets the floor at the projected far edge,
 * while pattern and decorations are laid out in world units. Variation comes from small generators
 * seeded by theme, variant or tile, so the same arguments give the same room, and that is what
 * lets the cached entry point paint it once into a layer and reuse it.
 */
#include "app/render/RoomDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/visuals/Palette.h"
#include "content/visuals/WheelSectors.h"
#include "content/assets/AssetIndex.h"

namespace app {

namespace ca = content::art;
using namespace content::art::palette;

namespace {

// A tiny deterministic sequence for layouts (separate from the game's generator).
class Hash {
 public:
  // Multiplying the seed spreads neighbouring seeds, such as consecutive variants, far apart in
  // the starting state.
  explicit Hash(uint32_t seed) : _s(seed * 2654435761u + 0x6D2B79F5u) {}
  uint32_t Next() {
    _s += 0x6D2B79F5u;
    uint32_t z = _s;
    z = (z ^ (z >> 15)) * (z | 1u);
    z ^= z + (z ^ (z >> 7)) * (z | 61u);
    return z ^ (z >> 14);
  }
  // Keeps the top 24 bits and divides by 2^24, which a float holds exactly, so the result is in
  // [0, 1) and never rounds up to 1.
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }

 private:
  uint32_t _s;
};

// Builds a fresh generator for each cell, so a tile's value depends on its indices and the variant
// alone, not on the order or number of tiles visited.
float CellNoise(int i, int j, int variant) {
  Hash h(static_cast<uint32_t>(i * 7919 + j * 104729 + variant * 31337 + 17));
  return h.Unit();
}

struct Decoration {
  const char* sprite;
  float height;  // world units
};

struct Theme {
  Rgba floor, tile, wallTop, wallBottom, trim;
  std::vector<Decoration> decorations;
};

// The themes are built on first use and live for the rest of the program, so the returned
// reference stays valid. A value outside the enum gets the factory look.
const Theme& Look(RoomTheme t) {
  static const Theme factory{kFactoryFloor,
                             kFactoryTile,
                             Lighten(kFactoryWall, 0.15f),
                             Darken(kFactoryWall, 0.25f),
                             kFactoryTrim,
                             {{"deco_crate", 1.0f}, {"deco_barrel", 1.1f}, {"deco_cone", 0.7f}, {"deco_machine", 1.7f}}};
  static const Theme junk{
      kJunkFloor,    kJunkTile, Hex(0x9ED8FF),
      Hex(0xFFE3B0), kJunkTrim, {{"deco_tires", 0.9f}, {"deco_scrap", 1.1f}, {"deco_barrel", 1.1f}, {"deco_crate", 1.0f}}};
  static const Theme park{
      kParkFloor,    kParkTile, Hex(0x8FD3FF),
      Hex(0xDDF4FF), kParkTrim, {{"deco_tree", 2.8f}, {"deco_bush", 0.9f}, {"deco_flowers", 0.5f}, {"deco_bench", 0.9f}}};
  switch (t) {
    case RoomTheme::Factory:
      return factory;
    case RoomTheme::Junk:
      return junk;
    case RoomTheme::Park:
      return park;
  }
  return factory;
}

// Besides NaN and infinity this refuses huge coordinates, which a projection can give for points
// near or behind the eye.
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < 1e6f && std::fabs(p.y) < 1e6f; }

// Collects projected quads into one opaque triangle list.
class Quads {
 public:
  explicit Quads(const FloorProjection& p) : _p(p) {}
  void Add(float x0, float z0, float x1, float z1, Rgba c) { AddSkewed(x0, z0, x1, z1, 0, c); }
  // A quad whose far edge is shifted by `skew` along x (parallelogram stripes).
  void AddSkewed(float x0, float z0, float x1, float z1, float skew, Rgba c) {
    // Corners run near left, near right, far right, far left, and are split into triangles a-b-d
    // and a-d-e. One bad corner drops the whole quad.
    Vec2 a = _p(x0, z0), b = _p(x1, z0), d = _p(x1 + skew, z1), e = _p(x0 + skew, z1);
    if (!Finite(a) || !Finite(b) || !Finite(d) || !Finite(e)) return;
    for (Vec2 v : {a, b, d, a, d, e}) _v.push_back(Vertex{v, c, {}});
  }
  // Takes world points with z in the y field and fans triangles out from the first one, so the
  // outline must be wholly visible from that point. 14 points give 12 triangles. Nothing is added
  // until every point has projected well.
  void AddPolygon(const std::vector<Vec2>& world, Rgba c) {
    std::vector<Vec2> s;
    for (Vec2 w : world) {
      Vec2 p = _p(w.x, w.y);
      if (!Finite(p)) return;
      s.push_back(p);
    }
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      for (Vec2 v : {s[0], s[i], s[i + 1]}) _v.push_back(Vertex{v, c, {}});
    }
  }
  // Triangles go out in the order they were added, so later quads cover earlier ones; the list is
  // then emptied for reuse.
  void Draw(Canvas& canvas) {
    canvas.DrawTriangles(_v);
    _v.clear();
  }

 private:
  // Held by reference: the projection must outlive this object.
  const FloorProjection& _p;
  std::vector<Vertex> _v;
};

void Backdrop(Canvas& c, RoomTheme theme, const Theme& look, float farY, int variant) {
  float w = static_cast<float>(c.Width());
  BoxStyle sky;
  sky.fill = look.wallTop;
  sky.fillBottom = look.wallBottom;
  // Runs two pixels past the far edge, so that no gap opens where the floor rectangle begins.
  c.DrawBox({0, 0, w, farY + 2}, sky);
  // Wall details are sized in 540ths of the canvas width: on a 1080-pixel canvas u is 2 and an 8 *
  // u corner is 16 pixels.
  float u = w / 540.0f;
  // Clouds, planks and bushes take their values from this one sequence in turn, so adding or
  // removing a draw changes everything after it.
  Hash h(static_cast<uint32_t>(variant * 977 + static_cast<int>(theme) * 13 + 5));
  switch (theme) {
    case RoomTheme::Factory: {
      // Windows, pipes and a hazard band at the foot of the wall.
      float wy = farY * 0.22f, wh = farY * 0.34f;
      for (int i = 0; i < 4; ++i) {
        float wx = w * (0.08f + 0.235f * i);
        BoxStyle win;
        win.fill = Hex(0xBFE6FF);
        win.fillBottom = Hex(0x7FB8E6);
        win.radius = 8 * u;
        win.border = 4 * u;
        win.borderColor = Darken(kFactoryWall, 0.45f);
        c.DrawBox({wx, wy, w * 0.15f, wh}, win);
        c.FillRect({wx + w * 0.075f - 2 * u, wy, 4 * u, wh}, Darken(kFactoryWall, 0.45f));
      }
      for (float py : {farY * 0.68f, farY * 0.8f}) {
        c.DrawLine({-10, py}, {w + 10, py}, 9 * u, Darken(kSteelDark, 0.2f));
        c.DrawLine({-10, py - 2 * u}, {w + 10, py - 2 * u}, 3 * u, kSteel);
      }
      float band = std::max(10.0f, 16 * u);
      c.FillRect({0, farY - band, w, band}, kFactoryTrim);
      // Each slanted stripe is 0.8 bands wide and repeats every 2: with a band of 32 pixels, 25.6
      // of ink and 38.4 of trim. Starting one band to the left fills the corner at x = 0.
      for (float x = -band; x < w + band; x += band * 2) {
        Vec2 pts[] = {{x, farY}, {x + band, farY - band}, {x + band * 1.8f, farY - band}, {x + band * 0.8f, farY}};
        c.FillPolygon(pts, kInk);
      }
      break;
    }
    case RoomTheme::Junk: {
      for (int i = 0; i < 3; ++i) {
        float cw = (90 + 50 * h.Unit()) * u;
        c.DrawSprite("cloud",
                     {w * (0.05f + 0.33f * i) + 20 * u * h.Unit(), farY * (0.1f + 0.25f * h.Unit()), cw, cw * 112 / 192});
      }
      // A wooden fence along the far edge.
      float fh = std::min(farY * 0.55f, 110 * u);
      c.FillRect({0, farY - fh * 0.62f, w, 10 * u}, kWoodDark);
      c.FillRect({0, farY - fh * 0.3f, w, 10 * u}, kWoodDark);
      // Planks 28 units wide every 34 leave gaps of 6, through which the two rails drawn before
      // them show.
      for (float x = 4 * u; x < w; x += 34 * u) {
        float ph = fh * (0.85f + 0.15f * h.Unit());
        BoxStyle plank;
        plank.fill = kWoodLight;
        plank.fillBottom = kWood;
        plank.radius = 5 * u;
        plank.border = 3 * u;
        plank.borderColor = kWoodDark;
        c.DrawBox({x, farY - ph, 28 * u, ph + 4 * u}, plank);
      }
      break;
    }
    case RoomTheme::Park: {
      for (int i = 0; i < 3; ++i) {
        float cw = (80 + 60 * h.Unit()) * u;
        c.DrawSprite("cloud",
                     {w * (0.02f + 0.34f * i) + 24 * u * h.Unit(), farY * (0.08f + 0.22f * h.Unit()), cw, cw * 112 / 192});
      }
      // Far hedge of round bushes.
      Rgba hedge = Darken(kParkWall, 0.1f);
      float r = 28 * u;
      // The step of 1.3 radii is less than a diameter, so neighbouring bushes overlap into one
      // hedge.
      for (float x = -r * 0.5f; x < w + r; x += r * 1.3f) {
        c.FillCircle({x, farY - r * (0.55f + 0.3f * h.Unit())}, r + 3 * u, kInk);
      }
      c.FillRect({0, farY - r * 0.7f, w, r * 0.7f + 2}, kInk);
      for (float x = -r * 0.5f; x < w + r; x += r * 1.3f) {
        c.FillCircle({x, farY - r * (0.55f + 0.3f * h.Unit())}, r, hedge);
      }
      c.FillRect({0, farY - r * 0.7f + 3 * u, w, r * 0.7f}, hedge);
      break;
    }
  }
}

}  // namespace

void DrawRoomFloor(Canvas& canvas, RoomTheme theme, int variant, const FloorProjection& project, const RoomArea& area) {
  if (!project) return;
  variant = std::clamp(variant, 0, 9);
  const Theme& look = Look(theme);
  float w = static_cast<float>(canvas.Width()), hgt = static_cast<float>(canvas.Height());
  Vec2 fl = project(area.minX, area.maxZ), fr = project(area.maxX, area.maxZ);
  // Takes the higher of the two far corners on screen as the horizon. If either fails to project
  // it is 0, which skips the backdrop and lets the floor fill the canvas.
  float farY = (Finite(fl) && Finite(fr)) ? std::clamp(std::min(fl.y, fr.y), 0.0f, hgt) : 0.0f;
  if (farY > 0) Backdrop(canvas, theme, look, farY, variant);
  canvas.FillRect({0, farY, w, hgt - farY + 1}, look.floor);

  Quads q(project);
  const float tile = 2.0f;
  // Counts round up and the last tile is cut at the area's edge: a width of 9 gives 5 columns, the
  // fifth only 1 unit wide.
  int nx = std::max(1, static_cast<int>(std::ceil((area.maxX - area.minX) / tile)));
  int nz = std::max(1, static_cast<int>(std::ceil((area.maxZ - area.minZ) / tile)));
  for (int j = 0; j < nz; ++j) {
    for (int i = 0; i < nx; ++i) {
      float x0 = area.minX + i * tile, z0 = area.minZ + j * tile;
      float x1 = std::min(area.maxX, x0 + tile), z1 = std::min(area.maxZ, z0 + tile);
      Rgba c = look.floor;
      float n = CellNoise(i, j, variant);
      switch (theme) {
        case RoomTheme::Factory:
          c = ((i + j) % 2 == 0) ? look.floor : look.tile;
          break;
        case RoomTheme::Junk:
          c = Mix(look.floor, look.tile, n);
          break;
        case RoomTheme::Park:
          c = (j % 2 == 0) ? look.floor : look.tile;
          break;
      }
      // A tile of the floor's own colour is already there (the rectangle above is opaque).
      if (!(c == look.floor) || look.floor.a < 255) q.Add(x0, z0, x1, z1, c);
      if (theme == RoomTheme::Factory) {
        // Plate seams.
        Rgba seam = Darken(look.tile, 0.18f);
        // Each seam lies inside its own tile, along the near and left edges, so tiles added later
        // do not paint over it.
        q.Add(x0, z0, x1, z0 + 0.06f, seam);
        q.Add(x0, z0, x0 + 0.06f, z1, seam);
      }
    }
  }
  switch (theme) {
    case RoomTheme::Factory: {
      // Hazard stripes down both sides.
      for (float side : {area.minX, area.maxX - 0.6f}) {
        // The trim strip goes in first and the ink blocks over it, each covering 0.45 of every
        // unit of depth.
        q.Add(side, area.minZ, side + 0.6f, area.maxZ, kFactoryTrim);
        for (float z = area.minZ; z < area.maxZ; z += 1.0f) q.AddSkewed(side, z, side + 0.6f, z + 0.45f, 0.0f, kInk);
      }
      // Yellow lane lines.
      for (float x : {-2.0f, 2.0f}) {
        for (float z = area.minZ; z < area.maxZ; z += 1.6f) q.Add(x - 0.07f, z, x + 0.07f, z + 0.9f, kFactoryTrim);
      }
      break;
    }
    case RoomTheme::Junk: {
      // Seeded apart from the backdrop's sequence, so changes to the wall leave the floor patches
      // where they are.
      Hash h(static_cast<uint32_t>(variant * 131 + 7));
      for (int k = 0; k < 4; ++k) {
        // The margins keep patches inside the area: the widest reaches under 1.3 * 1.15 = 1.495
        // units from its centre, within the 1.5 left at the sides. This needs an area more than 3
        // units wide and 4 deep.
        float cx = area.minX + 1.5f + h.Unit() * (area.maxX - area.minX - 3.0f);
        float cz = area.minZ + 2.0f + h.Unit() * (area.maxZ - area.minZ - 4.0f);
        float rx = 0.6f + 0.7f * h.Unit(), rz = 0.4f + 0.5f * h.Unit();
        std::vector<Vec2> poly;
        for (int s = 0; s < 14; ++s) {
          float a = 6.2831853f * static_cast<float>(s) / 14.0f;
          float wob = 0.85f + 0.3f * h.Unit();
          poly.push_back({cx + std::cos(a) * rx * wob, cz + std::sin(a) * rz * wob});
        }
        q.AddPolygon(poly, Mix(look.tile, kInk, 0.25f));
      }
      // Tyre tracks.
      for (float x : {-3.2f, -2.6f}) {
        for (float z = area.minZ; z < area.maxZ; z += 0.7f) q.Add(x, z, x + 0.25f, z + 0.35f, Darken(look.tile, 0.12f));
      }
      break;
    }
    case RoomTheme::Park: {
      // A sand path with a darker rim down the middle.
      q.Add(-1.55f, area.minZ, 1.55f, area.maxZ, Darken(look.trim, 0.2f));
      // Laid over the wider strip, this leaves 0.15 units of rim showing on each side.
      q.Add(-1.4f, area.minZ, 1.4f, area.maxZ, look.trim);
      Hash h(static_cast<uint32_t>(variant * 71 + 3));
      for (int k = 0; k < 10; ++k) {
        // Specks start between -1.2 and 1.2 and are 0.18 wide, so they end before the path's edge
        // at 1.4.
        float x = -1.2f + 2.4f * h.Unit(), z = area.minZ + h.Unit() * (area.maxZ - area.minZ);
        q.Add(x, z, x + 0.18f, z + 0.12f, Darken(look.trim, 0.12f));
      }
      break;
    }
  }
  // The pattern must be drawn before the sprites below, or it would cover them.
  q.Draw(canvas);

  // Decorations along the sides, far to near.
  struct Placed {
    Decoration d;
    float x, z;
  };
  std::vector<Placed> placed;
  Hash h(static_cast<uint32_t>(static_cast<int>(theme) * 1000 + variant * 37 + 11));
  const auto& decos = look.decorations;
  float span = area.maxZ - area.minZ;
  for (int i = 0; i < 6; ++i) {
    bool right = i % 2 == 1;
    // Integer division pairs the items, one left and one right, at 48%, 64% and 80% of the depth.
    // Over a 20-unit span the rows start at 9.6, 12.8 and 16, each item pushed up to 1 unit
    // farther.
    float z = area.minZ + span * (0.48f + 0.16f * static_cast<float>(i / 2)) + h.Unit() * 1.0f;
    float inset = 0.7f + 0.4f * h.Unit();
    float x = right ? area.maxX - inset : area.minX + inset;
    placed.push_back({decos[h.Next() % decos.size()], x, z});
  }
  // Nearer sprites must come last to overlap farther ones; the stable sort keeps equal depths in
  // placement order.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.z > b.z; });
  for (const Placed& p : placed) {
    const content::assets::SpriteEntry* info = content::assets::FindSprite(p.d.sprite);
    if (!info) continue;
    Vec2 base = project(p.x, p.z);
    // Projects a segment one world unit wide at the item's depth; its width on screen is the
    // pixels per unit there, so farther items come out smaller under a perspective projection.
    Vec2 l = project(p.x - 0.5f, p.z), r = project(p.x + 0.5f, p.z);
    if (!Finite(base) || !Finite(l) || !Finite(r)) continue;
    float ppu = std::fabs(r.x - l.x);
    // Rounds to an even height: 1.7 units at 61 pixels per unit is 103.7, which becomes 104.
    // Results under 4 or over 4096 pixels are skipped.
    float hpx = std::round(p.d.height * ppu * 0.5f) * 2.0f;
    if (hpx < 4 || hpx > 4096) continue;
    float wpx = std::round(hpx * static_cast<float>(info->w) / static_cast<float>(info->h));
    float px = info->pivot.x / static_cast<float>(info->w), py = info->pivot.y / static_cast<float>(info->h);
    // Offsetting by the pivot's share of the size stands the sprite's pivot on the projected
    // ground point.
    canvas.DrawSprite(p.d.sprite, {std::round(base.x - wpx * px), std::round(base.y - hpx * py), wpx, hpx});
  }
}

// The projection itself is not part of the key, so viewKey must change whenever the projection
// does, or the old picture is reused. The returned key, with the canvas's size, is what
// Canvas::ForgetLayer needs to free the layer.
std::string DrawRoomFloorCached(Canvas& canvas, RoomTheme theme, int variant, const FloorProjection& project,
                                const std::string& viewKey, const RoomArea& area) {
  std::string key = "room:" + std::to_string(static_cast<int>(theme)) + ":" + std::to_string(variant) + ":" + viewKey + ":" +
                    std::to_string(area.minX) + "," + std::to_string(area.maxX) + "," + std::to_string(area.minZ) + "," +
                    std::to_string(area.maxZ);
  canvas.DrawLayer(key, canvas.Width(), canvas.Height(), {0, 0},
                   [&](Canvas& c) { DrawRoomFloor(c, theme, variant, project, area); });
  return key;
}

}  // namespace app

/*
 * Draws two sample screens, a lobby and a result, from fixed texts and positions, and returns
 * where the slots, buttons and some texts landed. Positions are written for a canvas 1080 units
 * wide and scaled by the real width. The lobby is painted back to front: floor, enemies, slots,
 * board units, the dragged unit, then the HUD. The result screen paints a lobby first, dims it and
 * stacks its panel on top. Animation comes from the time in the options, not from a clock.
 */
#include "app/render/MockScreens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/render/HudDrawing.h"
#include "app/render/UnitDrawing.h"
#include "content/art/Palette.h"
#include "content/art/Sprites.h"

namespace app {

namespace ca = content::art;
using namespace content::art::palette;

namespace {

// Reference-canvas units to canvas pixels.
struct Ref {
  // Canvas pixels per unit, 0.5 on a canvas 540 wide. Both axes use it, so a taller canvas gains
  // room at the bottom instead of stretching the layout.
  float u;
  float operator()(float v) const { return v * u; }
  RectF R(float x, float y, float w, float h) const { return {x * u, y * u, w * u, h * u}; }
  Vec2 P(float x, float y) const { return {x * u, y * u}; }
};

// The size is in canvas pixels, so callers scale it first. Outline and shadow follow it but never
// drop below one pixel: size 50 gives an outline of 4.5 and a shadow 4 down.
TextStyle Label(float size, Rgba color = kTextLight, Align align = Align::Center) {
  TextStyle s;
  s.size = size;
  s.color = color;
  s.align = align;
  s.valign = VAlign::Middle;
  s.outline = std::max(1.0f, size * 0.09f);
  s.shadowColor = WithAlpha(kInk, 140);
  s.shadowOffset = {0, std::max(1.0f, size * 0.08f)};
  return s;
}

// A sprite button with a label centred on its face (the lip sits below the face).
RectF Button(Canvas& c, const Ref& ref, std::string_view sprite, RectF r, std::string_view text, float textSize) {
  // Corners scale with the button's height, so a button of 196 pixels draws them at 1.75.
  c.DrawSprite(sprite, r, kWhite, r.h / 112.0f);
  (void)ref;
  Vec2 mid{r.x + r.w * 0.5f, r.y + r.h * 0.44f};
  return c.DrawText(text, mid.x, mid.y, Label(textSize));
}

// A dark pill with a coin and an amount.
RectF CoinPill(Canvas& c, const Ref& ref, RectF r, const std::string& amount) {
  BoxStyle pill;
  pill.fill = Hex(0x1B1838, 200);
  pill.radius = r.h * 0.5f;
  pill.border = std::max(1.0f, ref(4));
  pill.borderColor = Hex(0x0E0C22, 230);
  c.DrawBox(r, pill);
  DrawCoin(c, {r.x + r.h * 0.5f, r.y + r.h * 0.5f}, r.h * 1.05f);
  TextStyle st = Label(r.h * 0.58f);
  // The amount is centred in the space right of the coin, from 1.15 heights after the left edge to
  // 0.2 heights before the right one. For a 290 x 66 pill that puts its centre about 176 from the
  // left.
  return c.DrawText(amount, r.x + r.h * 1.15f + (r.w - r.h * 1.35f) * 0.5f, r.y + r.h * 0.5f, st);
}

// Writes one value to the layout, the box covered by the coin amount.
void TopBar(Canvas& c, const Ref& ref, MockLobbyLayout& layout) {
  float w = static_cast<float>(c.Width());
  BoxStyle bar;
  bar.fill = Hex(0x2B2A55, 225);
  bar.fillBottom = Hex(0x1E1D42, 225);
  bar.radius = ref(0);
  c.DrawBox({0, 0, w, ref(150)}, bar);
  c.FillRect({0, ref(150), w, ref(6)}, Hex(0x14132E, 160));
  // Player level: a star badge and an experience bar with an orb.
  c.DrawSprite("star", ref.R(24, 20, 112, 112));
  c.DrawText("7", ref(80), ref(82), Label(ref(44), kTextDark));
  BoxStyle xpBack;
  xpBack.fill = Hex(0x12102A, 230);
  // Half the bar's height, which makes the ends full semicircles; the fill below does the same
  // with 16 for a height of 32.
  xpBack.radius = ref(20);
  c.DrawBox(ref.R(130, 58, 200, 40), xpBack);
  BoxStyle xp;
  xp.fill = kOrbLight;
  xp.fillBottom = kOrbDeep;
  xp.radius = ref(16);
  c.DrawBox(ref.R(134, 62, 124, 32), xp);
  // Drawn after both bars because it overlaps the right end of the track, which stops at 330 while
  // the orb starts at about 308.
  DrawOrb(c, ref.P(340, 78), ref(64));
  // Level title.
  c.DrawText("LEVEL 12", w * 0.5f, ref(62), Label(ref(50), kGoldLight));
  TextStyle room = Label(ref(30));
  room.face = FontFace::Regular;
  room.outline = ref(3);
  c.DrawText("Factory \xC2\xB7 Room 2", w * 0.5f, ref(112), room);
  // Coins.
  layout.coinText = CoinPill(c, ref, ref.R(760, 46, 290, 66), "1234");
}

void SideButtons(Canvas& c, const Ref& ref) {
  // Round icon buttons under the top bar.
  auto round = [&](float x, float y, std::string_view icon, std::string_view caption) {
    // The larger disc goes first and shows as a rim 7 units wide around the second one.
    c.FillCircle(ref.P(x, y), ref(62), Hex(0x1B1838, 200));
    c.FillCircle(ref.P(x, y), ref(55), Hex(0x4B4890, 235));
    c.StrokeCircle(ref.P(x, y), ref(55), ref(4), Hex(0x8A86D8, 200));
    c.DrawSprite(icon, ref.R(x - 44, y - 46, 88, 88));
    if (!caption.empty()) c.DrawText(caption, ref(x), ref(y + 74), Label(ref(28)));
  };
  round(980, 240, "settings_gear", "");
  round(100, 240, "collection_book", "Cards");
  // The chest with a "FREE" ribbon.
  c.DrawSprite("chest", ref.R(34, 360, 140, 126));
  BoxStyle tag;
  tag.fill = Hex(0xFF4B6B);
  tag.fillBottom = Hex(0xD62850);
  tag.radius = ref(16);
  tag.border = ref(4);
  tag.borderColor = kInk;
  c.DrawBox(ref.R(44, 474, 120, 40), tag);
  c.DrawText("FREE", ref(104), ref(494), Label(ref(26)));
}

struct MockUnit {
  UnitKind kind;
  int level;
};

// Entry k stands on kBoardSlots[k], so the two arrays must keep the same length. A smaller army
// uses the leading entries.
constexpr MockUnit kBoard[] = {{UnitKind::Fighter, 3}, {UnitKind::Archer, 2}, {UnitKind::Fighter, 1}, {UnitKind::Fighter, 5},
                               {UnitKind::Archer, 4},  {UnitKind::Fighter, 2}, {UnitKind::Archer, 1}, {UnitKind::Fighter, 7},
                               {UnitKind::Archer, 10}, {UnitKind::Fighter, 10}, {UnitKind::Archer, 6}, {UnitKind::Fighter, 8}};
// Board slots that hold the board units, in order, and the hovered slot.
constexpr int kBoardSlots[] = {0, 2, 4, 6, 7, 8, 10, 11, 12, 13, 14, 5};
// Must stay out of kBoardSlots, or a board unit and the dragged unit would share the slot.
constexpr int kHovered = 9;

}  // namespace

// The returned function holds the canvas size by value, so it can outlive this call.
FloorProjection MockProjection(int w, int h) {
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  return [fw, fh](float x, float z) {
    // A camera 10 units up and 8 behind the origin, pitched 38 degrees down, 50 degree
    // vertical field of view.
    const float camY = 10.0f, camZ = -8.0f;
    const float pitch = 38.0f * engine::kDeg2Rad;
    // Focal length in pixels, from half the field of view: about 2059 for a height of 1920.
    const float f = (fh * 0.5f) / std::tan(25.0f * engine::kDeg2Rad);
    float ry = -camY, rz = z - camZ;
    // Rotates the offset from the camera by the pitch: zc is the depth along the view, yc the
    // height across it. On a 1080 x 1920 canvas the floor origin has zc = 12.46 and yc = -2.96 and
    // lands near (540, 1448).
    float zc = -ry * std::sin(pitch) + rz * std::cos(pitch);
    float yc = ry * std::cos(pitch) + rz * std::sin(pitch);
    // Keeps the division finite and stops points behind the camera from appearing mirrored.
    zc = std::max(zc, 0.05f);
    return Vec2{fw * 0.5f + f * x / zc, fh * 0.5f - f * yc / zc};
  };
}

MockLobbyLayout DrawMockLobby(Canvas& c, const MockLobbyOptions& o) {
  MockLobbyLayout layout;
  Ref ref{static_cast<float>(c.Width()) / 1080.0f};
  FloorProjection project = MockProjection(c.Width(), c.Height());
  c.Clear(kInk);
  if (o.cachedFloor) {
    // The key carries the canvas size because the projection depends on it, and a floor cached for
    // another size would not fit.
    DrawRoomFloorCached(c, o.theme, o.variant, project, "mock" + std::to_string(c.Width()) + "x" + std::to_string(c.Height()));
  } else {
    DrawRoomFloor(c, o.theme, o.variant, project);
  }
  // Board geometry (also needed by the floor-only reference).
  const float slot = 176, gap = 16;
  // Five slots and four gaps make 944 units, which leaves 68 on either side. The three rows end at
  // 1650, above the buy buttons.
  const float boardW = 5 * slot + 4 * gap, boardX = (1080 - boardW) * 0.5f, boardY = 1090;
  for (int i = 0; i < 15; ++i) {
    int row = i / 5, col = i % 5;
    layout.slots[static_cast<size_t>(i)] = ref.R(boardX + col * (slot + gap), boardY + row * (slot + gap), slot, slot);
  }
  // Only the slot rectangles are filled in at this point.
  if (o.floorOnly) return layout;

  // Enemy army on the far side of the room, drawn far to near.
  int boardUnits = std::min(o.units, o.units > 20 ? static_cast<int>(std::size(kBoard)) : 9);
  // Up to 20 units, the first 9 go to the board; above 20 the board takes all 12. So 8 units give
  // no enemies, 20 give 11 and 40 give 28.
  int enemies = std::max(0, o.units - boardUnits);
  struct Spot {
    float x, z;
    int i;
  };
  std::vector<Spot> spots;
  for (int i = 0; i < enemies; ++i) {
    int row = i / 6, col = i % 6;
    // The last row may be short and is centred by its own count: with 8 enemies, the two in the
    // second row stand at x = -0.725 and 0.725.
    int inRow = std::min(6, enemies - row * 6);
    float x = (static_cast<float>(col) - 0.5f * static_cast<float>(inRow - 1)) * 1.45f;
    float z = 9.9f - row * 1.5f;
    spots.push_back({x, z, i});
  }
  // Nearer units must be painted over farther ones; the stable sort keeps the order within a row.
  std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.z > b.z; });
  for (const Spot& s : spots) {
    Vec2 feet = project(s.x, s.z);
    // Projects two points one floor unit apart to get the pixels per unit at this depth, so that
    // an enemy stands 1.45 floor units tall wherever it is.
    float ppu = std::fabs(project(s.x + 0.5f, s.z).x - project(s.x - 0.5f, s.z).x);
    float scale = 1.45f * ppu / ca::kUnitHeight;
    UnitKind kind = (s.i % 3 == 2) ? UnitKind::Archer : UnitKind::Fighter;
    int level = 1 + (s.i * 7) % 4;
    // The offset per unit keeps the army from idling in step.
    float phase = o.time * 0.9f + 0.137f * static_cast<float>(s.i);
    DrawUnit(c, feet.x, feet.y, scale, kind, level, UnitSide::Enemy, UnitPose::Idle, phase);
  }

  // The board.
  for (int i = 0; i < 15; ++i) {
    c.DrawSprite(i == kHovered ? "slot_dotted" : "slot_default", layout.slots[static_cast<size_t>(i)]);
  }
  std::vector<bool> taken(15, false);
  // Marked before the board units so that it is not reported as empty.
  taken[kHovered] = true;
  for (int k = 0; k < boardUnits; ++k) {
    int sIdx = kBoardSlots[k];
    taken[static_cast<size_t>(sIdx)] = true;
    RectF r = layout.slots[static_cast<size_t>(sIdx)];
    float phase = o.time * 0.8f + 0.21f * static_cast<float>(k);
    // Feet at 86% of the slot and a height of 82% leave 4% free above the head.
    DrawUnit(c, r.x + r.w * 0.5f, r.y + r.h * 0.86f, r.h * 0.82f / ca::kUnitHeight, kBoard[k].kind, kBoard[k].level,
             UnitSide::Player, UnitPose::Idle, phase);
  }
  for (int i = 0; i < 15; ++i) {
    if (!taken[static_cast<size_t>(i)]) layout.emptySlots.push_back(i);
  }
  layout.hoveredSlot = kHovered;
  // A unit being dragged over the hovered slot, lifted with its shadow left behind.
  {
    RectF r = layout.slots[kHovered];
    // With the feet at 62% and a height of 90%, the figure rises 28% above its slot, so it is
    // drawn after the other units.
    DrawUnit(c, r.x + r.w * 0.5f, r.y + r.h * 0.62f, r.h * 0.9f / ca::kUnitHeight, UnitKind::Fighter, 5, UnitSide::Player,
             UnitPose::Walk, o.time * 1.2f);
  }

  if (!o.hud) return layout;
  TopBar(c, ref, layout);
  SideButtons(c, ref);

  // Bottom: buy buttons either side of the FIGHT button.
  auto buy = [&](float x, std::string_view sprite, std::string_view card, std::string_view name, const std::string& price) {
    RectF b = ref.R(x, 1700, 270, 170);
    c.DrawSprite(sprite, b, kWhite, b.h / 112.0f * 0.8f);
    c.DrawSprite(card, ref.R(x + 20, 1676, 84, 112));
    c.DrawText(name, ref(x + 190), ref(1742), Label(ref(34)));
    BoxStyle pill;
    pill.fill = Hex(0x1B1838, 170);
    pill.radius = ref(24);
    c.DrawBox(ref.R(x + 108, 1774, 150, 50), pill);
    DrawCoin(c, ref.P(x + 134, 1799), ref(44));
    c.DrawText(price, ref(x + 206), ref(1799), Label(ref(34), kGoldLight));
  };
  // The two buy buttons and the FIGHT button between them fill the width with gaps of 24: 24 to
  // 294, 318 to 762 and 786 to 1056.
  buy(24, "button_blue", "card_fighter", "Fighter", "100");
  buy(786, "button_orange", "card_archer", "Archer", "150");
  layout.fightButton = ref.R(318, 1686, 444, 196);
  layout.fightText = Button(c, ref, "button_green", layout.fightButton, "FIGHT", ref(92));
  // Tutorial hand tapping the FIGHT button.
  float tap = 0.5f + 0.5f * std::sin(o.time * 4.0f);
  // The hand swings between (640, 1790) and (650, 1804), and is drawn last to lie over the button.
  c.DrawSprite("hand", ref.R(640 + 10 * tap, 1790 + 14 * tap, 128, 160));
  return layout;
}

MockResultLayout DrawMockResult(Canvas& c, float needleDeg) {
  MockResultLayout layout;
  Ref ref{static_cast<float>(c.Width()) / 1080.0f};
  MockLobbyOptions lobby;
  lobby.units = 8;
  lobby.hud = false;
  // Has to come first, since it clears the canvas. With 8 units all stand on the board and no
  // enemies appear; its layout is not needed.
  DrawMockLobby(c, lobby);
  float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  c.FillRect({0, 0, w, h}, Hex(0x0E0C22, 170));

  // Panel with a title ribbon.
  layout.panel = ref.R(70, 330, 940, 1260);
  // A shadow 14 units lower than the panel. The empty second field is the gradient colour, which
  // keeps the fill flat.
  c.DrawBox({layout.panel.x, layout.panel.y + ref(14), layout.panel.w, layout.panel.h}, BoxStyle{Hex(0x000000, 90), {}, ref(60)});
  c.DrawSprite("panel", layout.panel, kWhite, ref(1.3f * 1080.0f / 1080.0f));
  RectF ribbon = ref.R(150, 270, 780, 150);
  c.DrawSprite("button_orange", ribbon, kWhite, ribbon.h / 112.0f);
  TextStyle title = Label(ref(96), kWhite);
  title.outline = ref(8);
  title.shadowOffset = {0, ref(8)};
  layout.title = c.DrawText("VICTORY!", w * 0.5f, ref(334), title);
  // Stars.
  c.DrawSprite("star", ref.R(300, 446, 140, 140));
  c.DrawSprite("star", ref.R(470, 420, 170, 170));
  c.DrawSprite("star", ref.R(640, 446, 140, 140));

  // Wheel.
  layout.wheelCentre = ref.P(540, 940);
  layout.wheelRadius = ref(300);
  // A pale disc under the wheel, showing as a halo 36 units wide.
  c.FillCircle(layout.wheelCentre, layout.wheelRadius * 1.12f, Hex(0xFFE9B0, 160));
  DrawWheel(c, layout.wheelCentre, layout.wheelRadius, needleDeg);

  // Reward line.
  TextStyle reward = Label(ref(40), kTextDark);
  // Label never gives an outline below one pixel, so plain text has to clear it afterwards; alpha
  // 0 turns the shadow off.
  reward.outline = 0;
  reward.shadowColor = {0, 0, 0, 0};
  c.DrawText("Coins collected", ref(540), ref(1290), reward);
  CoinPill(c, ref, ref.R(370, 1320, 340, 84), "250 \xC3\x97 5");

  // Its lower edge, at 1590, meets the bottom of the panel.
  layout.claimButton = ref.R(250, 1440, 580, 150);
  Button(c, ref, "button_green", layout.claimButton, "CLAIM 1250", ref(62));
  TextStyle no = Label(ref(40));
  no.face = FontFace::Regular;
  // Sits 90 units below the panel, over the dimmed lobby, so it keeps the outline from Label.
  c.DrawText("No, thanks", ref(540), ref(1680), no);
  return layout;
}

}  // namespace app

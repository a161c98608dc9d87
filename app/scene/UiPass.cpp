// The UI pass: every graphic the engine's UI lists, in its draw order. Images draw their
// sprite (or a plain colour) through their fill; shape images draw their shape; texts use
// the embedded fonts, shrunk to fit their rectangle; toggles without a picture of their own
// draw as switches; the control under a held touch draws pressed in; controls that are not
// interactable dim.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/UnitDrawing.h"
#include "app/scene/SceneRenderer.h"
#include "app/scene/SceneView.h"
#include "app/scene/UiTextLayout.h"
#include "content/visuals/Palette.h"
#include "content/visuals/WheelSectors.h"
#include "content/assets/AssetIndex.h"
#include "content/assets/SpriteId.h"
#include "content/visuals/Visuals.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/video/VideoPlayer.h"

namespace app {

namespace ca = content::art;
using namespace content::art::palette;
using scene::Multiply;
using scene::ToRgba;

namespace {

// Starts at the object itself, so a control counts as being under itself. DrawUi needs that: the
// pressed control's own graphic shrinks together with those of its children. A null object is
// under nothing.
bool IsUnder(const engine::GameObject* go, const engine::GameObject* ancestor) {
  for (const engine::GameObject* g = go; g; g = g->parent())
    if (g == ancestor) return true;
  return false;
}

// The object's turn about the screen axis in degrees (counter-clockwise), with its UI
// parents' turns added.
float UiAngle(const engine::GameObject* go) {
  float deg = 0;
  // Adding up the z angles gives the true turn only while each object in the chain turns purely
  // about the screen axis, as flat UI does.
  for (const engine::GameObject* g = go; g; g = g->parent()) {
    const engine::Quat& q = g->transform().localRotation;
    // A quaternion without a vector part is no turn. Skipping it saves the Euler conversion and
    // keeps the sum at exactly 0 for upright widgets, which DrawUi tests with `angle != 0` to
    // choose its drawing path.
    if (q.x == 0 && q.y == 0 && q.z == 0) continue;
    deg += g->transform().localEulerAngles().z;
  }
  // Whole turns drop out, so a parent at 270 and a child at 90 give 0 and the picture counts as
  // upright. The sign is kept, so the result lies strictly between -360 and 360; a non-finite sum
  // becomes 0.
  deg = std::fmod(deg, 360.0f);
  return std::isfinite(deg) ? deg : 0.0f;
}

// 9-slice sprites keep their corners at about the UI's scale (the art is drawn for the
// 1080-wide reference canvas), or smaller when the rectangle is too small for them.
float CornerScale(const content::assets::SpriteEntry& info, RectF r, float uiScale) {
  if (info.slices.Empty()) return 1.0f;
  // The tightest of the three limits wins. A 100x100 sprite in a 50x200 rectangle at UI scale 1
  // gives min(0.5, 2, 1.25) = 0.5, so the corners shrink to suit the narrow side. The absolute
  // value keeps a mirrored (negative) scale from turning the result negative.
  float k = std::min({r.w / static_cast<float>(info.w), r.h / static_cast<float>(info.h), std::fabs(uiScale) * 1.25f});
  return std::clamp(k, 0.1f, 4.0f);
}

// Rounds the edges rather than the size, so two rectangles that share an edge still meet without a
// gap or overlap. With x 10.4 and width 10.2 the edges go to 10 and 21, giving width 11. A thin
// rectangle can collapse to width 0, so DrawUi checks the size again afterwards.
RectF Round(RectF r) {
  float x0 = std::round(r.x), y0 = std::round(r.y), x1 = std::round(r.Right()), y1 = std::round(r.Bottom());
  return {x0, y0, x1 - x0, y1 - y0};
}

// The largest rectangle of the given width/height ratio that fits inside r, centred on the axis
// with room to spare: 200x100 at aspect 1 becomes 100x100, moved 50 to the right. A zero, negative
// or NaN aspect leaves r unchanged. The height of r must not be 0.
RectF FitAspect(RectF r, float aspect) {
  if (!(aspect > 0)) return r;
  if (r.w / r.h > aspect) {
    float w = r.h * aspect;
    return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
  }
  float h = r.w / aspect;
  return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

// The point where a ray from the rectangle's centre at `deg` (0 up, clockwise) leaves it.
Vec2 RectEdge(RectF r, float deg) {
  float a = deg * engine::kDeg2Rad;
  // Canvas y grows downwards, hence the minus: 0 degrees points up and 90 points right.
  Vec2 d{std::sin(a), -std::cos(a)};
  Vec2 c = r.Centre();
  // The distance along the ray to the vertical sides, then to the horizontal ones. A ray parallel
  // to a pair of sides never meets them, so it gets a huge distance instead of a division by zero,
  // and the other pair decides.
  float tx = std::fabs(d.x) > 1e-6f ? (r.w * 0.5f) / std::fabs(d.x) : 1e9f;
  float ty = std::fabs(d.y) > 1e-6f ? (r.h * 0.5f) / std::fabs(d.y) : 1e9f;
  // The side met first is where the ray leaves. For a 100x40 rectangle at 45 degrees, tx is about
  // 70.7 and ty about 28.3, so it exits through the top, 20 right of and 20 above the centre.
  float t = std::min(tx, ty);
  return {c.x + d.x * t, c.y + d.y * t};
}

// A radial fill: the wedge of the rectangle from startDeg sweeping sweepDeg clockwise, as a
// triangle fan (uv over the rectangle for sprites).
std::vector<Vertex> RadialFan(RectF r, float startDeg, float sweepDeg, Rgba color) {
  std::vector<Vertex> v;
  // Slices span at most 10 degrees, and there are at least two: a quarter fill of 90 degrees makes
  // 9 triangles, 27 vertices.
  int steps = std::max(2, static_cast<int>(std::ceil(sweepDeg / 10.0f)));
  Vec2 c = r.Centre();
  // Texture coordinates follow the position in the whole rectangle, so a partial fan uncovers part
  // of the picture instead of squeezing all of it into the wedge. This divides by the rectangle's
  // size, which must not be 0.
  auto uv = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.w, (p.y - r.y) / r.h}; };
  Vec2 prev = RectEdge(r, startDeg);
  for (int i = 1; i <= steps; ++i) {
    Vec2 next = RectEdge(r, startDeg + sweepDeg * static_cast<float>(i) / static_cast<float>(steps));
    v.push_back({c, color, uv(c)});
    v.push_back({prev, color, uv(prev)});
    v.push_back({next, color, uv(next)});
    // Each slice starts at the exact point where the last one ended, so no seam opens between
    // them.
    prev = next;
  }
  return v;
}

void DrawSwitch(Canvas& c, RectF r, bool on, Rgba tint) {
  RectF track = FitAspect(r, 1.8f);
  track = Round(track);
  BoxStyle box;
  box.fill = on ? kGreenTop : kGreyTop;
  box.fillBottom = on ? kGreenBottom : kGreyBottom;
  box.radius = track.h * 0.5f;
  box.border = std::max(2.0f, std::round(track.h * 0.08f));
  box.borderColor = kInk;
  // Only the tint's alpha is used; the switch's colours come from the palette and its on/off
  // state.
  c.PushAlpha(tint.a / 255.0f);
  c.DrawBox(track, box);
  float kr = std::round(track.h * 0.36f);
  Vec2 knob{on ? track.Right() - track.h * 0.5f : track.x + track.h * 0.5f, track.y + track.h * 0.5f};
  // Painted back to front: a translucent shadow slightly lower, an ink ring, then the white knob
  // on top.
  c.FillCircle({std::round(knob.x), std::round(knob.y + track.h * 0.04f)}, kr + box.border, WithAlpha(kInk, 160));
  c.FillCircle({std::round(knob.x), std::round(knob.y)}, kr + box.border * 0.5f, kInk);
  c.FillCircle({std::round(knob.x), std::round(knob.y)}, kr, kWhite);
  TextStyle st;
  st.size = track.h * 0.36f;
  st.align = Align::Center;
  st.valign = VAlign::Middle;
  st.outline = std::max(1.0f, st.size * 0.1f);
  // Centres the word in the part of the track the knob leaves free. On a 180x100 track at x 0,
  // "on" puts the knob at 130 and the word at 40; "off" puts them at 50 and 140.
  float tx = on ? track.x + (track.w - track.h) * 0.5f : track.Right() - (track.w - track.h) * 0.5f;
  c.DrawText(on ? "ON" : "OFF", tx, track.y + track.h * 0.5f, st);
  c.PopAlpha();
}

// `star` twinkling in a ring around the rectangle.
void DrawSparkles(Canvas& c, RectF r, float t, const content::assets::SpriteEntry* star, Rgba tint) {
  if (!star) return;
  Vec2 ctr = r.Centre();
  float rad = std::min(r.w, r.h) * 0.46f;
  c.PushAlpha(tint.a / 255.0f);
  for (int k = 0; k < 10; ++k) {
    // Ten stars evenly spaced, the ring turning 0.05 of a circle per second, so once round takes
    // 20 seconds.
    float a = (static_cast<float>(k) / 10.0f + t * 0.05f) * 2.0f * engine::kPi;
    // Runs from 0 to 1; the offset per star keeps them from twinkling in step.
    float pulse = 0.5f + 0.5f * std::sin(t * 4.0f + static_cast<float>(k) * 1.7f);
    // Rounded to an even size so that half of it is a whole number of pixels. The star then grows
    // and shrinks about a steady centre instead of jittering by half a pixel.
    float s = std::round(rad * (0.07f + 0.05f * pulse) / 2.0f) * 2.0f;
    if (s < 2) continue;
    Vec2 p{ctr.x + std::cos(a) * rad, ctr.y + std::sin(a) * rad};
    c.DrawSprite(star->name, {std::round(p.x - s * 0.5f), std::round(p.y - s * 0.5f), s, s},
                 WithAlpha(kWhite, static_cast<uint8_t>(120 + 135 * pulse)));
  }
  c.PopAlpha();
}

void DrawWheelLabels(Canvas& c, RectF r) {
  Vec2 ctr = r.Centre();
  float radius = std::min(r.w, r.h) * 0.5f;
  // Is 1 when the shorter side is 512 pixels; text, outline and shadow all scale with it, so a 256
  // pixel wheel gets text of size 23.
  float k = radius * 2.0f / 512.0f;
  TextStyle st;
  st.size = std::max(8.0f, std::round(46.0f * k));
  st.align = Align::Center;
  st.valign = VAlign::Middle;
  st.outline = std::max(1.0f, std::round(5.0f * k));
  st.shadowColor = WithAlpha(kInk, 120);
  st.shadowOffset = {0, std::max(1.0f, std::round(4.0f * k))};
  for (const ca::WheelSector& s : ca::WheelSectors()) {
    float mid = 0.5f * (s.fromDeg + s.toDeg) * engine::kDeg2Rad;
    // Sector angles start at the top and run counter-clockwise, hence the minus on the sine: a
    // sector centred on 90 degrees has its label on the left.
    Vec2 at{ctr.x - std::sin(mid) * radius * 0.68f, ctr.y - std::cos(mid) * radius * 0.68f};
    st.outlineColor = s.multiplier >= 5 ? kGoldDeep : kInk;
    c.DrawText("\xC3\x97" + std::to_string(s.multiplier), std::round(at.x), std::round(at.y), st);
  }
}

// The intro video: a title card where a Fighter and an Archer of each side square up.
void DrawIntro(Canvas& c, RectF r, const engine::VideoPlayer* player, Rgba tint) {
  // Stays 0, the opening picture, when there is no player or it reports no frames.
  float t = 0;
  if (player && player->frameCount > 0)
    t = static_cast<float>(player->frame()) / static_cast<float>(std::max<int64_t>(1, player->frameCount - 1));
  t = std::clamp(t, 0.0f, 1.0f);
  c.PushAlpha(tint.a / 255.0f);
  BoxStyle sky;
  sky.fill = Hex(0x5A4FCF);
  sky.fillBottom = Hex(0x2B2A55);
  c.DrawBox(Round(r), sky);
  // Rays turning behind the title.
  Vec2 ctr{r.x + r.w * 0.5f, r.y + r.h * 0.42f};
  float turn = t * 90.0f;
  std::vector<Vertex> rays;
  // Width plus height is longer than any line inside the rectangle, so the rays pass its edges
  // from wherever they start; the clip below trims them.
  float reach = r.w + r.h;
  // Stepping by two gives six rays, 60 degrees apart and 15 degrees wide.
  for (int k = 0; k < 12; k += 2) {
    float a0 = (turn + static_cast<float>(k) * 30.0f) * engine::kDeg2Rad, a1 = a0 + 15.0f * engine::kDeg2Rad;
    Rgba ray = WithAlpha(kWhite, 26);
    rays.push_back({ctr, ray, {}});
    rays.push_back({{ctr.x + std::sin(a0) * reach, ctr.y - std::cos(a0) * reach}, ray, {}});
    rays.push_back({{ctr.x + std::sin(a1) * reach, ctr.y - std::cos(a1) * reach}, ray, {}});
  }
  c.PushClip(Round(r));
  c.DrawTriangles(rays);
  c.PopClip();
  float u = r.w / 1080.0f;
  // The four units, walking in from the sides during the first third.
  float in = std::clamp(t * 3.0f, 0.0f, 1.0f);
  // Eases out: halfway through the walk (in = 0.5) the units have covered 0.75 of the way.
  float ease = 1.0f - (1.0f - in) * (1.0f - in);
  float scale = std::round(2.2f * u * 90.0f) / 90.0f;
  float feetY = std::round(r.y + r.h * 0.86f);
  float walkPhase = std::fmod(t * 8.0f, 1.0f);
  ca::UnitPose pose = in < 1.0f ? ca::UnitPose::Walk : ca::UnitPose::Attack;
  float ph = in < 1.0f ? walkPhase : std::fmod((t - 0.34f) * 3.0f, 1.0f);
  // The archers start a tenth of the width outside the rectangle and stop a tenth inside it; the
  // right side mirrors the left.
  float left = r.x + r.w * (0.2f * ease - 0.1f), right = r.Right() - r.w * (0.2f * ease - 0.1f);
  DrawUnit(c, std::round(left), feetY, scale, ca::UnitKind::Archer, 3, ca::UnitSide::Player, pose, ph);
  DrawUnit(c, std::round(left + r.w * 0.16f), feetY + std::round(30 * u), scale, ca::UnitKind::Fighter, 5, ca::UnitSide::Player,
           pose, ph);
  DrawUnit(c, std::round(right), feetY, scale, ca::UnitKind::Archer, 3, ca::UnitSide::Enemy, pose, ph);
  DrawUnit(c, std::round(right - r.w * 0.16f), feetY + std::round(30 * u), scale, ca::UnitKind::Fighter, 5, ca::UnitSide::Enemy,
           pose, ph);
  // The title drops in and settles.
  float drop = std::clamp((t - 0.1f) * 4.0f, 0.0f, 1.0f);
  // Falls from 1 at t = 0.1 to 0 at t = 0.35. At 1 the title sits 0.35 of the height above its
  // resting place at 0.3, so it starts just above the top edge.
  float bounce = drop < 1.0f ? (1.0f - drop) * (1.0f - drop) : 0.0f;
  float ty = std::round(r.y + r.h * 0.3f - bounce * r.h * 0.35f);
  TextStyle title;
  title.size = std::round(150 * u);
  title.align = Align::Center;
  title.valign = VAlign::Middle;
  title.color = kGold;
  title.outline = std::round(12 * u);
  title.shadowColor = WithAlpha(kInk, 200);
  title.shadowOffset = {0, std::round(12 * u)};
  c.DrawText("MERGE", std::round(ctr.x), ty, title);
  title.color = kWhite;
  c.DrawText("FIGHT!", std::round(ctr.x), ty + std::round(165 * u), title);
  c.PopAlpha();
}

void DrawUiText(Canvas& c, const engine::Text& text, RectF r, float scale, Rgba color) {
  if (color.a == 0) return;
  // Sized, and wrapped where it must be, to fit the rectangle (UiTextLayout).
  const UiTextLayout& laid = LayOutUiText(c, text, r, scale, color);
  if (laid.size <= 0) return;
  const std::vector<std::string>& lines = laid.lines;
  float size = laid.size;
  FontFace face = laid.face;
  float lineH = laid.lineHeight;
  float total = lineH * static_cast<float>(lines.size());

  TextStyle st;
  st.size = size;
  st.face = face;
  // The colour goes in opaque and its alpha is applied through PushAlpha below, so the outline and
  // shadow fade along with the letters.
  st.color = WithAlpha(color, 255);
  st.valign = VAlign::Middle;
  if (laid.outline > 0) {
    st.outline = laid.outline;
    st.outlineColor = kInk;
    st.shadowColor = WithAlpha(kInk, 140);
    st.shadowOffset = {0, std::max(1.0f, std::round(size * 0.07f))};
  }
  // Column 0 to 2 is left to right, row 0 to 2 top to bottom. An alignment value outside the cases
  // stays centred.
  int col = 1, row = 1;
  switch (text.alignment) {
    case engine::TextAnchor::UpperLeft:
      col = 0;
      row = 0;
      break;
    case engine::TextAnchor::UpperCenter:
      col = 1;
      row = 0;
      break;
    case engine::TextAnchor::UpperRight:
      col = 2;
      row = 0;
      break;
    case engine::TextAnchor::MiddleLeft:
      col = 0;
      row = 1;
      break;
    case engine::TextAnchor::MiddleCenter:
      col = 1;
      row = 1;
      break;
    case engine::TextAnchor::MiddleRight:
      col = 2;
      row = 1;
      break;
    case engine::TextAnchor::LowerLeft:
      col = 0;
      row = 2;
      break;
    case engine::TextAnchor::LowerCenter:
      col = 1;
      row = 2;
      break;
    case engine::TextAnchor::LowerRight:
      col = 2;
      row = 2;
      break;
  }
  st.align = col == 0 ? Align::Left : (col == 1 ? Align::Center : Align::Right);
  float x = col == 0 ? r.x : (col == 1 ? r.x + r.w * 0.5f : r.Right());
  // The middle of the first line, since the style anchors text by its middle. Two lines of 30 in a
  // rectangle 100 high total 60: centred, they sit at 35 and 65; at the bottom, at 55 and 85.
  float firstMid = row == 0 ? r.y + lineH * 0.5f
                            : (row == 1 ? r.y + (r.h - total) * 0.5f + lineH * 0.5f : r.Bottom() - total + lineH * 0.5f);
  c.PushAlpha(color.a / 255.0f);
  for (size_t i = 0; i < lines.size(); ++i)
    c.DrawText(lines[i], std::round(x), std::round(firstMid + lineH * static_cast<float>(i)), st);
  c.PopAlpha();
}

}  // namespace

// Takes the graphics in list order, later ones painting over earlier ones. Each is mapped to
// canvas pixels, shrunk if pressed, then sent to the first branch that fits: text, switch, shape,
// turned sprite, radial fill, and last the ordinary sprite or plain colour.
void SceneRenderer::DrawUi(engine::World& world, Canvas& canvas) {
  scene::ScreenMap map = scene::ScreenMap::For(canvas);
  std::vector<engine::UIDrawable> items = engine::UI::CollectDrawables(world);

  // The control under a held touch draws pressed in.
  const engine::GameObject* pressed = nullptr;
  // Only the first touch presses a control, and one that has just ended or been cancelled no
  // longer does.
  if (engine::Input::touchCount() > 0) {
    engine::Touch t = engine::Input::GetTouch(0);
    if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
      if (const engine::Component* hit = engine::UI::HitTest(world, t.position)) pressed = hit->gameObject();
  }
  RectF pressedRect{};
  // Unscaled time, so the sparkles keep moving while the game's time scale is 0.
  float now = static_cast<float>(world.time().unscaledTime);

  for (const engine::UIDrawable& d : items) {
    const engine::Graphic* g = d.graphic;
    if (!g) continue;
    const engine::GameObject* go = g->gameObject();
    RectF r = map.Rect(d.screenRect.x, d.screenRect.y, d.screenRect.w, d.screenRect.h);
    if (pressed && IsUnder(go, pressed)) {
      // Kept before shrinking, so children listed after the control shrink about its centre and
      // the whole moves as one piece. Until it is known, a child shrinks about its own centre.
      if (go == pressed) pressedRect = r;
      Vec2 pc = pressedRect.w > 0 ? pressedRect.Centre() : r.Centre();
      const float k = 0.94f;
      // With the centre at 100, a left edge at 50 and width 100 become 53 and 94.
      r = {pc.x + (r.x - pc.x) * k, pc.y + (r.y - pc.y) * k, r.w * k, r.h * k};
    }
    // Drops what is too small to see, before the aspect and texture maths below divide by the
    // size.
    if (r.w <= 0.5f || r.h <= 0.5f) continue;
    Rgba tint = ToRgba(g->color);

    if (const auto* text = dynamic_cast<const engine::Text*>(g)) {
      DrawUiText(canvas, *text, r, d.scale.y * map.ky, tint);
      ++_stats.widgets;
      continue;
    }
    const auto* img = dynamic_cast<const engine::Image*>(g);
    if (!img) continue;

    // A control that cannot be used dims its own picture.
    if (const auto* control = go->GetComponent<engine::Selectable>(); control && !control->interactable)
      tint = Multiply(tint, Rgba{200, 200, 200, 170});
    if (tint.a == 0) continue;
    float fill = img->effectiveFill();
    // Nothing to show. RadialFan makes at least two slices, so an empty fill has to stop here.
    if (img->fillMethod != engine::Image::FillMethod::None && fill <= 0) continue;

    const content::assets::SpriteEntry* info = content::assets::Sprite(img->sprite);
    const auto* toggle = go->GetComponent<engine::Toggle>();
    const auto* shaped = dynamic_cast<const content::ShapeImage*>(img);
    // The value for an image that is no ShapeImage is a mere filler: each test of `shape` also
    // requires `shaped`.
    content::UiShape shape = shaped ? shaped->shape : content::UiShape::WheelLabels;
    // A toggle with nothing of its own to show (no picture, no parts under it) draws as a
    // switch; one built of parts draws its parts, its plain track as a pill.
    if ((shaped && shape == content::UiShape::Switch) || (toggle && !img->sprite && go->transform().childCount() == 0)) {
      // A switch shape on an object without a Toggle shows as off.
      DrawSwitch(canvas, r, toggle && toggle->isOn(), tint);
      ++_stats.widgets;
      continue;
    }
    if (shaped) {
      bool drawn = true;
      switch (shape) {
        case content::UiShape::Intro:
          DrawIntro(canvas, r, go->GetComponent<engine::VideoPlayer>(), tint);
          break;
        case content::UiShape::Sparkles:
          DrawSparkles(canvas, r, now, info, tint);
          break;
        case content::UiShape::Dot: {
          float rad = std::round(std::min(r.w, r.h) * 0.5f);
          Vec2 c{std::round(r.Centre().x), std::round(r.Centre().y)};
          canvas.FillCircle(c, rad, kInk);
          // The ink disc shows as a rim a fifth of the radius wide, at least one pixel: radius 10
          // leaves a coloured disc of 8. The dot is painted opaque whatever the tint's alpha.
          canvas.FillCircle(c, std::max(1.0f, rad - std::max(1.0f, std::round(rad * 0.2f))), WithAlpha(tint, 255));
          break;
        }
        case content::UiShape::Switch:
        case content::UiShape::WheelLabels:
          drawn = false;  // the picture below, with its labels
          break;
      }
      if (drawn) {
        ++_stats.widgets;
        continue;
      }
    }
    std::string_view art = info ? info->name : std::string_view();
    RectF dst = r;
    if (info && img->preserveAspect) dst = FitAspect(r, static_cast<float>(info->w) / static_cast<float>(info->h));
    dst = Round(dst);
    // Rounding can empty a rectangle that passed the earlier check: edges at 0.6 and 1.3 both land
    // on 1.
    if (dst.w <= 0 || dst.h <= 0) continue;

    float angle = UiAngle(go);
    if (info && angle != 0) {
      // Turned pictures (the wheel's needle) turn about their rect's pivot.
      Vec2 pivot{0.5f, 0.5f};
      // The engine measures the pivot from the bottom, the canvas from the top, so y is flipped.
      if (const auto* rt = go->GetComponent<engine::RectTransform>()) pivot = {rt->pivot.x, 1.0f - rt->pivot.y};
      // UiAngle counts counter-clockwise, the canvas the other way, hence the minus. This path
      // ends here, so a turned picture takes no fill and no corner scaling.
      canvas.DrawSpriteRotated(art, dst, -angle, pivot, tint);
      ++_stats.widgets;
      continue;
    }

    // Set when a fill pushes a clip, which must be popped after the picture is drawn. A new early
    // exit past this switch would have to pop it too, or the clip would cut later widgets.
    bool clipped = false;
    switch (img->fillMethod) {
      case engine::Image::FillMethod::None:
        break;
      case engine::Image::FillMethod::Horizontal: {
        // The clip cuts the picture rather than squeezing it: 200 wide at fill 0.25 shows 50
        // pixels, at the right end for origin 1 and otherwise at the left.
        float w = std::round(dst.w * fill);
        canvas.PushClip(img->fillOrigin == 1 ? RectF{dst.Right() - w, dst.y, w, dst.h} : RectF{dst.x, dst.y, w, dst.h});
        clipped = true;
        break;
      }
      case engine::Image::FillMethod::Vertical: {
        float h = std::round(dst.h * fill);
        // Origin 1 fills down from the top; any other value fills up from the bottom.
        canvas.PushClip(img->fillOrigin == 1 ? RectF{dst.x, dst.y, dst.w, h} : RectF{dst.x, dst.Bottom() - h, dst.w, h});
        clipped = true;
        break;
      }
      case engine::Image::FillMethod::Radial360: {
        // A full circle needs no fan and falls through to the ordinary drawing below, which keeps
        // 9-slice corners.
        if (fill < 1.0f) {
          static constexpr float kOrigin[4] = {180.0f, 90.0f, 0.0f, 270.0f};  // bottom, right, top, left
          float start = kOrigin[std::clamp(img->fillOrigin, 0, 3)];
          float sweep = 360.0f * fill;
          // The fan only sweeps clockwise, so a counter-clockwise fill starts earlier and ends at
          // the origin: a quarter from the top runs from -90 to 0.
          if (!img->fillClockwise) start -= sweep;
          std::vector<Vertex> fan = RadialFan(dst, start, sweep, tint);
          if (info) {
            canvas.DrawTriangles(fan, art);
          } else {
            canvas.DrawTriangles(fan);
          }
          ++_stats.widgets;
          continue;
        }
        break;
      }
    }

    if (info) {
      if (shaped && shape == content::UiShape::WheelLabels) {
        canvas.DrawSprite(art, dst, tint);
        // The numbers go over the wheel picture, so they must be drawn after it.
        DrawWheelLabels(canvas, dst);
      } else {
        canvas.DrawSprite(art, dst, tint, CornerScale(*info, dst, d.scale.y * map.ky));
      }
    } else if (!img->sprite) {
      // A plain colour: full-screen shades stay square, smaller panels get soft corners.
      bool backdrop = dst.w >= canvas.Width() * 0.9f && dst.h >= canvas.Height() * 0.5f;
      // A toggle that gets here has children, since a childless one without a sprite was drawn as
      // a switch above. Its children supply the knob or mark; this is only the track.
      if (toggle) {
        BoxStyle track;
        track.fill = tint;
        track.radius = std::min(dst.w, dst.h) * 0.5f;
        track.border = std::max(1.0f, std::round(std::min(dst.w, dst.h) * 0.07f));
        track.borderColor = kInk;
        canvas.DrawBox(dst, track);
      } else if (backdrop || tint.a < 255 || std::min(dst.w, dst.h) < 12) {
        // Translucent panels and strips thinner than 12 pixels also stay square.
        canvas.FillRect(dst, tint);
      } else {
        canvas.FillRoundRect(dst, std::round(std::min(dst.w, dst.h) * 0.18f), tint);
      }
    }
    // A sprite the art does not know draws nothing (its children still draw).
    if (clipped) canvas.PopClip();
    ++_stats.widgets;
  }
}

}  // namespace app

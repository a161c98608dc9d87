#include "app/desktop/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ads/StandInAdManager.h"
#include "app/render/HudDrawing.h"
#include "app/render/UnitDrawing.h"
#include "content/visuals/Palette.h"

namespace app {

using namespace content::art::palette;

namespace {

bool Rewarded(StandInAdManager::Kind k) {
  // A rewarded interstitial counts as rewarded, so it gets the longer countdown and the reward
  // wording.
  return k == StandInAdManager::Kind::Rewarded || k == StandInAdManager::Kind::RewardedInterstitial;
}

bool gBrief = false;  // main thread only

}  // namespace

void AdOverlay::SetBrief(bool brief) { gBrief = brief; }
bool AdOverlay::brief() { return gBrief; }

bool AdOverlay::Showing() { return StandInAdManager::AdvertisementShowing(); }

float AdOverlay::SecondsLeft() {
  if (!Showing()) return 0;
  // Brief wins over the kind, so even a rewarded advertisement then counts down from 1 second.
  // Otherwise a rewarded one shown for 3.2 s has 5 - 3.2 = 1.8 s left, and the result stays at 0
  // once the time is over.
  float total = gBrief ? kBriefSeconds : Rewarded(StandInAdManager::showingKind()) ? kRewardedSeconds : kInterstitialSeconds;
  return std::max(0.0f, total - StandInAdManager::showingSeconds());
}

void AdOverlay::DrawBrief(Canvas& c) {
  float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  // The layout is written for a canvas 1080 wide and scaled by width alone. At 540 wide u is 0.5,
  // so the card R(110, 700, 860, 520) lands at 55, 350 with size 430 by 260. Rounding keeps box
  // edges on whole pixels.
  float u = w / 1080.0f;
  auto R = [u](float x, float y, float rw, float rh) {
    return RectF{std::round(x * u), std::round(y * u), std::round(rw * u), std::round(rh * u)};
  };
  c.FillRect({0, 0, w, h}, WithAlpha(kInk, 200));
  BoxStyle card;
  card.fill = Hex(0x2E2A7A);
  card.radius = 40 * u;
  card.border = 6 * u;
  card.borderColor = kWhite;
  RectF box = R(110, 700, 860, 520);
  c.DrawBox(box, card);
  TextStyle tag;
  tag.size = std::round(34 * u);
  tag.face = FontFace::Bold;
  tag.color = kInk;
  tag.align = Align::Center;
  tag.valign = VAlign::Middle;
  BoxStyle pill;
  pill.fill = kGold;
  pill.radius = 30 * u;
  c.DrawBox(R(340, 670, 400, 60), pill);
  c.DrawText("STAND-IN", std::round(540 * u), std::round(700 * u), tag);
  TextStyle title;
  title.size = std::round(52 * u);
  title.align = Align::Center;
  title.valign = VAlign::Middle;
  title.color = kWhite;
  title.outline = std::round(4 * u);
  c.DrawText("No advertisement", std::round(540 * u), std::round(830 * u), title);
  c.DrawText("on the desktop", std::round(540 * u), std::round(900 * u), title);
  TextStyle note = title;
  note.size = std::round(40 * u);
  note.color = kGoldLight;
  c.DrawText("Your reward is on its way", std::round(540 * u), std::round(1000 * u), note);
  float done = std::clamp(StandInAdManager::showingSeconds() / kBriefSeconds, 0.0f, 1.0f);
  RectF bar = R(240, 1090, 600, 36);
  BoxStyle back;
  back.fill = WithAlpha(kInk, 200);
  back.radius = bar.h * 0.5f;
  c.DrawBox(bar, back);
  if (done > 0) {
    BoxStyle fill;
    fill.fill = kGreenTop;
    fill.fillBottom = kGreenBottom;
    fill.radius = bar.h * 0.5f;
    // The fill is never narrower than it is high, so its round ends keep their shape: on a 1080
    // canvas 2% of 600 is 12, drawn as 36.
    c.DrawBox({bar.x, bar.y, std::max(bar.h, std::round(bar.w * done)), bar.h}, fill);
  }
}

void AdOverlay::Draw(Canvas& c) {
  // Cleared before either early return, so no button from an earlier advertisement stays
  // pressable; Press ignores an empty rectangle.
  _close = {};
  if (!Showing()) return;
  if (gBrief) {
    DrawBrief(c);
    return;
  }
  float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  float u = w / 1080.0f;
  auto R = [u](float x, float y, float rw, float rh) {
    return RectF{std::round(x * u), std::round(y * u), std::round(rw * u), std::round(rh * u)};
  };
  bool rewarded = Rewarded(StandInAdManager::showingKind());
  float shown = StandInAdManager::showingSeconds();
  float left = SecondsLeft();

  c.FillRect({0, 0, w, h}, WithAlpha(kInk, 235));
  // The "advertisement": a bright card for the game itself.
  BoxStyle card;
  card.fill = Hex(0x6C5CE7);
  card.fillBottom = Hex(0x2E2A7A);
  card.radius = 48 * u;
  card.border = 8 * u;
  card.borderColor = kWhite;
  card.shadowColor = WithAlpha(kInk, 160);
  card.shadowOffset = {0, 16 * u};
  card.shadowBlur = 24 * u;
  RectF box = R(90, 330, 900, 1240);
  c.DrawBox(box, card);

  TextStyle tag;
  tag.size = std::round(34 * u);
  tag.face = FontFace::Bold;
  tag.color = kInk;
  tag.align = Align::Center;
  tag.valign = VAlign::Middle;
  BoxStyle pill;
  pill.fill = kGold;
  pill.radius = 30 * u;
  c.DrawBox(R(340, 300, 400, 60), pill);
  c.DrawText(rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT", std::round(540 * u), std::round(330 * u), tag);

  TextStyle title;
  title.size = std::round(96 * u);
  title.align = Align::Center;
  title.valign = VAlign::Middle;
  title.color = kGold;
  title.outline = std::round(9 * u);
  title.shadowColor = WithAlpha(kInk, 180);
  title.shadowOffset = {0, std::round(8 * u)};
  c.DrawText("MERGE FIGHT", std::round(540 * u), std::round(500 * u), title);
  TextStyle sub = title;
  sub.size = std::round(48 * u);
  sub.color = kWhite;
  sub.outline = std::round(5 * u);
  c.DrawText("Merge. Fight. Win!", std::round(540 * u), std::round(610 * u), sub);

  // A little show: the two armies bob while the coins spin.
  float phase = std::fmod(shown * 1.5f, 1.0f);
  // Snaps the unit scale to steps of 1/90, so canvases of nearly equal width share one scale: 540
  // and 541 wide both give 108/90 = 1.2.
  float scale = std::round(2.4f * u * 90.0f) / 90.0f;
  DrawUnit(c, std::round(330 * u), std::round(1120 * u), scale, UnitKind::Fighter, 7, UnitSide::Player, UnitPose::Attack, phase);
  DrawUnit(c, std::round(750 * u), std::round(1120 * u), scale, UnitKind::Archer, 7, UnitSide::Enemy, UnitPose::Attack, phase);
  for (int k = 0; k < 5; ++k) {
    float x = 300.0f + 120.0f * static_cast<float>(k);
    // Each coin's wave is one radian ahead of its left neighbour's, so the row ripples instead of
    // moving as one.
    float y = 1220.0f + 18.0f * std::sin(shown * 4.0f + static_cast<float>(k));
    // Offsets of 0.2 spread the five coins evenly over one spin: 0, 0.2, 0.4, 0.6 and 0.8.
    DrawCoin(c, {std::round(x * u), std::round(y * u)}, std::round(90 * u), std::fmod(shown + 0.2f * k, 1.0f));
  }

  // The countdown bar and the close control.
  float total = rewarded ? kRewardedSeconds : kInterstitialSeconds;
  // Uses the same total as SecondsLeft, so the bar is full just when the countdown reaches 0.
  float done = std::clamp(shown / total, 0.0f, 1.0f);
  RectF bar = R(190, 1420, 700, 40);
  BoxStyle back;
  back.fill = WithAlpha(kInk, 200);
  back.radius = bar.h * 0.5f;
  c.DrawBox(bar, back);
  if (done > 0) {
    BoxStyle fill;
    fill.fill = kGreenTop;
    fill.fillBottom = kGreenBottom;
    fill.radius = bar.h * 0.5f;
    c.DrawBox({bar.x, bar.y, std::max(bar.h, std::round(bar.w * done)), bar.h}, fill);
  }
  TextStyle note = sub;
  note.size = std::round(40 * u);
  // Rounding up means 0.2 s left still reads 1 s; the closing text appears only at 0, when Press
  // begins to accept the button.
  std::string line = left > 0 ? (rewarded ? "Reward in " : "Close in ") + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                              : (rewarded ? "Reward earned! Close the video" : "Close the advertisement");
  c.DrawText(line, std::round(540 * u), std::round(1510 * u), note);

  // Straddles the card's top right corner. It is set during the countdown too, so Press must check
  // the time as well as the position.
  _close = R(890, 250, 130, 130);
  Vec2 cc = _close.Centre();
  float rad = std::round(_close.w * 0.5f);
  c.FillCircle({std::round(cc.x), std::round(cc.y)}, rad, kInk);
  c.FillCircle({std::round(cc.x), std::round(cc.y)}, rad - std::round(6 * u), left > 0 ? kGreyBottom : kEnemy);
  TextStyle x = tag;
  x.color = kWhite;
  x.size = std::round(left > 0 ? 52 * u : 64 * u);
  x.outline = std::round(4 * u);
  x.outlineColor = kInk;
  c.DrawText(left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "\xC3\x97", std::round(cc.x), std::round(cc.y), x);
}

// Swallows every press while an advertisement shows, hit or miss, so none reaches the game
// beneath. In brief mode the rectangle is empty, so a press is taken but ends nothing.
bool AdOverlay::Press(Vec2 p) {
  if (!Showing()) return false;
  // The hit area adds 30% of the button's size on each side: on a 1080 canvas the 130 wide button
  // at 890 accepts presses from 851 to 1059.
  if (SecondsLeft() <= 0 && _close.w > 0) {
    // A generous hit area round the button.
    RectF hit{_close.x - _close.w * 0.3f, _close.y - _close.h * 0.3f, _close.w * 1.6f, _close.h * 1.6f};
    if (hit.Contains(p)) StandInAdManager::Skip();
  }
  return true;
}

}  // namespace app

#pragma once
// The window's picture of the stand-in advertisement: while the stand-in ad manager has one
// on show, a full-screen card with a countdown; once the countdown ends, its close button
// ends the advertisement (the app then regains focus, which pays a rewarded one). Brief
// (the desktop's default), it is instead a card that says plainly it stands in for an
// advertisement the desktop build does not show, with a bar that fills in about a second,
// and no close button: the stand-in ends by itself and the reward follows.
#include "app/render/Canvas.h"

namespace app {

class AdOverlay {
 public:
  // Seconds before the close button works.
  static constexpr float kRewardedSeconds = 5.0f;
  static constexpr float kInterstitialSeconds = 3.0f;
  static constexpr float kBriefSeconds = 1.0f;

  // The brief stand-in (on) or the full one (off, the default).
  static void SetBrief(bool brief);
  static bool brief();

  // Whether an advertisement is on show (the overlay then takes every press).
  static bool Showing();
  // Seconds left before the advertisement on show may be closed.
  static float SecondsLeft();

  void Draw(Canvas& canvas);
  // A press at a canvas point while showing: ends the advertisement when it lands on the
  // close button after the countdown. Returns true when the overlay took the press.
  bool Press(Vec2 canvasPoint);

 private:
  void DrawBrief(Canvas& canvas);
  RectF _close;
};

}  // namespace app

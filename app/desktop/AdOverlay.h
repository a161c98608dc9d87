#pragma once
// The window's picture of the stand-in advertisement: while the stand-in ad manager has one
// on show, a full-screen card with a countdown; once the countdown ends, its close button
// ends the advertisement (the app then regains focus, which pays a rewarded one).
#include "app/render/Canvas.h"

namespace app {

class AdOverlay {
 public:
  // Seconds before the close button works.
  static constexpr float kRewardedSeconds = 5.0f;
  static constexpr float kInterstitialSeconds = 3.0f;

  // Whether an advertisement is on show (the overlay then takes every press).
  static bool Showing();
  // Seconds left before the advertisement on show may be closed.
  static float SecondsLeft();

  void Draw(Canvas& canvas);
  // A press at a canvas point while showing: ends the advertisement when it lands on the
  // close button after the countdown. Returns true when the overlay took the press.
  bool Press(Vec2 canvasPoint);

 private:
  RectF _close;
};

}  // namespace app

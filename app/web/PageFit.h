#pragma once
// Where the game's picture goes on a browser page of any shape. The canvas covers the page;
// its pixels are the page's CSS size times the device pixel ratio. A portrait page (as
// tall as 9:16 or taller, every phone held upright) is the game's screen whole: the world
// fills it and the UI, laid out on its 1080x1920 reference canvas, is fitted inside it by
// the engine, so nothing is off screen and every device pixel is drawn. A page wider than
// 9:16 (a desktop browser, a phone on its side) shows the 9:16 picture letterboxed.
#include <algorithm>
#include <cmath>

#include "app/desktop/Letterbox.h"

namespace app::web {

struct PageFit {
  int canvasW = 1, canvasH = 1;  // the canvas's pixels
  Letterbox box;                 // the game's screen inside them
  bool whole = true;             // the screen is the whole canvas (drawn straight to it)

  // cssW x cssH: the page's size in CSS pixels; dpr: device pixels per CSS pixel.
  static PageFit For(double cssW, double cssH, double dpr) {
    if (!(dpr > 0) || !std::isfinite(dpr)) dpr = 1;
    PageFit f;
    f.canvasW = std::max(1, static_cast<int>(std::lround(std::max(cssW, 1.0) * dpr)));
    f.canvasH = std::max(1, static_cast<int>(std::lround(std::max(cssH, 1.0) * dpr)));
    // 9:16 or taller, with a pixel's slack for rounding.
    f.whole = static_cast<long long>(f.canvasW) * 16 <= static_cast<long long>(f.canvasH) * 9 + 16;
    if (f.whole) {
      f.box.x = f.box.y = 0;
      f.box.w = f.canvasW;
      f.box.h = f.canvasH;
    } else {
      f.box = Letterbox::Fit(f.canvasW, f.canvasH);
    }
    return f;
  }
};

}  // namespace app::web

/*
 * Keeps the drawing surface's size in the current Services, holding both sides to at least 1 so
 * that aspect() never divides by zero.
 */
#include "engine/render/Screen.h"

#include "engine/core/Services.h"

namespace engine {

namespace {
struct ScreenSize {
  static constexpr bool kOwnedByRuntime = true;  // the window's, not the game's
  int width = 1080;
  int height = 1920;
};
ScreenSize& S() { return Services::Current().Get<ScreenSize>(); }
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }

void Screen::SetSize(int w, int h) {
  S().width = w < 1 ? 1 : w;
  S().height = h < 1 ? 1 : h;
}

}  // namespace engine

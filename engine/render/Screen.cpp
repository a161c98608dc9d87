#include "engine/render/Screen.h"

namespace engine {

namespace {
int g_width = 1080;
int g_height = 1920;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

void Screen::SetSize(int w, int h) {
  g_width = w < 1 ? 1 : w;
  g_height = h < 1 ? 1 : h;
}

}  // namespace engine

#pragma once
// Atlas packing for the art bake: shelves of images, tallest first, in a stable order, so
// the same images always land in the same places.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "content/assets/Image.h"

namespace artbake {

struct PackItem {
  int id;  // the caller's index
  int w, h;
};
struct Placed {
  int page = 0, x = 0, y = 0;
};

// Places every item on pages of at most pageW x pageH with a 2-pixel gap; the result is
// indexed like `items`. An item wider or taller than a page gets a page of its own.
inline std::vector<Placed> Pack(const std::vector<PackItem>& items, int pageW, int pageH) {
  constexpr int kGap = 2;
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].h > items[b].h; });
  std::vector<Placed> out(items.size());
  int page = 0, x = 0, y = 0, shelf = 0;
  for (size_t i : order) {
    const PackItem& it = items[i];
    if (x > 0 && x + it.w > pageW) {
      x = 0;
      y += shelf + kGap;
      shelf = 0;
    }
    if (y > 0 && y + it.h > pageH) {
      ++page;
      x = y = shelf = 0;
    }
    out[i] = Placed{page, x, y};
    x += it.w + kGap;
    shelf = std::max(shelf, it.h);
  }
  return out;
}

inline void Blit(const content::art::Image& src, content::art::Image& dst, int x, int y) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      int dx = x + i, dy = y + j;
      if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
      dst.rgba[static_cast<size_t>(dy) * dst.w + dx] = src.rgba[static_cast<size_t>(j) * src.w + i];
    }
}

// The painted (non-transparent) box of an image, and where it sat; an empty image for a
// wholly transparent one.
inline void Crop(const content::art::Image& img, content::art::Image& out, int& ox, int& oy) {
  int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
  for (int j = 0; j < img.h; ++j)
    for (int i = 0; i < img.w; ++i)
      if (img.rgba[static_cast<size_t>(j) * img.w + i] & 0xFFu) {
        x0 = std::min(x0, i);
        x1 = std::max(x1, i);
        y0 = std::min(y0, j);
        y1 = std::max(y1, j);
      }
  out = {};
  ox = oy = 0;
  if (x1 < 0) return;
  ox = x0;
  oy = y0;
  out.w = x1 - x0 + 1;
  out.h = y1 - y0 + 1;
  out.rgba.resize(static_cast<size_t>(out.w) * out.h);
  for (int j = 0; j < out.h; ++j)
    for (int i = 0; i < out.w; ++i)
      out.rgba[static_cast<size_t>(j) * out.w + i] = img.rgba[static_cast<size_t>(y0 + j) * img.w + x0 + i];
}

}  // namespace artbake

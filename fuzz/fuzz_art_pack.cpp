// libFuzzer target for the art pack reader: any bytes in the place of one packed picture are
// decoded to exactly the size the index asks for, or refused (an empty image), never a crash
// or an allocation beyond that size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "app/render/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The size the index would ask for: up to 256 x 256, taken from the first two bytes.
  const int w = 1 + data[0], h = 1 + data[1];
  content::art::Image img = app::UnpackPicture(std::span<const uint8_t>(data + 2, size - 2), w, h);
  if (!img.Empty() && (img.w != w || img.h != h || img.rgba.size() != static_cast<size_t>(w) * h)) {
    std::fprintf(stderr, "fuzz_art_pack: decoded %d x %d for %d x %d\n", img.w, img.h, w, h);
    std::abort();
  }
  return 0;
}

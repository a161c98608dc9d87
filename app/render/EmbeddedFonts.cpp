/*
 * Returns a view of font data linked into the program, so no caller copies or frees it; a face
 * other than Bold gets the regular one.
 */
#include "app/render/EmbeddedFonts.h"

namespace app {

namespace embedded {
extern const unsigned char kDejaVuSans[];
extern const std::size_t kDejaVuSansSize;
extern const unsigned char kDejaVuSansBold[];
extern const std::size_t kDejaVuSansBoldSize;
}  // namespace embedded

std::span<const uint8_t> EmbeddedFont(FontFace face) {
  if (face == FontFace::Bold) return {embedded::kDejaVuSansBold, embedded::kDejaVuSansBoldSize};
  return {embedded::kDejaVuSans, embedded::kDejaVuSansSize};
}

}  // namespace app

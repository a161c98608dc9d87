#pragma once
// The form of one baked picture in a packed file (the sprites' file, a unit look's frames),
// shared by the art bake that writes it and the game that reads it. Faster to read than a
// PNG: a 12-byte header, then one zlib stream of the pixels as the game holds them
// (content::art::Image's 0xRRGGBBAA words, little-endian), each row optionally stored as its
// difference from the row above (undone with one add per byte, no dependency along the
// row).
//
//   bytes 0..3   "MFP1"
//   bytes 4..5   width, bytes 6..7 height (little-endian)
//   byte  8      row filter: kFilterNone or kFilterUp
//   bytes 9..11  0
//   bytes 12..   zlib stream of width * height * 4 bytes
#include <cstddef>
#include <cstdint>

namespace content::art::packed {

inline constexpr uint8_t kMagic[4] = {'M', 'F', 'P', '1'};
inline constexpr size_t kHeaderBytes = 12;
inline constexpr uint8_t kFilterNone = 0;
inline constexpr uint8_t kFilterUp = 2;
inline constexpr int kMaxSide = 8192;

}  // namespace content::art::packed

#pragma once
// Floating-point numbers to and from text, byte for byte as std::to_chars / std::from_chars
// of a complete C++17 standard library, on every standard library (libc++ 13, as in Debian's
// emscripten, has neither for floating point):
//
//   FloatToChars    the shortest text that reads back as exactly this value, in fixed or
//                   scientific notation, whichever is shorter (fixed on a tie): "0.1",
//                   "1e+22", "-0", "inf", "nan"; std::errc::value_too_large when the buffer
//                   is too small (a 32-byte buffer always suffices)
//   FloatFromChars  correctly rounded (to nearest, ties to even); no leading blanks or '+';
//                   "inf", "infinity", "nan", "nan(...)" in any case; chars_format::fixed
//                   reads no exponent, scientific needs one; result_out_of_range (value left
//                   as it was) when the number overflows or rounds to zero
//
// Locale-independent, so a save or a dump reads the same everywhere.
#include <charconv>

namespace engine {

std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value,
                                      std::chars_format fmt = std::chars_format::general);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value,
                                      std::chars_format fmt = std::chars_format::general);

}  // namespace engine

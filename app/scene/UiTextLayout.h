#pragma once
// How a UI text sits in its rectangle: the font size, face and outline it is drawn with and
// its lines, so that every line (outline included) fits the rectangle's width and the lines
// together its height. The text's own line breaks are kept; a text too wide at its size is
// first shrunk a little, then also wrapped at spaces where the rectangle is tall enough,
// then shrunk further. The UI pass draws from it, and tests measure it.
#include <string>
#include <vector>

#include "app/render/Canvas.h"
#include "engine/ui/Graphic.h"

namespace app {

struct UiTextLayout {
  float size = 0;  // pixels, whole; 0: nothing to draw
  FontFace face = FontFace::Bold;
  float outline = 0;  // pixels round each glyph (light text on dark outlines)
  float lineHeight = 0;
  std::vector<std::string> lines;

  // The height the lines take: the first line's size and a line height for each further one.
  float BlockHeight() const { return lines.empty() ? 0 : size + lineHeight * static_cast<float>(lines.size() - 1); }
};

// Smallest size a text is shrunk to; below it the text overflows rather than vanish.
inline constexpr float kUiTextMinSize = 6.0f;
// Line height as a multiple of the size.
inline constexpr float kUiTextLineHeight = 1.18f;
// How far a text shrinks before it may also wrap (a fraction of its own size).
inline constexpr float kUiTextShrinkBeforeWrap = 0.85f;

// Whether text of this colour is drawn light on a dark outline.
bool UiTextIsLight(Rgba color);
// The outline width at a size for light text (0 for dark text).
float UiTextOutline(float size, bool light);

// Lays out `text` (its string, size and face) in `rect` (canvas pixels) at `scale` canvas
// pixels per canvas unit. Results are kept for texts laid out again unchanged.
const UiTextLayout& LayOutUiText(Canvas& canvas, const engine::Text& text, RectF rect, float scale, Rgba color);

}  // namespace app

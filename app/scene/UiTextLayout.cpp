/*
 * Steps the font size down one pixel at a time from the scaled size until the text and its outline
 * fit the rectangle, and keeps each result in a map per thread. LayOutUiText splits the string at
 * its newlines, tries those paragraphs unwrapped, and once it has shrunk far enough also tries the
 * greedy wrap of them. The reference it returns points into that map, so it holds only until a
 * later call on the same thread empties the map.
 */
#include "app/scene/UiTextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace app {

namespace {

// Splits at each newline and keeps empty pieces: "a\n\nb" gives "a", "" and "b". Even an empty
// string gives one entry, so the line counts further on never reach zero.
std::vector<std::string> Paragraphs(std::string_view s) {
  std::vector<std::string> out;
  while (true) {
    size_t nl = s.find('\n');
    out.emplace_back(s.substr(0, nl));
    if (nl == std::string_view::npos) break;
    s.remove_prefix(nl + 1);
  }
  return out;
}

// Greedy word wrap of each paragraph to `width` at `size`; a single word wider than the
// width stays whole on its own line (the caller shrinks then).
std::vector<std::string> Wrap(Canvas& c, const std::vector<std::string>& paragraphs, float size, FontFace face, float width) {
  std::vector<std::string> lines;
  for (const std::string& p : paragraphs) {
    std::string line;
    size_t i = 0;
    bool any = false;
    while (i <= p.size()) {
      size_t sp = p.find(' ', i);
      std::string word = p.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      i = sp == std::string::npos ? p.size() + 1 : sp + 1;
      // Runs of spaces give empty words, so in a wrapped paragraph they collapse to a single
      // space.
      if (word.empty()) continue;
      std::string tried = line.empty() ? word : line + " " + word;
      if (!line.empty() && c.MeasureText(tried, size, face).x > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = tried;
      }
      any = true;
    }
    // A paragraph without a word is pushed as it is, so a blank line keeps its height.
    lines.push_back(any ? line : p);
  }
  return lines;
}

float Widest(Canvas& c, const std::vector<std::string>& lines, float size, FontFace face) {
  float widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, c.MeasureText(l, size, face).x);
  return widest;
}

struct Key {
  std::string text;
  float size, w, h;
  bool bold, light;
  bool operator==(const Key& o) const {
    return text == o.text && size == o.size && w == o.w && h == o.h && bold == o.bold && light == o.light;
  }
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.text);
    for (float f : {k.size, k.w, k.h}) h = h * 1000003u ^ std::hash<float>()(f);
    return h * 31u + (k.bold ? 2u : 0u) + (k.light ? 1u : 0u);
  }
};

constexpr size_t kKeptLayouts = 1024;

}  // namespace

bool UiTextIsLight(Rgba c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 150; }

// At size 20 light text gets round(1.8) = 2 pixels; small sizes still get 1.
float UiTextOutline(float size, bool light) { return light ? std::max(1.0f, std::round(size * 0.09f)) : 0.0f; }

const UiTextLayout& LayOutUiText(Canvas& c, const engine::Text& text, RectF r, float scale, Rgba color) {
  static thread_local std::unordered_map<Key, UiTextLayout, KeyHash> kept;
  static const UiTextLayout none;
  float wanted = text.fontSize * std::fabs(scale);
  // The comparisons are negated so that NaN, which fails each of them, also ends in the empty
  // layout.
  if (text.text.empty() || !(wanted >= 2.0f) || !(r.w > 0) || !(r.h > 0)) return none;
  bool light = UiTextIsLight(color);
  Key key{text.text, wanted, r.w, r.h, text.bold, light};
  if (auto it = kept.find(key); it != kept.end()) return it->second;
  if (kept.size() >= kKeptLayouts) kept.clear();

  UiTextLayout out;
  out.face = (text.bold || text.fontSize >= 44) ? FontFace::Bold : FontFace::Regular;
  std::vector<std::string> paragraphs = Paragraphs(text.text);
  auto fits = [&](const std::vector<std::string>& lines, float size) {
    float outline = UiTextOutline(size, light);
    // Three lines at size 20 take 20 + 20 * 1.18 * 2 = 67.2 pixels.
    float block = size + size * kUiTextLineHeight * static_cast<float>(lines.size() - 1);
    return Widest(c, lines, size, out.face) + 2 * outline <= r.w && block <= r.h;
  };
  float start = std::max(kUiTextMinSize, std::floor(wanted));
  float size = start;
  std::vector<std::string> lines = paragraphs;
  for (;; size -= 1) {
    // The smallest size is taken whether or not the wrapped lines fit, which is what ends the
    // loop.
    if (size <= kUiTextMinSize) {
      size = kUiTextMinSize;
      lines = fits(paragraphs, size) ? paragraphs : Wrap(c, paragraphs, size, out.face, r.w - 2 * UiTextOutline(size, light));
      break;
    }
    if (fits(paragraphs, size)) {
      lines = paragraphs;
      break;
    }
    // With a start of 20 the sizes 20 to 18 are tried unwrapped only, and wrapping joins in from
    // 17.
    if (size <= start * kUiTextShrinkBeforeWrap) {
      std::vector<std::string> wrapped = Wrap(c, paragraphs, size, out.face, r.w - 2 * UiTextOutline(size, light));
      // A wrap that added no line would only repeat the layout that has just failed to fit.
      if (wrapped.size() > paragraphs.size() && fits(wrapped, size)) {
        lines = std::move(wrapped);
        break;
      }
    }
  }
  out.size = size;
  out.outline = UiTextOutline(size, light);
  out.lineHeight = size * kUiTextLineHeight;
  out.lines = std::move(lines);
  return kept.emplace(std::move(key), std::move(out)).first->second;
}

}  // namespace app

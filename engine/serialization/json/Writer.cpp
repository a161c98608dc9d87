/*
 * Produces compact JSON text by appending to one string. Keys and values first pass through
 * BeforeValue, which decides on the comma from the top of the _first stack and from _afterKey; the
 * Begin methods push an entry on that stack and the End methods pop it. Text is escaped by
 * AppendQuoted, which relies on Utf8SequenceLength for bytes outside ASCII. Callers must pair
 * Begin with End and put a Key before each value in an object, since the order of calls is not
 * checked.
 */
#include "engine/core/FloatChars.h"
#include "engine/serialization/json/Writer.h"

#include <charconv>
#include <cmath>

namespace engine::json {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  // The high bits of the lead byte give the length. A continuation byte (10xxxxxx) or anything
  // from 0xF8 up matches no pattern and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  if (n == 1) return 1;
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  uint32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
  // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // For example C0 80 decodes to 0, below the 0x80 minimum for two bytes, so it is refused.
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (size_t i = 0; i < s.size();) {
    // Printable ASCII other than the quote and the backslash goes out as it is, a run at once.
    size_t run = i;
    while (run < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[run]);
      if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
      ++run;
    }
    out.append(s.data() + i, run - i);
    i = run;
    if (i >= s.size()) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        ++i;
        continue;
      case '\\':
        out += "\\\\";
        ++i;
        continue;
      case '\n':
        out += "\\n";
        ++i;
        continue;
      case '\r':
        out += "\\r";
        ++i;
        continue;
      case '\t':
        out += "\\t";
        ++i;
        continue;
      case '\b':
        out += "\\b";
        ++i;
        continue;
      case '\f':
        out += "\\f";
        ++i;
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
      ++i;
      continue;
    }
    size_t n = Utf8SequenceLength(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no valid sequence
      // Skips only the one bad byte, so reading picks up again at the next: C3 followed by A gives
      // U+FFFD and then A.
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  out.push_back('"');
}

std::string Quote(std::string_view s) {
  std::string out;
  AppendQuoted(out, s);
  return out;
}

void AppendNumber(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  auto r = engine::FloatToChars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  auto r = engine::FloatToChars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void Writer::BeforeValue() {
  // The Key before this value has already placed the comma and cleared the _first entry. In
  // {"a":1,"b":2} the comma thus comes from the second Key, not from a value.
  if (_afterKey) {
    _afterKey = false;
    return;
  }
  if (!_first.empty()) {
    if (!_first.back()) _out.push_back(',');
    _first.back() = false;
  }
}

Writer& Writer::BeginObject() {
  BeforeValue();
  _out.push_back('{');
  // Pushed only after BeforeValue, which must act on the enclosing container's entry, not on the
  // new one.
  _first.push_back(true);
  return *this;
}

Writer& Writer::EndObject() {
  _out.push_back('}');
  if (!_first.empty()) _first.pop_back();
  return *this;
}

Writer& Writer::BeginArray() {
  BeforeValue();
  _out.push_back('[');
  _first.push_back(true);
  return *this;
}

Writer& Writer::EndArray() {
  _out.push_back(']');
  if (!_first.empty()) _first.pop_back();
  return *this;
}

Writer& Writer::Key(std::string_view key) {
  BeforeValue();
  AppendQuoted(_out, key);
  _out.push_back(':');
  _afterKey = true;
  return *this;
}

Writer& Writer::String(std::string_view v) {
  BeforeValue();
  AppendQuoted(_out, v);
  return *this;
}

Writer& Writer::Int(int64_t v) {
  BeforeValue();
  // The longest int64, -9223372036854775808, takes 20 characters.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  _out.append(buf, r.ptr);
  return *this;
}

Writer& Writer::Number(float v) {
  BeforeValue();
  AppendNumber(_out, v);
  return *this;
}

Writer& Writer::Number(double v) {
  BeforeValue();
  AppendNumber(_out, v);
  return *this;
}

Writer& Writer::Bool(bool v) {
  BeforeValue();
  _out += v ? "true" : "false";
  return *this;
}

Writer& Writer::Null() {
  BeforeValue();
  _out += "null";
  return *this;
}

// The text is copied unchecked, so it must be one complete JSON value for the output to stay
// valid.
Writer& Writer::Raw(std::string_view json) {
  BeforeValue();
  _out.append(json);
  return *this;
}

Writer& Writer::RawMembers(std::string_view members) {
  // Returns before _first is cleared; otherwise the next key in an empty object would get a comma
  // right after the brace.
  if (members.empty()) return *this;
  // The text brings its own leading comma; drop it when nothing precedes it.
  if (!_first.empty() && _first.back() && members.front() == ',') members.remove_prefix(1);
  _out.append(members);
  // Needed because this method bypasses BeforeValue: a Key that follows must now write a comma.
  if (!_first.empty()) _first.back() = false;
  return *this;
}

}  // namespace engine::json

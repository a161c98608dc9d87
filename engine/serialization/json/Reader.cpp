/*
 * Builds a tree of Value objects from JSON text and gives the reads that need more than a type
 * check. One Parser walks the text with a single cursor, _i, which its methods leave just past
 * what they consumed when they succeed. ParseValue chooses by the first character, and ParseObject
 * and ParseArray call it again one level deeper for what they contain. A failure returns false up
 * through all open calls, carrying the first message recorded, and Parse hands the tree to the
 * caller only after the whole text has been accepted.
 */
#include "engine/core/FloatChars.h"
#include "engine/serialization/json/Reader.h"

#include <charconv>
#include <cmath>

namespace engine::json {

Value Value::MakeBool(bool b) {
  Value v;
  v._type = Type::Bool;
  v._bool = b;
  return v;
}

// The finite test is needed because trunc leaves an infinity unchanged, which would otherwise
// count as whole. 50.0 made in code is therefore an integer, 2.5 is not.
Value Value::MakeNumber(double d) { return MakeNumber(d, std::isfinite(d) && std::trunc(d) == d); }

Value Value::MakeNumber(double d, bool writtenAsInteger) {
  Value v;
  v._type = Type::Number;
  v._number = d;
  v._integer = writtenAsInteger;
  return v;
}

Value Value::MakeString(std::string s) {
  Value v;
  v._type = Type::String;
  v._string = std::move(s);
  return v;
}

Value Value::MakeArray() {
  Value v;
  v._type = Type::Array;
  return v;
}

Value Value::MakeObject() {
  Value v;
  v._type = Type::Object;
  return v;
}

int64_t Value::AsInt(int64_t fallback) const {
  // NaN also ends here, since it compares unequal to itself. A number written as 5e1 passes and
  // reads as 50.
  if (!isNumber() || std::trunc(_number) != _number) return fallback;
  // The lower bound, -2^63, is itself an int64 and is let through; 2^63 is one past the largest
  // and is not. Casting a double outside this range is undefined, and infinities, which pass the
  // trunc test, are stopped here.
  if (_number < -9223372036854775808.0 || _number >= 9223372036854775808.0) return fallback;
  return static_cast<int64_t>(_number);
}

const std::string& Value::AsString() const {
  static const std::string kEmpty;
  return isString() ? _string : kEmpty;
}

// A miss returns a shared null instead of failing, so lookups can be chained through absent
// levels. A hit refers into _items and is good only until that vector changes.
const Value& Value::operator[](size_t i) const {
  static const Value kNull;
  return isArray() && i < _items.size() ? _items[i] : kNull;
}

// Linear scan in written order. The pointer goes into _members, so adding members can invalidate
// it.
const Value* Value::Find(std::string_view key) const {
  if (!isObject()) return nullptr;
  for (auto& [k, v] : _members)
    if (k == key) return &v;
  return nullptr;
}

const Value& Value::operator[](std::string_view key) const {
  static const Value kNull;
  const Value* v = Find(key);
  return v ? *v : kNull;
}

namespace {

// Good for one document, as neither the cursor nor the error is ever reset. It keeps only a view,
// so the text must outlive it.
class Parser {
 public:
  explicit Parser(std::string_view text) : _s(text) {}

  bool ParseDocument(Value& out, std::string& error) {
    SkipSpace();
    if (!ParseValue(out, 0)) {
      error = _error;
      return false;
    }
    SkipSpace();
    if (_i != _s.size()) {
      error = "unexpected text after the document at offset " + std::to_string(_i);
      return false;
    }
    return true;
  }

 private:
  // The first message wins, with the cursor position at that moment. Always returns false so that
  // callers can fail in one return statement.
  bool Fail(const std::string& what) {
    if (_error.empty()) _error = what + " at offset " + std::to_string(_i);
    return false;
  }

  void SkipSpace() {
    while (_i < _s.size() && (_s[_i] == ' ' || _s[_i] == '\t' || _s[_i] == '\n' || _s[_i] == '\r')) ++_i;
  }

  bool Literal(std::string_view word) {
    // substr shortens at the end of the text, so a cut-off "tr" just compares unequal. What
    // follows the word is left to the caller: "truex" passes here and is refused at the x.
    if (_s.substr(_i, word.size()) != word) return Fail("invalid literal");
    _i += word.size();
    return true;
  }

  bool ParseValue(Value& out, int depth) {
    // The outermost value has depth 0, so 256 nested arrays are accepted if the innermost is
    // empty, while even a plain number inside that one would be at depth 256 and is refused. This
    // bounds the use of the call stack.
    if (depth >= kMaxDepth) return Fail("nesting deeper than " + std::to_string(kMaxDepth));
    if (_i >= _s.size()) return Fail("unexpected end of text");
    char c = _s[_i];
    switch (c) {
      case '{':
        return ParseObject(out, depth);
      case '[':
        return ParseArray(out, depth);
      case '"': {
        std::string s;
        if (!ParseString(s)) return false;
        out = Value::MakeString(std::move(s));
        return true;
      }
      case 't':
        if (!Literal("true")) return false;
        out = Value::MakeBool(true);
        return true;
      case 'f':
        if (!Literal("false")) return false;
        out = Value::MakeBool(false);
        return true;
      case 'n':
        if (!Literal("null")) return false;
        out = Value();
        return true;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
        return Fail(std::string("unexpected character '") + c + "'");
    }
  }

  bool ParseObject(Value& out, int depth) {
    ++_i;  // {
    out = Value::MakeObject();
    SkipSpace();
    // The empty object is handled before the loop because the loop insists on a name. For the same
    // reason a trailing comma, as in {"a":1,}, is an error.
    if (_i < _s.size() && _s[_i] == '}') {
      ++_i;
      return true;
    }
    while (true) {
      SkipSpace();
      if (_i >= _s.size() || _s[_i] != '"') return Fail("expected a member name");
      std::string key;
      if (!ParseString(key)) return false;
      SkipSpace();
      if (_i >= _s.size() || _s[_i] != ':') return Fail("expected ':'");
      ++_i;
      SkipSpace();
      Value v;
      if (!ParseValue(v, depth + 1)) return false;
      out.members().emplace_back(std::move(key), std::move(v));
      SkipSpace();
      if (_i < _s.size() && _s[_i] == ',') {
        ++_i;
        continue;
      }
      if (_i < _s.size() && _s[_i] == '}') {
        ++_i;
        return true;
      }
      return Fail("expected '}' or ','");
    }
  }

  bool ParseArray(Value& out, int depth) {
    ++_i;  // [
    out = Value::MakeArray();
    SkipSpace();
    if (_i < _s.size() && _s[_i] == ']') {
      ++_i;
      return true;
    }
    // After a comma a value must follow, so [1,] fails in ParseValue on the closing bracket.
    while (true) {
      SkipSpace();
      Value v;
      if (!ParseValue(v, depth + 1)) return false;
      out.items().push_back(std::move(v));
      SkipSpace();
      if (_i < _s.size() && _s[_i] == ',') {
        ++_i;
        continue;
      }
      if (_i < _s.size() && _s[_i] == ']') {
        ++_i;
        return true;
      }
      return Fail("expected ']' or ','");
    }
  }

  // Checks the JSON grammar by hand first, then converts exactly the characters it accepted.
  bool ParseNumber(Value& out) {
    size_t start = _i;
    if (_s[_i] == '-') ++_i;
    auto digits = [&] {
      size_t from = _i;
      while (_i < _s.size() && _s[_i] >= '0' && _s[_i] <= '9') ++_i;
      return _i - from;
    };
    bool integer = true;
    // A leading zero stands alone: for "01" the number ends after the 0 and the caller then
    // refuses the 1.
    if (_i < _s.size() && _s[_i] == '0') {
      ++_i;
    } else if (digits() == 0) {
      return Fail("invalid number");
    }
    if (_i < _s.size() && _s[_i] == '.') {
      integer = false;
      ++_i;
      if (digits() == 0) return Fail("invalid number");
    }
    if (_i < _s.size() && (_s[_i] == 'e' || _s[_i] == 'E')) {
      integer = false;
      ++_i;
      if (_i < _s.size() && (_s[_i] == '+' || _s[_i] == '-')) ++_i;
      if (digits() == 0) return Fail("invalid number");
    }
    double d = 0;
    auto r = engine::FloatFromChars(_s.data() + start, _s.data() + _i, d);
    if (r.ec == std::errc::result_out_of_range) {
      // Too large or too small for a double: the text is valid JSON, keep its sign and size.
      bool negative = _s[start] == '-';
      bool tiny = false;
      // The search can run past this number into later text, hence the test that e lies before the
      // cursor. 1e-999 becomes 0 and -1e999 becomes minus infinity.
      size_t e = _s.find_first_of("eE", start);
      if (e != std::string_view::npos && e < _i && _s.substr(e + 1, 1) == "-") tiny = true;
      d = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    } else if (r.ec != std::errc() || r.ptr != _s.data() + _i) {
      return Fail("invalid number");
    }
    out = Value::MakeNumber(d, integer);
    return true;
  }

  // Expects the cursor on the first digit, after the u. Each digit shifts the earlier ones up by
  // four bits, so 00e9 gives 0xE9.
  bool Hex4(uint32_t& cp) {
    if (_i + 4 > _s.size()) return Fail("truncated \\u escape");
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      char h = _s[_i++];
      cp <<= 4;
      if (h >= '0' && h <= '9') cp |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') cp |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') cp |= static_cast<uint32_t>(h - 'A' + 10);
      else return Fail("invalid \\u escape");
    }
    return true;
  }

  // The lead byte tells the length and each later byte carries six bits: 0x20AC becomes E2 82 AC.
  // ParseString replaces surrogates before calling, so none is encoded here.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // Appends to out, which callers pass in empty. Bytes from 0x80 up are copied as they are,
  // without checking that they form valid UTF-8.
  bool ParseString(std::string& out) {
    ++_i;  // opening quote
    while (true) {
      if (_i >= _s.size()) return Fail("unterminated string");
      char c = _s[_i];
      if (c == '"') {
        ++_i;
        return true;
      }
      // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
      // taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in string");
      if (c != '\\') {
        out.push_back(c);
        ++_i;
        continue;
      }
      ++_i;
      if (_i >= _s.size()) return Fail("unterminated string");
      char e = _s[_i++];
      switch (e) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate pairs with a following \u low surrogate.
            uint32_t lo = 0;
            if (_s.substr(_i, 2) == "\\u") {
              size_t save = _i;
              _i += 2;
              if (!Hex4(lo)) return false;
              if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
              } else {
                _i = save;
                cp = 0xFFFD;
              }
            } else {
              cp = 0xFFFD;
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone low surrogate
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          // Steps back so the reported offset is that of the letter after the backslash.
          --_i;
          return Fail(std::string("bad escape \\") + e);
      }
    }
  }

  std::string_view _s;
  size_t _i = 0;
  std::string _error;
};

}  // namespace

// On failure out keeps its old value, because parsing fills a local one; on success error is left
// untouched.
bool Parse(std::string_view text, Value& out, std::string& error) {
  Parser p(text);
  Value v;
  if (!p.ParseDocument(v, error)) return false;
  out = std::move(v);
  return true;
}

}  // namespace engine::json

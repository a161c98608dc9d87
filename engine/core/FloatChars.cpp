/*
 * Converts floats and doubles to text that reads back as the same value, and parses text to the
 * nearest value with ties to even. Both directions work on the bit pattern: Decompose splits it
 * into an integer mantissa and a power of two, and Big holds the products exactly. Format gets
 * digits from ShortestDigits, picks the shorter of fixed and scientific notation, and copies to
 * the caller's buffer once the length is known to fit. Parse collects digits and a decimal
 * exponent, tries one exact-operand operation, and otherwise steps an estimate one representable
 * value at a time until CompareExact agrees. Nothing is shared between calls.
 */
#include "engine/core/FloatChars.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

// Formatting finds the shortest digits with Burger and Dybvig's free-format algorithm on
// exact integers; parsing rounds a first estimate and then corrects it by comparing the
// decimal text exactly against the halfway points between neighbouring floats. Both are
// exact, so the results do not depend on the platform's floating-point library.

namespace engine {
namespace {

// Powers up to 10^9, the largest that fits a 32-bit word, so nine decimal digits can be handled
// per word operation.
constexpr uint32_t kPow10u32[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// An unsigned integer of up to kWords 32-bit words, least significant first. Large enough
// for every value the two algorithms make (about 3800 bits at most).
class Big {
 public:
  static constexpr int kWords = 136;

  Big() = default;
  explicit Big(uint64_t v) { Set(v); }

  // Only the words in use are written; words above the new length keep their old contents.
  void Set(uint64_t v) {
    _n = 0;
    while (v != 0) {
      _w[_n++] = static_cast<uint32_t>(v);
      v >>= 32;
    }
  }
  bool IsZero() const { return _n == 0; }

  // m must not be 0: the result is not trimmed, so a zero product would leave zero words at the
  // top and mislead Compare and IsZero.
  void MulSmall(uint32_t m) {
    uint64_t carry = 0;
    for (int i = 0; i < _n; ++i) {
      uint64_t p = uint64_t{_w[i]} * m + carry;
      _w[i] = static_cast<uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) _w[_n++] = static_cast<uint32_t>(carry);
  }
  void AddSmall(uint32_t a) {
    uint64_t carry = a;
    for (int i = 0; carry != 0 && i < _n; ++i) {
      uint64_t s = uint64_t{_w[i]} + carry;
      _w[i] = static_cast<uint32_t>(s);
      carry = s >> 32;
    }
    if (carry != 0) _w[_n++] = static_cast<uint32_t>(carry);
  }
  // Multiplies by 10^k in steps of 10^9; for k = 20 that is 10^9 twice, then 10^2. A k of 0 or
  // less changes nothing.
  void MulPow10(int64_t k) {
    for (; k >= 9; k -= 9) MulSmall(kPow10u32[9]);
    if (k > 0) MulSmall(kPow10u32[k]);
  }
  void ShiftLeft(int64_t bits) {
    if (_n == 0 || bits == 0) return;
    const int words = static_cast<int>(bits / 32), b = static_cast<int>(bits % 32);
    // Whole-word shifts need their own branch, because the other one would shift a 32-bit word
    // right by 32, which is undefined. Both loops run from the top down so that a word is read
    // before it is overwritten.
    if (b == 0) {
      for (int i = _n - 1; i >= 0; --i) _w[i + words] = _w[i];
    } else {
      _w[_n + words] = _w[_n - 1] >> (32 - b);
      for (int i = _n - 1; i > 0; --i) _w[i + words] = (_w[i] << b) | (_w[i - 1] >> (32 - b));
      _w[words] = _w[0] << b;
      ++_n;
    }
    for (int i = 0; i < words; ++i) _w[i] = 0;
    _n += words;
    // The extra top word counted above is zero when no bits spilled into it.
    Trim();
  }
  void Add(const Big& o) {
    uint64_t carry = 0;
    const int n = _n > o._n ? _n : o._n;
    for (int i = 0; i < n; ++i) {
      // The length tests are needed because words past either number's length may hold leftovers
      // from earlier values.
      uint64_t s = uint64_t{i < _n ? _w[i] : 0u} + (i < o._n ? o._w[i] : 0u) + carry;
      _w[i] = static_cast<uint32_t>(s);
      carry = s >> 32;
    }
    _n = n;
    if (carry != 0) _w[_n++] = static_cast<uint32_t>(carry);
  }
  // this -= o, where o <= this.
  void Sub(const Big& o) {
    int64_t borrow = 0;
    for (int i = 0; i < _n; ++i) {
      // A negative difference borrows 2^32 from the next word. If o were larger than this, the
      // last borrow would be lost and the result would wrap.
      int64_t d = int64_t{_w[i]} - (i < o._n ? o._w[i] : 0u) - borrow;
      borrow = d < 0 ? 1 : 0;
      _w[i] = static_cast<uint32_t>(d + (borrow << 32));
    }
    Trim();
  }
  // this /= d; returns the remainder.
  uint32_t DivSmall(uint32_t d) {
    uint64_t rem = 0;
    for (int i = _n - 1; i >= 0; --i) {
      // Long division from the top word down. The remainder stays below d, so each quotient digit
      // fits 32 bits.
      uint64_t cur = (rem << 32) | _w[i];
      _w[i] = static_cast<uint32_t>(cur / d);
      rem = cur % d;
    }
    Trim();
    return static_cast<uint32_t>(rem);
  }

  friend int Compare(const Big& a, const Big& b) {
    // More words means a larger number only because the top word in use is never zero.
    if (a._n != b._n) return a._n < b._n ? -1 : 1;
    for (int i = a._n - 1; i >= 0; --i) {
      if (a._w[i] != b._w[i]) return a._w[i] < b._w[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void Trim() {
    while (_n > 0 && _w[_n - 1] == 0) --_n;
  }

  uint32_t _w[kWords] = {};
  // Words in use; zero is represented by 0, and otherwise _w[_n - 1] is nonzero.
  int _n = 0;
};

template <class T>
struct Traits;
template <>
struct Traits<double> {
  using Bits = uint64_t;
  static constexpr int kFracBits = 52, kExpBits = 11, kBias = 1023;
  // The lower bound is the magnitude of half the smallest subnormal, about 2.5e-324, since values
  // just above that half still round up to it. Some values at the upper magnitude, such as 9e308,
  // are still too large and are caught later in Parse.
  static constexpr int kMaxMag = 308, kMinMag = -324;  // decimal magnitudes that may be finite and nonzero
  static constexpr int kFastExp = 22;                  // 10^22 is the largest exact power of ten
};
template <>
struct Traits<float> {
  using Bits = uint32_t;
  static constexpr int kFracBits = 23, kExpBits = 8, kBias = 127;
  static constexpr int kMaxMag = 38, kMinMag = -46;
  // 10^10 is 2^10 * 9765625, and that odd factor fits a 24-bit mantissa; the factor of 10^11,
  // 48828125, does not.
  static constexpr int kFastExp = 10;
};

template <class T>
typename Traits<T>::Bits ToBits(T v) {
  typename Traits<T>::Bits b;
  // Copying the bytes is the defined way to view the bits; reading through a cast pointer would
  // break the aliasing rules.
  std::memcpy(&b, &v, sizeof b);
  return b;
}
template <class T>
T FromBits(typename Traits<T>::Bits b) {
  T v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// A positive finite value as mantissa * 2^exponent.
struct Parts {
  uint64_t mantissa;
  int exponent;
  bool lowerGapSmaller;  // a power of two above the smallest normal: the float below is nearer
};

template <class T>
Parts Decompose(typename Traits<T>::Bits bits) {
  using Tr = Traits<T>;
  const uint64_t frac = bits & ((uint64_t{1} << Tr::kFracBits) - 1);
  const int biased = static_cast<int>((bits >> Tr::kFracBits) & ((1u << Tr::kExpBits) - 1));
  // Subnormals have no implicit leading one and share the exponent of the smallest normals, hence
  // 1 rather than the stored 0.
  if (biased == 0) return {frac, 1 - Tr::kBias - Tr::kFracBits, false};
  // For the double 1.0 this gives mantissa 2^52 and exponent -52, with the smaller gap below. The
  // smallest normal is excluded because the subnormals under it are spaced as it is.
  return {frac | (uint64_t{1} << Tr::kFracBits), biased - Tr::kBias - Tr::kFracBits, frac == 0 && biased > 1};
}

int BitLength(uint64_t v) {
  int n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
}

// The shortest digits (as characters) that read back as m * 2^e, and the decimal exponent
// of the first: the value is d.ddd * 10^point.
int ShortestDigits(const Parts& p, char* digits, int& point) {
  const uint64_t f = p.mantissa;
  const int e = p.exponent;
  // A whole number below 2^53 (or 2^24): its own digits without the trailing zeros are the
  // shortest, since every other candidate is at least 1 away and the neighbours at most 1.
  if (e <= 0 && e > -64 && (e == 0 || (f & ((uint64_t{1} << -e) - 1)) == 0)) {
    // The e > -64 test keeps this shift defined. For 1200, tmp holds "0021", the two zeros are
    // dropped, digits becomes "12" and point is 3.
    uint64_t v = f >> -e;
    char tmp[24];
    int len = 0;
    for (; v != 0; v /= 10) tmp[len++] = static_cast<char>('0' + v % 10);
    int n = len;
    while (n > 1 && tmp[len - n] == '0') --n;
    for (int i = 0; i < n; ++i) digits[i] = tmp[len - 1 - i];
    point = len - 1;
    return n;
  }
  // Ties round to an even mantissa, so when f is even the halfway points on both sides also read
  // back as this value and the bounds below are inclusive.
  const bool even = (f & 1) == 0;
  // The value is r / s; mPlus / s and mMinus / s are half the gaps to the neighbours above and
  // below. Everything is scaled by 2, or by 4 when the lower gap is smaller, to keep those halves
  // whole.
  Big r, s, mPlus, mMinus;
  if (e >= 0) {
    const int extra = p.lowerGapSmaller ? 1 : 0;
    r.Set(f);
    r.ShiftLeft(e + 1 + extra);
    s.Set(2u << extra);
    mPlus.Set(1);
    mPlus.ShiftLeft(e + extra);
    mMinus.Set(1);
    mMinus.ShiftLeft(e);
  } else {
    const int extra = p.lowerGapSmaller ? 1 : 0;
    r.Set(f << (1 + extra));
    s.Set(1);
    s.ShiftLeft(1 - e + extra);
    mPlus.Set(1u << extra);
    mMinus.Set(1);
  }
  // Estimates the decimal exponent from the highest set bit alone, using log10(2). It can be off
  // by one: 1.5 gives 0, and the loop below raises it to 1.
  int k = static_cast<int>(std::ceil((e + BitLength(f) - 1) * 0.30102999566398114 - 1e-10));
  if (k >= 0) {
    s.MulPow10(k);
  } else {
    // A negative power scales the numerators up instead of dividing s, so all four stay integers.
    r.MulPow10(-k);
    mPlus.MulPow10(-k);
    mMinus.MulPow10(-k);
  }
  // Fix the estimate: k is the least with high < 10^k (high <= 10^k when high is excluded).
  for (;;) {
    Big high = r;
    high.Add(mPlus);
    const int c = Compare(high, s);
    if (even ? c >= 0 : c > 0) {
      s.MulSmall(10);
      ++k;
      continue;
    }
    high.MulSmall(10);
    const int c10 = Compare(high, s);
    if (even ? c10 < 0 : c10 <= 0) {
      r.MulSmall(10);
      mPlus.MulSmall(10);
      mMinus.MulSmall(10);
      --k;
      continue;
    }
    break;
  }
  int n = 0;
  for (;;) {
    // The half gaps are scaled along with the remainder, so they stay comparable with it at each
    // digit position.
    r.MulSmall(10);
    mPlus.MulSmall(10);
    mMinus.MulSmall(10);
    int d = 0;
    // r is below s before the multiplication by ten, so at most nine subtractions yield the next
    // digit, and r keeps the remainder.
    while (Compare(r, s) >= 0) {
      r.Sub(s);
      ++d;
    }
    // low means the digits so far, cut here, already read back as the value; up means they do with
    // the last digit raised by one. Until one of these holds, more digits are needed.
    const int cLow = Compare(r, mMinus);
    const bool low = even ? cLow <= 0 : cLow < 0;
    Big high = r;
    high.Add(mPlus);
    const int cHigh = Compare(high, s);
    const bool up = even ? cHigh >= 0 : cHigh > 0;
    if (!low && !up) {
      digits[n++] = static_cast<char>('0' + d);
      continue;
    }
    if (low && up) {
      Big twice = r;
      twice.ShiftLeft(1);
      // Both endings read back, so the nearer one wins: round up when the remainder exceeds half
      // of s, and on an exact half choose the even digit.
      const int c = Compare(twice, s);
      if (c > 0 || (c == 0 && d % 2 == 1)) ++d;
    } else if (up) {
      ++d;
    }
    digits[n++] = static_cast<char>('0' + d);
    break;
  }
  // The scaling put the value just under 10^k, so the first digit stands in the 10^(k-1) place.
  point = k - 1;
  return n;
}

// The exact digits of a whole number m * 2^e; returns their count.
int WholeDigits(const Parts& p, char* out, int capacity) {
  Big v(p.exponent >= 0 ? p.mantissa : p.mantissa >> -p.exponent);
  if (p.exponent > 0) v.ShiftLeft(p.exponent);
  char tmp[400];
  int len = 0;
  while (!v.IsZero() && len + 9 < static_cast<int>(sizeof tmp)) {
    // Each remainder holds the lowest nine digits, stored in reverse. The top group is padded with
    // zeros, which are stripped afterwards.
    uint32_t chunk = v.DivSmall(kPow10u32[9]);
    for (int i = 0; i < 9; ++i, chunk /= 10) tmp[len++] = static_cast<char>('0' + chunk % 10);
  }
  while (len > 1 && tmp[len - 1] == '0') --len;
  if (len > capacity) return -1;
  for (int i = 0; i < len; ++i) out[i] = tmp[len - 1 - i];
  return len;
}

template <class T>
std::to_chars_result Format(char* first, char* last, T value) {
  using Tr = Traits<T>;
  const auto bits = ToBits(value);
  // The sign comes from the bit rather than a comparison, so negative zero prints as "-0" and a
  // NaN keeps its sign.
  const bool negative = (bits >> (Tr::kFracBits + Tr::kExpBits)) != 0;
  const auto magnitude = bits & ~(typename Tr::Bits{1} << (Tr::kFracBits + Tr::kExpBits));
  char text[48];
  int len = 0;
  if (negative) text[len++] = '-';
  const auto special = [&](const char* word) -> std::to_chars_result {
    const int n = static_cast<int>(std::strlen(word));
    if (last - first < len + n) return {last, std::errc::value_too_large};
    std::memcpy(text + len, word, n);
    std::memcpy(first, text, len + n);
    return {first + len + n, std::errc()};
  };
  if (std::isnan(value)) return special("nan");
  if (std::isinf(value)) return special("inf");
  if (magnitude == 0) return special("0");

  const Parts parts = Decompose<T>(magnitude);
  char digits[24];
  int point = 0;
  const int n = ShortestDigits(parts, digits, point);
  const int absPoint = point < 0 ? -point : point;
  // Counts the digits, an optional point, 'e', the exponent's sign and two or three exponent
  // digits.
  const int sciLen = n + (n > 1 ? 1 : 0) + 2 + (absPoint >= 100 ? 3 : 2);
  const int fixedLen = point >= 0 ? (n <= point + 1 ? point + 1 : n + 1) : n + 1 - point;
  // A tie goes to fixed notation: 10000 and 1e+04 both take five characters, so "10000" is
  // printed, while 100000 becomes "1e+05". Likewise 0.001 stays fixed and 0.0001 becomes "1e-04".
  if (fixedLen <= sciLen) {
    if (point >= 0 && n <= point) {
      // A whole number with fewer digits than places: printed as its exact value, as
      // printf would, which still reads back as this value.
      const int w = WholeDigits(parts, text + len, static_cast<int>(sizeof text) - len);
      if (w < 0) return {last, std::errc::value_too_large};
      len += w;
    } else if (point >= 0) {
      std::memcpy(text + len, digits, point + 1);
      len += point + 1;
      if (n > point + 1) {
        text[len++] = '.';
        std::memcpy(text + len, digits + point + 1, n - point - 1);
        len += n - point - 1;
      }
    } else {
      text[len++] = '0';
      text[len++] = '.';
      for (int i = 0; i < -point - 1; ++i) text[len++] = '0';
      std::memcpy(text + len, digits, n);
      len += n;
    }
  } else {
    text[len++] = digits[0];
    if (n > 1) {
      text[len++] = '.';
      std::memcpy(text + len, digits + 1, n - 1);
      len += n - 1;
    }
    text[len++] = 'e';
    text[len++] = point < 0 ? '-' : '+';
    if (absPoint >= 100) text[len++] = static_cast<char>('0' + absPoint / 100);
    text[len++] = static_cast<char>('0' + absPoint / 10 % 10);
    text[len++] = static_cast<char>('0' + absPoint % 10);
  }
  // The text is built locally first, so a buffer that is too small is left untouched.
  if (last - first < len) return {last, std::errc::value_too_large};
  std::memcpy(first, text, len);
  return {first + len, std::errc()};
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How many characters at p spell word (lower case), in any case; 0 when they do not.
size_t Match(const char* p, const char* last, const char* word) {
  size_t i = 0;
  for (; word[i] != 0; ++i) {
    if (p + i >= last || Lower(p[i]) != word[i]) return 0;
  }
  return i;
}

// Compares digits * 10^e10 with h * 2^e2 exactly.
int CompareExact(const Big& digits, int64_t e10, uint64_t h, int64_t e2) {
  // Negative powers are moved to the other side as multiplications, so both sides stay whole and
  // nothing is rounded.
  Big left = digits, right(h);
  if (e10 >= 0) {
    left.MulPow10(e10);
  } else {
    right.MulPow10(-e10);
  }
  if (e2 >= 0) {
    right.ShiftLeft(e2);
  } else {
    left.ShiftLeft(-e2);
  }
  return Compare(left, right);
}

template <class T>
T ExactPow10(int k) {
  T p = 1;
  for (int i = 0; i < k; ++i) p *= 10;  // exact for every k up to Traits<T>::kFastExp
  return p;
}

// Also bounds the size of the Big values made from the text, however long the input is.
constexpr int kMaxKept = 780;  // more significant digits than any halfway point has

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value, std::chars_format fmt) {
  using Tr = Traits<T>;
  using Bits = typename Tr::Bits;
  const std::from_chars_result invalid{first, std::errc::invalid_argument};
  const char* p = first;
  // Only a minus is accepted; a leading '+' ends up as invalid_argument because no digit is found.
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  if (fmt == std::chars_format::hex) return invalid;  // not needed by the game

  if (p < last && (Lower(*p) == 'i' || Lower(*p) == 'n')) {
    if (size_t n = Match(p, last, "inf")) {
      p += n;
      // Match returns 0 when the longer spelling is absent, which leaves p just after "inf".
      p += Match(p, last, "inity");
      value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
      return {p, std::errc()};
    }
    if (size_t n = Match(p, last, "nan")) {
      p += n;
      if (p < last && *p == '(') {
        const char* q = p + 1;
        while (q < last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
        // The parenthesised part is consumed only if it is closed; otherwise parsing ends right
        // after "nan".
        if (q < last && *q == ')') p = q + 1;
      }
      value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
      return {p, std::errc()};
    }
    return invalid;
  }

  // The number read is kept, as a whole number, times 10^exp10: "0.00123" gives "123" and -5. The
  // extra element is for the digit that sticky adds.
  char kept[kMaxKept + 1];
  int nKept = 0;
  int64_t exp10 = 0;
  bool sticky = false, anyDigit = false;
  for (; p < last && IsDigit(*p); ++p) {
    anyDigit = true;
    if (nKept == 0 && *p == '0') continue;
    if (nKept < kMaxKept) {
      kept[nKept++] = *p;
    } else {
      ++exp10;
      // A dropped integer digit still counts as a place, and sticky remembers whether any dropped
      // digit was nonzero.
      sticky |= *p != '0';
    }
  }
  if (p < last && *p == '.') {
    const char* q = p + 1;
    for (; q < last && IsDigit(*q); ++q) {
      anyDigit = true;
      if (nKept == 0 && *q == '0') {
        --exp10;
      } else if (nKept < kMaxKept) {
        kept[nKept++] = *q;
        --exp10;
      } else {
        sticky |= *q != '0';
      }
    }
    if (anyDigit) p = q;
  }
  if (!anyDigit) return invalid;

  if (fmt != std::chars_format::fixed && p < last && Lower(*p) == 'e') {
    // A separate cursor is used so that an 'e' without digits is left unread: in general format
    // "1e" parses as 1 and the result points at the 'e'.
    const char* q = p + 1;
    const bool expNegative = q < last && *q == '-';
    if (q < last && (*q == '-' || *q == '+')) ++q;
    if (q < last && IsDigit(*q)) {
      int64_t e = 0;
      for (; q < last && IsDigit(*q); ++q) {
        // Further digits are consumed but no longer added once e reaches 10^8, so it cannot
        // overflow.
        if (e < 100000000) e = e * 10 + (*q - '0');
      }
      exp10 += expNegative ? -e : e;
      p = q;
    } else if (fmt == std::chars_format::scientific) {
      return invalid;
    }
  } else if (fmt == std::chars_format::scientific) {
    return invalid;
  }

  // One trailing 1 stands for the nonzero digits that were dropped. It puts the number strictly
  // above its truncated form, so it cannot be mistaken for an exact halfway point.
  if (sticky) {
    kept[nKept++] = '1';
    --exp10;
  }
  while (nKept > 0 && kept[nKept - 1] == '0') {
    --nKept;
    ++exp10;
  }
  // Zero must return before the range checks, so that "0e999" is zero rather than out of range.
  if (nKept == 0) {
    value = negative ? -T(0) : T(0);
    return {p, std::errc()};
  }
  const std::from_chars_result outOfRange{p, std::errc::result_out_of_range};
  // Decimal exponent of the first digit. Rejecting extremes here also keeps the powers of ten
  // below within Big's fixed capacity.
  const int64_t magnitude = nKept - 1 + exp10;
  if (magnitude > Tr::kMaxMag) return outOfRange;
  if (magnitude < Tr::kMinMag) return outOfRange;

  // Few digits and a small exponent: one correctly rounded operation on exact operands.
  if (nKept <= 19) {
    // Nineteen decimal digits always fit in 64 bits.
    uint64_t w = 0;
    for (int i = 0; i < nKept; ++i) w = w * 10 + static_cast<uint64_t>(kept[i] - '0');
    // Both w and the power of ten are exact in T under these limits, so the single operation
    // rounds once: "0.1" is computed as 1 / 10.
    if (w <= (uint64_t{1} << (Tr::kFracBits + 1)) && exp10 >= -Tr::kFastExp && exp10 <= Tr::kFastExp) {
      const T m = static_cast<T>(w);
      const int k = static_cast<int>(exp10 < 0 ? -exp10 : exp10);
      const T v = exp10 < 0 ? m / ExactPow10<T>(k) : m * ExactPow10<T>(k);
      value = negative ? -v : v;
      return {p, std::errc()};
    }
  }

  Big digits;
  uint64_t lead = 0;
  int nLead = 0;
  for (int i = 0; i < nKept; i += 9) {
    uint32_t chunk = 0;
    const int end = i + 9 < nKept ? i + 9 : nKept;
    for (int j = i; j < end; ++j) chunk = chunk * 10 + static_cast<uint32_t>(kept[j] - '0');
    // The last group may be shorter than nine digits, so the multiplier follows the group's
    // length.
    digits.MulSmall(kPow10u32[end - i]);
    digits.AddSmall(chunk);
  }
  for (; nLead < nKept && nLead < 19; ++nLead) lead = lead * 10 + static_cast<uint64_t>(kept[nLead] - '0');
  // A first estimate within a few units in the last place (double arithmetic, scaled in
  // steps that stay in range; long double is software-emulated and unreliable in wasm),
  // then corrected exactly below.
  double estimate = static_cast<double>(lead);
  // Digits beyond the first 19 are left out of lead but still count as places in k. Steps of at
  // most 300 keep each power finite: 5e-324 is reached by dividing by 1e300 and then by 1e24.
  for (int64_t k = exp10 + (nKept - nLead); k != 0;) {
    const int step = static_cast<int>(k > 0 ? (k < 300 ? k : 300) : (-k < 300 ? -k : 300));
    const double scale = std::pow(10.0, step);
    estimate = k > 0 ? estimate * scale : estimate / scale;
    k += k > 0 ? -step : step;
  }
  Bits bits;
  const T maxFinite = std::numeric_limits<T>::max();
  // Written as a negated test so that an infinite estimate is also replaced by the largest finite
  // value. An estimate of zero becomes the smallest subnormal, giving the loop a positive finite
  // start.
  if (!(estimate < static_cast<double>(maxFinite))) {
    bits = ToBits(maxFinite);
  } else {
    const T t = static_cast<T>(estimate);
    bits = t > 0 ? ToBits(t) : ToBits(std::numeric_limits<T>::denorm_min());
  }
  const Bits infBits = ToBits(std::numeric_limits<T>::infinity());
  for (;;) {
    const Parts c = Decompose<T>(bits);
    const bool odd = (c.mantissa & 1) != 0;
    // Compares with the midpoint to the next value up, (2m + 1) * 2^(e - 1). On a tie an odd
    // mantissa moves on, since its neighbour is even.
    const int up = CompareExact(digits, exp10, 2 * c.mantissa + 1, int64_t{c.exponent} - 1);
    if (up > 0 || (up == 0 && odd)) {
      // Positive values sort in the order of their bit patterns, so adding one gives the next
      // value even across a power of two. Reaching infinity means the text rounds past the largest
      // finite value.
      ++bits;
      if (bits == infBits) return outOfRange;
      continue;
    }
    // At a power of two the gap below is half as wide, so the midpoint lies a quarter unit down,
    // at (4m - 1) * 2^(e - 2).
    const int down = c.lowerGapSmaller ? CompareExact(digits, exp10, 4 * c.mantissa - 1, int64_t{c.exponent} - 2)
                                       : CompareExact(digits, exp10, 2 * c.mantissa - 1, int64_t{c.exponent} - 1);
    if (down < 0 || (down == 0 && odd)) {
      --bits;
      // Nonzero text at or below half the smallest subnormal is reported as out of range instead
      // of becoming zero.
      if (bits == 0) return outOfRange;
      continue;
    }
    break;
  }
  const T v = FromBits<T>(bits);
  value = negative ? -v : v;
  return {p, std::errc()};
}

}  // namespace

// No terminating null is written; on success the returned pointer is one past the last character.
std::to_chars_result FloatToChars(char* first, char* last, double value) { return Format(first, last, value); }
std::to_chars_result FloatToChars(char* first, char* last, float value) { return Format(first, last, value); }

// On any error value is left unchanged. The returned pointer is first for invalid text, and just
// past the number when it is out of range.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value, std::chars_format fmt) {
  return Parse(first, last, value, fmt);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value, std::chars_format fmt) {
  return Parse(first, last, value, fmt);
}

}  // namespace engine

// engine::FloatToChars / FloatFromChars against the standard library's std::to_chars /
// std::from_chars, byte for byte and bit for bit, over edge values and many random ones.
// Where the standard library has no floating-point charconv (libc++ 13) these are skipped;
// the browser build's own check compares that build's output with this one's.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FloatChars.h"

namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Tests read this at run time and skip themselves, so their bodies compile on each library. Std
// and ParseStd need their own #if, because the call to the missing overload would not compile.
constexpr bool kHaveStd = true;
#else
constexpr bool kHaveStd = false;
#endif

// The text is built from the returned end pointer, since to_chars-style functions write no
// terminator. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value.
template <class T>
std::string Ours(T v) {
  char buf[64];
  auto r = engine::FloatToChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

// Calls the overload without a format: the shortest digits that read back to the same value, in
// fixed or scientific notation, whichever is shorter, with fixed winning a tie.
template <class T>
std::string Std(T v) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#else
  (void)v;
  // Not compared with anything: the tests that get here skip first when kHaveStd is false.
  return {};
#endif
}

template <class T>
T FromBits(uint64_t bits) {
  T v;
  if constexpr (sizeof(T) == 8) {
    std::memcpy(&v, &bits, 8);
  } else {
    // A float takes the low 32 bits, so one 64-bit random draw serves both types.
    auto b = static_cast<uint32_t>(bits);
    std::memcpy(&v, &b, 4);
  }
  return v;
}

// Comparing bits instead of values tells -0 from 0 and lets a NaN equal itself. A float's pattern
// is zero-extended, so its upper 32 bits are 0.
template <class T>
uint64_t ToBits(T v) {
  if constexpr (sizeof(T) == 8) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
  } else {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
  }
}

// Edge values: zeros, the smallest and largest denormals and normals, the largest finite,
// powers of two and ten on both sides of their neighbours, and whole numbers near the
// precision's end, each with both signs.
template <class T>
std::vector<T> EdgeValues() {
  using L = std::numeric_limits<T>;
  std::vector<T> v = {T(0), L::denorm_min(), L::min(), L::max(), L::epsilon(), T(1), T(0.1), T(0.3), T(1) / 3};
  v.push_back(std::nextafter(L::min(), T(0)));  // the largest denormal
  v.push_back(std::nextafter(L::denorm_min(), T(1)));
  v.push_back(std::nextafter(L::max(), T(0)));
  v.push_back(std::nextafter(L::min(), T(1)));
  // Starts at the smallest denormal: for double -1021 - 53 = -1074, for float -125 - 24 = -149.
  // max_exponent is one past the largest usable power, hence the strict comparison. Powers of two
  // matter because, among normals, the gap to the neighbour below is half the gap above, so the
  // interval that the shortest digits must hit is lopsided.
  for (int e = L::min_exponent - L::digits; e < L::max_exponent; ++e) {
    const T p = std::ldexp(T(1), e);
    v.push_back(p);
    v.push_back(std::nextafter(p, T(0)));
    v.push_back(std::nextafter(p, L::infinity()));
  }
  // min_exponent10 is the lowest power of ten that is still normal, so one less adds a denormal:
  // 1e-308 for double, 1e-38 for float.
  for (int e = L::min_exponent10 - 1; e <= L::max_exponent10; ++e) {
    T p = 0;
    const std::string text = "1e" + std::to_string(e);
    // The project's own parser is used so that this also builds without std::from_chars. Both
    // formatters then receive the same p, so a misread power would change which value is tested
    // but could not by itself cause a mismatch.
    engine::FloatFromChars(text.data(), text.data() + text.size(), p);
    v.push_back(p);
    v.push_back(std::nextafter(p, T(0)));
    v.push_back(std::nextafter(p, L::infinity()));
  }
  // 2^53 for double, 2^24 for float: from here on neighbouring values are 2 apart, so big + 1
  // cannot be held, while big - 1 and big + 2 can.
  const T big = std::ldexp(T(1), L::digits);
  for (T x : {big, big - 1, big + 2, big * 10, T(123456789012.0), T(1e15), T(9.1e15), T(1.2345678e13), T(1e21), T(1e22), T(1e23),
              T(1.2345678901234567e21)}) {
    v.push_back(x);
  }
  // The count is fixed before the loop because push_back grows v; testing against v.size() would
  // never end.
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  return v;
}

template <class T>
void ExpectFormatsAsStd(const std::vector<T>& values, size_t& failures) {
  for (T v : values) {
    const std::string ours = Ours(v), theirs = Std(v);
    // The && keeps the counter from moving on a match, so failures counts mismatches only. The
    // first 20 are printed and the rest just counted; the caller owns the counter, so the limit
    // holds across several calls.
    if (ours != theirs && failures++ < 20) {
      ADD_FAILURE() << "bits 0x" << std::hex << ToBits(v) << ": ours \"" << ours << "\", std \"" << theirs << "\"";
    }
  }
}

// Draws bit patterns, not numbers from a range, so each exponent from denormal to largest is about
// equally likely, and so are both signs. The fixed seed makes a failure repeatable.
template <class T>
std::vector<T> RandomValues(size_t count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<T> out;
  out.reserve(count);
  while (out.size() < count) {
    T v = FromBits<T>(rng());
    // Drops infinities and NaNs, whose exponent bits are all ones: about 1 draw in 2048 for double
    // and 1 in 256 for float. The loop runs on until count finite values are found.
    if (std::isfinite(v)) out.push_back(v);
  }
  return out;
}

// Values that look like design data: few digits, moderate exponents.
template <class T>
std::vector<T> ShortDecimalValues(size_t count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<T> out;
  while (out.size() < count) {
    // Up to five digits with an exponent from -20 to 9, for example "12345e-13", which is
    // 1.2345e-09. The cast comes before the subtraction because rng() is unsigned and would wrap
    // below zero.
    const std::string text = std::to_string(rng() % 100000) + "e" + std::to_string(static_cast<int>(rng() % 30) - 20);
    T v = 0;
    engine::FloatFromChars(text.data(), text.data() + text.size(), v);
    out.push_back(v);
  }
  return out;
}

// Expected texts are written out here, so this test also runs where the standard library has
// nothing to compare with.
TEST(FloatToChars, SpecialValuesAndBufferLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Ours(0.0), "0");
  EXPECT_EQ(Ours(-0.0), "-0");
  EXPECT_EQ(Ours(-0.0f), "-0");
  EXPECT_EQ(Ours(inf), "inf");
  EXPECT_EQ(Ours(-inf), "-inf");
  EXPECT_EQ(Ours(nan), "nan");
  EXPECT_EQ(Ours(std::copysign(nan, -1.0)), "-nan");
  EXPECT_EQ(Ours(0.1), "0.1");
  EXPECT_EQ(Ours(0.1f), "0.1");
  // The shortest digits depend on the type: "0.1" is enough to find 0.1f among floats, but the
  // same value widened to double lies between much closer neighbours and needs 17 digits.
  EXPECT_EQ(Ours(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(Ours(1e22), "1e+22");
  EXPECT_EQ(Ours(0.001), "0.001");
  // Fixed would be "0.0001", six characters against five, so scientific wins; 0.001 above ties at
  // five and stays fixed. The exponent has at least two digits.
  EXPECT_EQ(Ours(1e-4), "1e-04");
  EXPECT_EQ(Ours(123456.0), "123456");
  EXPECT_EQ(Ours(5e-324), "5e-324");
  EXPECT_EQ(Ours(1.7976931348623157e308), "1.7976931348623157e+308");

  // Too small a buffer: value_too_large and the end of the buffer, for every short length.
  for (double v : {1.0 / 3, -1e-300, 100.0, -0.0, -inf}) {
    const std::string full = Ours(v);
    // Goes from an empty buffer to one byte short; 100.0 gives "100", so sizes 0, 1 and 2 must all
    // fail.
    for (size_t size = 0; size < full.size(); ++size) {
      char buf[64];
      auto r = engine::FloatToChars(buf, buf + size, v);
      EXPECT_EQ(r.ec, std::errc::value_too_large) << full << " in " << size;
      EXPECT_EQ(r.ptr, buf + size);
    }
  }
}

TEST(FloatToChars, SameBytesAsTheStandardLibrary) {
  if (!kHaveStd) GTEST_SKIP() << "no floating-point std::to_chars here";
  size_t failures = 0;
  ExpectFormatsAsStd(EdgeValues<double>(), failures);
  ExpectFormatsAsStd(EdgeValues<float>(), failures);
  ExpectFormatsAsStd(RandomValues<double>(200000, 1), failures);
  ExpectFormatsAsStd(RandomValues<float>(200000, 2), failures);
  ExpectFormatsAsStd(ShortDecimalValues<double>(50000, 3), failures);
  ExpectFormatsAsStd(ShortDecimalValues<float>(50000, 4), failures);
  // Every float between 1e7 and 1e14 that prints as a whole number: where the shortest
  // digits end before the units, fixed notation shows the exact value.
  std::vector<float> wholes;
  // Each step grows f by about one part in ten thousand, which samples some 160,000 floats over
  // the range. All are whole, since floats above 2^23 have no fraction bits. For 123456790528 the
  // shortest digits are 12345679, and the last four places must read 0528, not 0000.
  for (float f = 1e7f; f < 1e14f; f = std::nextafter(f, 1e30f) * 1.0001f) wholes.push_back(f);
  ExpectFormatsAsStd(wholes, failures);
  EXPECT_EQ(failures, 0u);
}

// One parse reduced to what can be compared: the value's bits, the error and the number of
// characters consumed.
struct Parsed {
  uint64_t bits;
  std::errc ec;
  ptrdiff_t used;
  bool operator==(const Parsed&) const = default;
};

template <class T>
Parsed ParseOurs(const std::string& s, std::chars_format fmt) {
  // A marker that both types hold exactly. A parse that fails must leave it alone, so a stray
  // write on error shows up as different bits.
  T v = T(-7.25);
  auto r = engine::FloatFromChars(s.data(), s.data() + s.size(), v, fmt);
  return {ToBits(v), r.ec, r.ptr - s.data()};
}

template <class T>
Parsed ParseStd(const std::string& s, std::chars_format fmt) {
  T v = T(-7.25);
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, fmt);
  return {ToBits(v), r.ec, r.ptr - s.data()};
#else
  (void)s;
  (void)fmt;
  return {ToBits(v), std::errc(), 0};
#endif
}

void ExpectParsesAsStd(const std::vector<std::string>& inputs, size_t& failures) {
  for (const std::string& s : inputs) {
    // The format changes what is consumed: for "1E5", fixed stops after the "1" while general
    // takes it all, and scientific rejects a text without an exponent, such as "5.".
    for (auto fmt : {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
      const Parsed od = ParseOurs<double>(s, fmt), sd = ParseStd<double>(s, fmt);
      const Parsed of = ParseOurs<float>(s, fmt), sf = ParseStd<float>(s, fmt);
      // A NaN's payload is the library's choice; its sign and the rest are not.
      const auto same = [](Parsed a, Parsed b, int bits) {
        // The top mantissa bit, which marks a quiet NaN; quiet - 1 + quiet covers the whole
        // mantissa.
        const uint64_t quiet = uint64_t{1} << (bits - 1);
        const uint64_t mask = bits == 52 ? 0x7ff0000000000000u : 0x7f800000u;
        // Exponent all ones with a nonzero mantissa is a NaN, and its bits below the quiet bit are
        // cleared: 0x7ff8000000000001 becomes 0x7ff8000000000000. Infinity has a zero mantissa and
        // stays as it is. The arguments are copies, so the failure message still prints the
        // original bits.
        if ((a.bits & mask) == mask && (a.bits & (quiet - 1 + quiet)) != 0) a.bits &= ~(quiet - 1);
        if ((b.bits & mask) == mask && (b.bits & (quiet - 1 + quiet)) != 0) b.bits &= ~(quiet - 1);
        return a == b;
      };
      if ((!same(od, sd, 52) || !same(of, sf, 23)) && failures++ < 20) {
        ADD_FAILURE() << "\"" << s.substr(0, 80) << "\" format " << static_cast<int>(fmt) << ": double ours 0x" << std::hex
                      << od.bits << std::dec << " ec " << static_cast<int>(od.ec) << " used " << od.used << ", std 0x" << std::hex
                      << sd.bits << std::dec << " ec " << static_cast<int>(sd.ec) << " used " << sd.used << "; float ours 0x"
                      << std::hex << of.bits << std::dec << " ec " << static_cast<int>(of.ec) << " used " << of.used << ", std 0x"
                      << std::hex << sf.bits << std::dec << " ec " << static_cast<int>(sf.ec) << " used " << sf.used;
      }
    }
  }
}

TEST(FloatFromChars, SyntaxAndRangeLikeTheStandardLibrary) {
  double d = 1;
  const char* text = "1e400";
  auto r = engine::FloatFromChars(text, text + 5, d);
  EXPECT_EQ(r.ec, std::errc::result_out_of_range);
  // The whole number counts as consumed even though its value does not fit.
  EXPECT_EQ(r.ptr, text + 5);
  EXPECT_EQ(d, 1);  // left as it was

  if (!kHaveStd) GTEST_SKIP() << "no floating-point std::from_chars here";
  // Besides broken syntax, the list aims at rounding ties. 9007199254740993 is 2^53 + 1, halfway
  // between two doubles, and goes to the even one, ...992; the same number with a 1 far behind the
  // point must go up to ...994. 1.000000059604644775390625 is 1 + 2^-24, the same kind of tie for
  // float, with a text just below and just above it. The longest entries check that digits
  // hundreds of places in are still handled.
  const std::vector<std::string> inputs = {"0",
                                           "-0",
                                           "00000",
                                           "0.000",
                                           ".5",
                                           "5.",
                                           "-.5",
                                           "-",
                                           ".",
                                           "+1",
                                           " 1",
                                           "1 ",
                                           "0x10",
                                           "1e",
                                           "1e+",
                                           "1e-",
                                           "1E5",
                                           "1.e5",
                                           "1e5x",
                                           "e5",
                                           "-e5",
                                           "1e+05",
                                           "1e0000000000000000000000005",
                                           "1e-99999999999999999",
                                           "1e99999999999999999",
                                           "0e99999999999",
                                           "inf",
                                           "-inf",
                                           "INF",
                                           "Infinity",
                                           "infinit",
                                           "infx",
                                           "in",
                                           "nan",
                                           "-nan",
                                           "NaN",
                                           "nan(abc_1)",
                                           "nan(",
                                           "nan(a b)",
                                           "nanx",
                                           "n",
                                           "i",
                                           "1e-400",
                                           "1e400",
                                           "4.9e-324",
                                           "2e-324",
                                           "2.4703282292062328e-324",
                                           "2.4703282292062327e-324",
                                           "2.4703282292062327208828439643411068618252990130716238221279284125033775364e-324",
                                           "1e-46",
                                           "1.4e-45",
                                           "7.006492321624085e-46",
                                           "7.006492321624086e-46",
                                           "1e39",
                                           "3.5e38",
                                           "3.4028235e38",
                                           "3.40282357e38",
                                           "1.7976931348623157e308",
                                           "1.7976931348623158e308",
                                           "1.7976931348623159e308",
                                           "1e-320",
                                           "9007199254740993",
                                           "9007199254740993.0000000000000000000000000001",
                                           "0.1",
                                           "0.30000000000000004",
                                           "123456789012345678901234567890",
                                           "1.00000005960464477539062499",
                                           "1.000000059604644775390625",
                                           "1.00000005960464477539062501",
                                           "2.2250738585072011e-308",
                                           "2.2250738585072012e-308",
                                           std::string(900, '1'),
                                           "0." + std::string(400, '0') + std::string(500, '3'),
                                           std::string(800, '9') + "e-800",
                                           "1" + std::string(790, '0') + "1e-790"};
  size_t failures = 0;
  ExpectParsesAsStd(inputs, failures);
  EXPECT_EQ(failures, 0u);
}

// Shortest texts, 17 and 9 significant digits, exact halfway points between neighbours
// (from long double) and one unit either side of them, random digit strings.
TEST(FloatFromChars, SameValuesAsTheStandardLibrary) {
  if (!kHaveStd) GTEST_SKIP() << "no floating-point std::from_chars here";
  std::vector<std::string> inputs;
  char buf[1200];
  for (double v : RandomValues<double>(40000, 5)) {
    inputs.push_back(Ours(v));
    // 17 significant digits identify a double; the 9 digits below usually name a nearby value
    // instead.
    std::snprintf(buf, sizeof buf, "%.16e", v);
    inputs.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "%.8e", v);
    inputs.emplace_back(buf);
    // The midpoint needs one bit more than a double has, so it is exact only where long double is
    // wider than double.
    const long double half = (static_cast<long double>(v) + std::nextafter(v, 0.0)) / 2;
    // 801 significant digits; the midpoint of two doubles needs at most 768, so nothing is rounded
    // away.
    std::snprintf(buf, sizeof buf, "%.800Le", half);
    std::string exact = buf;
    const size_t e = exact.find('e');
    std::string mant = exact.substr(0, e), expo = exact.substr(e);
    while (mant.back() == '0') mant.pop_back();
    inputs.push_back(mant + expo);
    // Any further digit puts the text just above the midpoint, so the parser must round the other
    // way however late that digit comes.
    inputs.push_back(mant + "1" + expo);
    std::string below = mant;
    // Subtracts with borrow, skipping the point and the sign. With the 9999 added afterwards,
    // "1.25" becomes "1.24" and then "1.249999", just under the midpoint.
    for (size_t i = below.size(); i-- > 0;) {  // one unit in the last place lower
      if (below[i] == '.' || below[i] == '-') continue;
      if (below[i] != '0') {
        --below[i];
        break;
      }
      below[i] = '9';
    }
    inputs.push_back(below + "9999" + expo);
  }
  for (float v : RandomValues<float>(40000, 6)) {
    inputs.push_back(Ours(v));
    std::snprintf(buf, sizeof buf, "%.8e", static_cast<double>(v));
    inputs.emplace_back(buf);
    // Double has room to spare for the 25 bits of a midpoint between floats, so no long double is
    // needed here.
    const double half = (static_cast<double>(v) + static_cast<double>(std::nextafter(v, 0.0f))) / 2;
    std::snprintf(buf, sizeof buf, "%.200e", half);
    std::string exact = buf;
    const size_t e = exact.find('e');
    std::string mant = exact.substr(0, e), expo = exact.substr(e);
    while (mant.back() == '0') mant.pop_back();
    inputs.push_back(mant + expo);
    inputs.push_back(mant + "1" + expo);
  }
  std::mt19937_64 rng(7);
  for (int i = 0; i < 40000; ++i) {
    std::string s = (rng() % 2) ? "-" : "";
    const int digits = 1 + static_cast<int>(rng() % 30);
    for (int j = 0; j < digits; ++j) s += static_cast<char>('0' + rng() % 10);
    // The draw is below digits, so at least one digit stays in front of the point: "-4821" with a
    // draw of 3 becomes "-4.821", and a draw of 0 gives "-4821.".
    if (rng() % 2) s.insert(s.size() - rng() % digits, ".");
    // Exponents from -350 to 349 reach past both ends of double's range, and far past float's.
    s += "e" + std::to_string(static_cast<int>(rng() % 700) - 350);
    inputs.push_back(s);
  }
  size_t failures = 0;
  ExpectParsesAsStd(inputs, failures);
  EXPECT_EQ(failures, 0u);
}

}  // namespace

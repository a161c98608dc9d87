// Prints engine::FloatToChars and engine::FloatFromChars over many floats and doubles, so
// two builds (native and node) can be compared byte for byte (scripts/web-node-check.sh).
// Each case: the value's bits, its shortest text, and the bits and outcome of reading back
// that text, a truncated and a lengthened form of it; then random digit strings. Printed
// as one line per block of 1000 cases: the block's first case and a hash of all of them.
#include <charconv>
#include <cstdarg>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/FloatChars.h"

namespace {

std::string g_block;
bool g_all = false;  // --all: every case on its own line (to find a difference)
int g_cases = 0;
uint64_t g_hash = 14695981039346656037u;
std::string g_first;

void Print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* fmt, ...) {
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  g_block += buf;
}

// Ends a case: folds it into the block's hash, and prints the block when it is full.
void EndCase(bool last = false) {
  if (g_all) std::printf("%s\n", g_block.c_str());
  if (g_first.empty()) g_first = g_block;
  for (char c : g_block) g_hash = (g_hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  g_block.clear();
  if (++g_cases % 1000 == 0 || last) {
    std::printf("%d %016" PRIx64 " %s\n", g_cases, g_hash, g_first.c_str());
    g_first.clear();
  }
}

uint64_t g_state = 0x9E3779B97F4A7C15u;
uint64_t Next() {  // xorshift64*
  g_state ^= g_state >> 12;
  g_state ^= g_state << 25;
  g_state ^= g_state >> 27;
  return g_state * 2685821657736338717u;
}

template <class T>
void ReadBack(const std::string& text) {
  T v = T(-1.5);
  auto r = engine::FloatFromChars(text.data(), text.data() + text.size(), v);
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v);
  // The errno values behind std::errc differ between C libraries: print their names.
  const char* outcome = r.ec == std::errc()                      ? "ok"
                        : r.ec == std::errc::invalid_argument    ? "invalid"
                        : r.ec == std::errc::result_out_of_range ? "range"
                                                                 : "other";
  Print(" %" PRIx64 "/%s/%d", bits, outcome, static_cast<int>(r.ptr - text.data()));
}

template <class T>
void Line(T v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v);
  char buf[64];
  auto r = engine::FloatToChars(buf, buf + sizeof buf, v);
  const std::string text(buf, r.ptr);
  Print("%" PRIx64 " %s", bits, text.c_str());
  ReadBack<T>(text);
  const size_t e = text.find('e');
  const std::string mant = text.substr(0, e), expo = e == std::string::npos ? "" : text.substr(e);
  if (mant.size() > 3) ReadBack<T>(mant.substr(0, mant.size() - 1) + expo);
  ReadBack<T>(mant + "4999999999999999999999" + expo);
  EndCase();
}

}  // namespace

int main(int argc, char** argv) {
  g_all = argc > 1 && std::strcmp(argv[1], "--all") == 0;
  for (int i = 0; i < 200000; ++i) {
    const uint64_t b = Next();
    double d;
    std::memcpy(&d, &b, sizeof d);
    Line(d);
    const auto b32 = static_cast<uint32_t>(b >> 32);
    float f;
    std::memcpy(&f, &b32, sizeof f);
    Line(f);
  }
  for (int i = 0; i < 50000; ++i) {
    std::string s = (Next() % 2) ? "-" : "";
    const int digits = 1 + static_cast<int>(Next() % 40);
    for (int j = 0; j < digits; ++j) s += static_cast<char>('0' + Next() % 10);
    s += "e" + std::to_string(static_cast<int>(Next() % 760) - 380);
    Print("%s", s.c_str());
    ReadBack<double>(s);
    ReadBack<float>(s);
    EndCase(i == 49999);
  }
  return 0;
}

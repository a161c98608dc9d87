/*
 * Generates random numbers from four 32-bit words held in the current Services, so the sequence
 * depends on which services are current at the call. InitState spreads a 64-bit seed over the
 * words; both ranges and Value draw through NextU32, so the same seed and order of calls repeat
 * the same results.
 */
#include "engine/core/Random.h"

#include "engine/core/Services.h"

namespace engine {

namespace {

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
  uint32_t* g_s = Services::Current().random;
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  g_s[0] = static_cast<uint32_t>(a);
  g_s[1] = static_cast<uint32_t>(a >> 32);
  g_s[2] = static_cast<uint32_t>(b);
  g_s[3] = static_cast<uint32_t>(b >> 32);
  // From an all-zero state the shifts and xors in NextU32 would yield zero forever.
  if ((g_s[0] | g_s[1] | g_s[2] | g_s[3]) == 0) g_s[0] = 1;
}

uint32_t Random::NextU32() {
  uint32_t* g_s = Services::Current().random;
  uint32_t result = Rotl(g_s[1] * 5, 7) * 9;
  uint32_t t = g_s[1] << 9;
  g_s[2] ^= g_s[0];
  g_s[3] ^= g_s[1];
  g_s[1] ^= g_s[2];
  g_s[0] ^= g_s[3];
  g_s[2] ^= t;
  g_s[3] = Rotl(g_s[3], 11);
  return result;
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's nearly-divisionless bounded draw, unbiased.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span. For span 6 it is 4, so a `low` of 0 to 3 is redrawn, which leaves
    // each result equally many accepted draws.
    uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int32_t>(minInclusive + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  float t = Value();
  // Returns the bound itself, since the formula below can round to a neighbouring value.
  if (t >= 1.0f) return maxInclusive;
  return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine

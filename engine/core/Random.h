#pragma once
// The engine's random generator (xoshiro128**), seedable for deterministic runs; one
// state per world (see Services.h).
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when max <= min.
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  // Uniform float in [minInclusive, maxInclusive] (both ends reachable).
  static float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  static float Value();
  static uint32_t NextU32();
};

}  // namespace engine

#pragma once
#include <span>

namespace content::art {

// The multiplier wheel's sectors as drawn (made from content::kResultWheelSectors, the table
// the wheel rule reads): the needle's angle in degrees, counter-clockwise from
// straight up, and the multiplier the sector pays. The wheel sprite is drawn to match.
struct WheelSector {
  float fromDeg, toDeg;
  int multiplier;
};
std::span<const WheelSector> WheelSectors();

}  // namespace content::art

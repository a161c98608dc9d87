#include "content/visuals/WheelSectors.h"

#include <vector>

#include "content/gameplay/ResultWheel.h"

namespace content::art {

namespace {

// The wheel's drawing, made from the one sector table the wheel rule reads: a sector that
// ends at 360 and one that starts at 0 with the same multiplier are one wedge across the
// needle's rest position (drawn as running past 360).
std::vector<WheelSector> DrawnSectors() {
  std::vector<WheelSector> out;
  for (const game::WheelSector& s : kResultWheelSectors) out.push_back({s.from, s.to, s.multiplier});
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].toDeg != 360.0f) continue;
    for (size_t j = 0; j < out.size(); ++j) {
      if (j == i || out[j].fromDeg != 0.0f || out[j].multiplier != out[i].multiplier) continue;
      out[i].toDeg = 360.0f + out[j].toDeg;
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
      return out;
    }
  }
  return out;
}

}  // namespace

std::span<const WheelSector> WheelSectors() {
  static const std::vector<WheelSector> sectors = DrawnSectors();
  return sectors;
}

}  // namespace content::art

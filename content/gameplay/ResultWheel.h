#pragma once
// The result screen's multiplier wheel: its sectors, read by the wheel rule (through
// ResultPanel::wheelSectors, set in the scene) and by the wheel's art. Angles are the
// needle's, in degrees counter-clockwise from its rest position; a sector holds the angles
// strictly between its bounds, and an angle on a bound or in no sector reads 2. The last
// sector of the circle (334.9 to 360) and the first (0 to 10) are drawn as one.
#include <array>

#include "game/progression/ResultPanel.h"

namespace content {

inline constexpr std::array<game::WheelSector, 11> kResultWheelSectors{{
    {10.0f, 46.5f, 2},
    {46.5f, 82.4f, 5},
    {82.4f, 118.0f, 2},
    {118.0f, 154.0f, 3},
    {154.0f, 190.2f, 2},
    {190.2f, 225.8f, 2},
    {225.8f, 262.1f, 3},
    {262.1f, 297.7f, 2},
    {297.7f, 334.9f, 3},
    {334.9f, 360.0f, 3},
    {0.0f, 10.0f, 3},
}};

}  // namespace content

#include "content/art/WheelSectors.h"

namespace content::art {

namespace {

// The needle's angle in degrees, counter-clockwise from straight up, and what each sector pays.
constexpr WheelSector kSectors[] = {
    {10.0f, 46.5f, 2},   {46.5f, 82.4f, 5},   {82.4f, 118.0f, 2},  {118.0f, 154.0f, 3},
    {154.0f, 190.2f, 2}, {190.2f, 225.8f, 2}, {225.8f, 262.1f, 3}, {262.1f, 297.7f, 2},
    {297.7f, 334.9f, 3}, {334.9f, 370.0f, 3},
};

}  // namespace

std::span<const WheelSector> WheelSectors() { return kSectors; }

}  // namespace content::art

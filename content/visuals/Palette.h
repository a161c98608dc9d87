#pragma once
// The game's palette: bright casual colours shared by every sprite, the room floors, the
// units and the renderer's panels and text. Change a colour here and the whole look follows.
#include "content/visuals/Rgba.h"

namespace content::art::palette {

// Ink: the dark outline around every sprite and the outline of light text.
inline constexpr Rgba kInk = Hex(0x2B2745);
inline constexpr Rgba kInkSoft = Hex(0x4A4468);
inline constexpr Rgba kWhite = Hex(0xFFFFFF);
inline constexpr Rgba kShadow = Hex(0x1B1630, 110);
inline constexpr Rgba kTextLight = Hex(0xFFFFFF);
inline constexpr Rgba kTextDark = Hex(0x3A3355);

// Sides of the fight: the player's army in the blue family, the enemy's in the red family.
inline constexpr Rgba kPlayer = Hex(0x3D8BFF);
inline constexpr Rgba kPlayerLight = Hex(0x8CC8FF);
inline constexpr Rgba kPlayerDark = Hex(0x1F4DB8);
inline constexpr Rgba kEnemy = Hex(0xF0473E);
inline constexpr Rgba kEnemyLight = Hex(0xFF9A85);
inline constexpr Rgba kEnemyDark = Hex(0xA51E2A);

// Buttons: top and bottom of the face gradient, and the darker lip under the face.
inline constexpr Rgba kGreenTop = Hex(0x7EE05A);
inline constexpr Rgba kGreenBottom = Hex(0x37B236);
inline constexpr Rgba kGreenLip = Hex(0x1F7A2A);
inline constexpr Rgba kBlueTop = Hex(0x6CC4FF);
inline constexpr Rgba kBlueBottom = Hex(0x2C7DE6);
inline constexpr Rgba kBlueLip = Hex(0x1B4FA6);
inline constexpr Rgba kOrangeTop = Hex(0xFFC547);
inline constexpr Rgba kOrangeBottom = Hex(0xF98A1C);
inline constexpr Rgba kOrangeLip = Hex(0xB35413);
inline constexpr Rgba kGreyTop = Hex(0xD3DAE4);
inline constexpr Rgba kGreyBottom = Hex(0x9AA4B5);
inline constexpr Rgba kGreyLip = Hex(0x66708A);

// Panels: cream paper with a warm rim; the dark panel is a translucent night blue.
inline constexpr Rgba kPanelTop = Hex(0xFFF8E8);
inline constexpr Rgba kPanelBottom = Hex(0xF6E3C0);
inline constexpr Rgba kPanelRim = Hex(0xC98F4E);
inline constexpr Rgba kPanelDarkTop = Hex(0x3B3A6B, 235);
inline constexpr Rgba kPanelDarkBottom = Hex(0x262650, 235);
inline constexpr Rgba kPanelDarkRim = Hex(0x17173A);
inline constexpr Rgba kTopBar = Hex(0x2B2A55, 200);

// Rewards.
inline constexpr Rgba kGold = Hex(0xFFD23F);
inline constexpr Rgba kGoldLight = Hex(0xFFF2A6);
inline constexpr Rgba kGoldDark = Hex(0xE39A12);
inline constexpr Rgba kGoldDeep = Hex(0xA8660A);
inline constexpr Rgba kOrb = Hex(0x35E8C0);
inline constexpr Rgba kOrbLight = Hex(0xB8FFF0);
inline constexpr Rgba kOrbDeep = Hex(0x1593A8);
inline constexpr Rgba kWood = Hex(0xB8733A);
inline constexpr Rgba kWoodLight = Hex(0xDE9A58);
inline constexpr Rgba kWoodDark = Hex(0x7A4423);

// Health bars.
inline constexpr Rgba kHealthBack = Hex(0x2B2745);
inline constexpr Rgba kHealthPlayer = Hex(0x5BE04A);
inline constexpr Rgba kHealthEnemy = Hex(0xFF4B4B);

// Metals and materials for the units.
inline constexpr Rgba kSkin = Hex(0xFFCFA3);
inline constexpr Rgba kSkinShade = Hex(0xE8A77C);
inline constexpr Rgba kSteel = Hex(0xC9D3E0);
inline constexpr Rgba kSteelLight = Hex(0xF2F6FB);
inline constexpr Rgba kSteelDark = Hex(0x7D8AA0);
inline constexpr Rgba kLeather = Hex(0x9A5B34);
inline constexpr Rgba kLeatherDark = Hex(0x6B3A22);
inline constexpr Rgba kBoot = Hex(0x4A3A52);

// Merge board slots.
inline constexpr Rgba kSlot = Hex(0xFFFFFF, 95);
inline constexpr Rgba kSlotRim = Hex(0xFFFFFF, 170);
inline constexpr Rgba kSlotDotted = Hex(0xFFF3A0);

// Multiplier wheel sectors, in order round the wheel.
inline constexpr Rgba kWheel[] = {Hex(0xFF5C6C), Hex(0xFFB23F), Hex(0x6BD65A), Hex(0x45B4FF), Hex(0xB07CFF), Hex(0xFF7BC5)};

// Rooms: floor base, floor tile alternate, wall, trim.
inline constexpr Rgba kFactoryFloor = Hex(0x8A96AE);
inline constexpr Rgba kFactoryTile = Hex(0x7C88A1);
inline constexpr Rgba kFactoryWall = Hex(0x4F5A78);
inline constexpr Rgba kFactoryTrim = Hex(0xFFC93C);
inline constexpr Rgba kJunkFloor = Hex(0xCFA36A);
inline constexpr Rgba kJunkTile = Hex(0xC0935C);
inline constexpr Rgba kJunkWall = Hex(0x8A6A4A);
inline constexpr Rgba kJunkTrim = Hex(0x7E8C96);
inline constexpr Rgba kParkFloor = Hex(0x84D15A);
inline constexpr Rgba kParkTile = Hex(0x77C44F);
inline constexpr Rgba kParkWall = Hex(0x4FA34A);
inline constexpr Rgba kParkTrim = Hex(0xF2DDA4);

// Skill icon backgrounds: damage skills warm, support skills cool, passive skills violet.
inline constexpr Rgba kSkillDamage = Hex(0xFF7A45);
inline constexpr Rgba kSkillSupport = Hex(0x4FC3F7);
inline constexpr Rgba kSkillPassive = Hex(0x9C7BFF);

}  // namespace content::art::palette

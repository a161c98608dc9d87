#pragma once
// The game scene's design numbers: where things stand, how the units are tuned, how many
// copies the pool keeps. Everything the game code leaves to the scene lives here.
#include <array>

#include "engine/math/Math.h"
#include "game/core/GameTypes.h"

namespace content::layout {

using engine::Color;
using engine::Vec3;

// --- world ------------------------------------------------------------------------------
inline constexpr int kBoardLayer = 8;
inline constexpr Vec3 kCameraPosition{0, 18.0f, -12.0f};
inline constexpr Vec3 kCameraLookAt{0, 0, 4.0f};
inline constexpr float kCameraFieldOfView = 60;
// Each room's floor: its centre and size; a fight's view comes no nearer to its near edge
// than the board's view.
inline constexpr Vec3 kRoomCenter{0, 0, 4};
inline constexpr Vec3 kRoomSize{12, 0, 20};

// Board: 3 rows of 5, slot 0 at the front left; rows run away from the camera.
inline constexpr int kBoardColumns = 5;
inline constexpr int kBoardRows = 3;
inline constexpr float kBoardSpacingX = 2.2f;
inline constexpr float kBoardSpacingZ = 2.0f;
inline constexpr float kBoardFrontZ = -1.0f;  // row of slots 0..4; later rows nearer the camera
inline constexpr Vec3 kSlotColliderSize{2.0f, 0.2f, 1.8f};
// World units from a unit's feet to the top of its standing figure as drawn: on the board a
// unit stands inside its slot, clear of the row behind; a press on the figure picks it.
inline constexpr float kUnitDrawnHeight = 1.55f;
// The board's own collider under the slots (touches between slots keep the drag alive).
inline constexpr Vec3 kBoardCenter{0, -0.15f, -3.0f};
inline constexpr Vec3 kBoardSize{12.5f, 0.1f, 7.0f};

// Enemy formation: 3 rows of 5; slot i in row-major order from the front left.
inline constexpr float kEnemyFrontZ = 7.0f;
inline constexpr float kEnemySpacingX = 2.2f;
inline constexpr float kEnemySpacingZ = 2.2f;
// Fighters fill the front row centre-out, then the middle, then the back; Archers the back
// row first. The first Fighter place (front centre) and the first Archer place (back centre)
// differ.
inline constexpr std::array<int, 5> kCentreOut{2, 1, 3, 0, 4};

inline constexpr Vec3 kNextRoomPosition{0, 0, 17};  // the room's exit, behind the enemies
inline constexpr Vec3 kPrevRoomPosition{0, 0, -9};  // where the army comes in

// --- units ------------------------------------------------------------------------------
inline constexpr float kFighterStopDistance = 1.3f;  // melee
inline constexpr float kArcherStopDistance = 7.0f;   // from range
// A unit's disc, kept clear of the others': about as wide as its drawn figure, so units of a
// crowd stand side by side rather than on one another (and an attacker stops on its melee
// circle, at kFighterStopDistance, just before it touches its target).
inline constexpr float kAgentRadius = 0.6f;
// Units walk and fight between the rooms' walls, where the fight's view shows them whole:
// |x| at most this (world units).
inline constexpr float kWalkableHalfWidth = 4.9f;
inline constexpr float kAgentAcceleration = 24;
inline constexpr float kAgentAngularSpeed = 540;
inline constexpr float kFighterAttackSeconds = 0.9f;
inline constexpr float kArcherAttackSeconds = 1.1f;
inline constexpr float kHitAt = 0.5f;      // normalised time of the hit in the attack clip
inline constexpr float kEffectAt = 0.45f;  // of the attack effect
inline constexpr float kDieSeconds = 0.8f;
inline constexpr float kMergeHideSeconds = 0.3f;

// --- pool -------------------------------------------------------------------------------
// 15 on the board and 15 in the enemy formation of one unit, plus the copy looked at while
// an army is generated and one fading out of a merge.
inline constexpr int kUnitCopies = 32;
inline constexpr int kFlyCoinCopies = 180;
inline constexpr int kExperienceOrbCopies = 90;
inline constexpr int kHealthIndicatorCopies = 32;
inline constexpr int kCloudCopies = 6;
inline constexpr int kAttackEffectCopies = 24;

// --- HUD --------------------------------------------------------------------------------
inline constexpr float kFlySpeed = 42;  // screen pixels per physics step, coins and orbs
inline constexpr float kPopInSeconds = 0.2f;
inline constexpr float kNoticeSeconds = 1.5f;
inline constexpr float kSaveNoticeSeconds = 5.0f;  // long enough to read a reason
inline constexpr float kFadeSeconds = 0.8f;
inline constexpr float kMergeHandSpeed = 900;
inline constexpr float kWheelSpinSpeed = 0.35f;

// Skill offer cards: a row of three, 15 apart; after a free pick the two left close up
// 200 over each other, and their cells widen by as much so both cards still show whole.
inline constexpr float kSkillCardWidth = 285;
inline constexpr float kSkillCardHeight = 520;
inline constexpr float kSkillCardOpenSpacing = 15;
inline constexpr float kSkillCardClosedSpacing = -200;

// Owned-skill icons of the fight HUD, one for every skill that can be owned at once: an
// offer is drawn while a kind is below its limit of 3, and its other two cards can still be
// gained afterwards (the follow-up), so each kind can reach 3 + 2.
inline constexpr int kOwnedSkillIcons = 2 * (3 + 2);

// Drops of one killed enemy: experience orbs and flying coins, counts drawn in [min, max).
inline constexpr int kOrbsMin = 3, kOrbsMax = 6;
inline constexpr int kCoinsMin = 5, kCoinsMax = 10;

inline constexpr Color kSlotDefault{1, 1, 1, 1};
inline constexpr Color kSlotSelect{0.45f, 1, 0.45f, 1};
inline constexpr Color kSlotReplace{1, 0.85f, 0.3f, 1};
inline constexpr Color kPlayerBar{0.3f, 0.85f, 0.35f, 1};
inline constexpr Color kEnemyBar{0.95f, 0.25f, 0.2f, 1};

}  // namespace content::layout

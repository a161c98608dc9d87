#pragma once
// The object tags the tank-and-tower diorama's pieces find each other by.
namespace game::diorama {

inline constexpr const char* kTank = "Tank";      // a target enemy tanks stop for
inline constexpr const char* kCastle = "Castle";  // structures hit by tank shells
inline constexpr const char* kBuilding = "Building";
inline constexpr const char* kEnemyBug = "enemyBug";                 // an enemy body hit by tank shells
inline constexpr const char* kCastleDestroyed = "Castle_Destroyed";  // a structure out of hit points
inline constexpr const char* kDead = "Dead";                         // an enemy body out of hit points

}  // namespace game::diorama

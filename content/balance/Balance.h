#pragma once
// The game's tuning numbers: the built-in balance table, as design data. The holder of the
// first scene builds it when it starts (game/data/DebugBalanceLoaded.h).
#include <string_view>

#include "engine/core/World.h"
#include "game/data/BalanceTable.h"

namespace game {
class DebugBalanceLoaded;
}

namespace content {

// The packed skill settings: rows separated by "|", cells by ","; cell 0 names the row,
// cell n (n >= 1) is the value for skill level n and becomes the key "<name><n>".
inline constexpr std::string_view kPassiveSkillRows =
    "ARMOR,0.95,0.9,0.85,0.8,0.75,0.7|ATTACK BOOST,1.1,1.2,1.3,1.4,1.5,1.6|COOLDOWN REDUCTION,0.1,0.25,0.5,0.75,1,1.5|"
    "EXPERIENCE BOOST,1.1,1.2,1.3,1.5,1.75,2|GOLD INCOME,1.1,1.2,1.3,1.5,1.75,2|HPBOOST,1.05,1.1,1.15,1.2,1.25,1.3";
inline constexpr std::string_view kActiveSkillRows =
    "CHAINLIGHTING COOLDOWN,8,,,,|CHAINLIGHTING HITCOUNT,2,3,6,8,10|CHAINLIGHTING DAMAGE,50,150,300,500,1000|"
    "FROST BREATH COOLDOWN,10,,,,|FROST BREATH HITCOUNT,1,2,3,4,|FROST BREATH FREEZETIME,0.25,0.6,1,1.5,|"
    "HEAL COOLDOWN,4,,,,|HEAL HITCOUNT,1,2,3,4,5|HEAL HEALTH,50,200,450,700,1000|"
    "INVULNERABILITY COOLDOWN,9,,,,|INVULNERABILITY HITCOUNT,2,3,4,5,|INVULNERABILITY TIME,1,2,3.5,5,|"
    "METEOR COOLDOWN,8,,,,|METEOR HITRADIUS,5,6.5,8,10,12.5|METEOR DAMAGE,50,150,300,500,1000|"
    "RPG COOLDOWN,6,,,,|RPG HITCOUNT,1,2,3,4,5|RPG DAMAGE,50,150,300,500,1000";

// The whole built-in table: fixed keys, per-level keys, passive rows, then active rows
// (190 keys).
game::BalanceTable BuildBalanceTable();

// Creates the balance holder of a first scene (a loading scene, a test's or a benchmark's
// world), set to build this table.
game::DebugBalanceLoaded* AddBalanceHolder(engine::World& world);

}  // namespace content

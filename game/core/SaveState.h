#pragma once
// What a save writes: the live state of the game's services gathered into a record.
namespace game {

struct SaveData;

// Fills `data` from the live services (coins, level position, player level and experience,
// the board's units in slot order, the owned skills in the order taken). Fields whose
// service does not exist keep their values.
void GatherSaveState(SaveData& data);

}  // namespace game

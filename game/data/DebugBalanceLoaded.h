#pragma once
// The holder of the balance table: a scene service of the first scene that survives every
// scene change and builds the table of every tuning number when it starts.
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Routine.h"
#include "game/core/Singleton.h"
#include "game/data/BalanceTable.h"

namespace game {

// Reads one decimal number written with "." (surrounding blanks allowed) the same way on
// every device, whatever its language and region settings. False for anything else.
bool ParseBalanceNumber(std::string_view text, float& out);

// Adds the keys of packed rows to `table`. With stopAtBlankCell (the active rows) a row ends
// at its first empty or all-blank cell; otherwise every cell is read. A cell that is not a
// number is logged and skipped (never the case for the built-in texts).
void ReadPackedRows(std::string_view text, bool stopAtBlankCell, BalanceTable& table);

class DebugBalanceLoaded : public Singleton<DebugBalanceLoaded> {
 public:
  // Set in the scene: makes the design's table (content/balance). Without one the table
  // is empty and every consumer keeps what it had.
  std::function<BalanceTable()> buildTable;
  std::optional<BalanceTable> data;  // absent until LoadData has run
  bool isLoaded = false;             // the table is complete
  bool correctConnection = false;    // only picks the connection indicator's colour

  // Marks the holder's object to survive scene changes and starts LoadData, whose first
  // step builds the whole table at once.
  void Start() override;

  // Builds the table, sets isLoaded, waits one frame and ends.
  engine::Routine LoadData();
  // The table of buildTable (empty without one).
  BalanceTable BuildTable() const;
};

}  // namespace game

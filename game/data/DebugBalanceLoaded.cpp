/*
 * Builds the balance table once and keeps it across scene changes, and supplies the text parsing
 * that a table builder can use. Start protects the object from scene unloading and then runs
 * LoadData, which stores the table before raising isLoaded, the flag the loading screen polls.
 * ReadPackedRows and ParseBalanceNumber are free functions; the class itself does not call them.
 */
#include "engine/core/FloatChars.h"
#include "game/data/DebugBalanceLoaded.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTypes.h"

namespace game {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool ParseBalanceNumber(std::string_view text, float& out) {
  text = Trim(text);
  if (text.empty()) return false;
  // FloatFromChars ignores the locale: "." is the decimal point on every device.
  float v = 0;
  auto r = engine::FloatFromChars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  // The number must use up the whole trimmed text: "1.5x" stops at the x and is refused, and "1e3"
  // stops at the e because the format is fixed.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A key is the row name followed by the cell's position from 1. "HP,10,,30" gives HP1 = 10 and HP3
// = 30, since a skipped cell still counts; with stopAtBlankCell it gives HP1 alone.
void ReadPackedRows(std::string_view text, bool stopAtBlankCell, BalanceTable& table) {
  while (true) {
    size_t bar = text.find('|');
    std::string_view row = text.substr(0, bar);
    size_t comma = row.find(',');
    std::string_view name = row.substr(0, comma);
    std::string_view cells = comma == std::string_view::npos ? std::string_view{} : row.substr(comma + 1);
    if (!name.empty() && comma != std::string_view::npos) {
      int position = 1;
      while (true) {
        size_t next = cells.find(',');
        std::string_view cell = cells.substr(0, next);
        if (stopAtBlankCell && Trim(cell).empty()) break;
        float value = 0;
        if (ParseBalanceNumber(cell, value)) {
          table.Add(std::string(name) + std::to_string(position), value);
        } else {
          engine::Log::Write("Balance row \"" + std::string(name) + "\": cell " + std::to_string(position) +
                             " is not a number: \"" + std::string(cell) + "\"");
        }
        if (next == std::string_view::npos) break;
        cells.remove_prefix(next + 1);
        ++position;
      }
    }
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
}

BalanceTable DebugBalanceLoaded::BuildTable() const { return buildTable ? buildTable() : BalanceTable{}; }

void DebugBalanceLoaded::Start() {
  world().DontDestroyOnLoad(gameObject());
  StartRoutine(LoadData());
}

engine::Routine DebugBalanceLoaded::LoadData() {
  data = BuildTable();
  isLoaded = true;
  co_await engine::Wait::NextFrame();
}

}  // namespace game

#include "game/data/DebugPanel.h"

#include <string>

#include "engine/ui/InputField.h"
#include "game/core/GameController.h"
#include "game/data/SaveLoadManager.h"
#include "game/progression/FlyCoin.h"
#include "game/progression/UIController.h"

namespace game {

namespace {
// The blanks a number may have around it: space, tab, line feed, vertical tab, form feed,
// carriage return.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

bool ParseWholeNumber(std::string_view text, int32_t& out) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
    negative = text[begin] == '-';
    ++begin;
  }
  if (begin == end) return false;
  // Magnitude up to 2^31 (the most negative value); stop counting once it is out of range.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t magnitude = 0;
  for (size_t i = begin; i < end; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLimit) return false;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

void DebugPanel::SetMoneyDebug() {
  int32_t money = 0;
  if (!debugMoneyInputField || !ParseWholeNumber(debugMoneyInputField->text, money)) return;
  if (GameController* gc = GameController::Instante()) {
    gc->moneyCount = money;
    gc->moneyCountVisible = FlyCoin::ShownBalance(money);  // coins still flying land on top
  }
  if (UIController* ui = UIController::Instante()) ui->UpdateTopPanelInfo();
  SaveLoadManager::SaveData();
}

}  // namespace game

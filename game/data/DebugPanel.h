#pragma once
// Testing control: sets the coin count to the number typed into an input field, shows it
// and saves it like any other change.
#include <cstdint>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class InputField;
}

namespace game {

// Reads a whole number: optional blanks around it, an optional sign, decimal digits, and a
// value inside the 32-bit range. False for anything else.
bool ParseWholeNumber(std::string_view text, int32_t& out);

class DebugPanel : public engine::Component {
 public:
  engine::InputField* debugMoneyInputField = nullptr;  // set in the scene

  // Coins = the typed number (shown at once and saved); a text that is not a whole number
  // changes nothing.
  void SetMoneyDebug();
};

}  // namespace game

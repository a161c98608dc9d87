/*
 * Every text change made through the setters passes through Limited and then reaches the label.
 * SetText adds the change event on top, and TypeText adds the end of the edit after that.
 */
#include "engine/ui/InputField.h"

#include <utility>

namespace engine {

std::string InputField::Limited(std::string value) const {
  if (characterLimit <= 0) return value;
  int points = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    // A code point starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) {
      // Cuts at the first byte of the first surplus character, so a multi-byte character is never
      // split.
      if (points == characterLimit) {
        value.resize(i);
        break;
      }
      ++points;
    }
  }
  return value;
}

void InputField::SetTextWithoutNotify(std::string value) {
  text = Limited(std::move(value));
  if (Text* label = textComponent.Get()) label->text = text;
}

void InputField::SetText(std::string value) {
  std::string before = text;
  SetTextWithoutNotify(std::move(value));
  if (text != before) onValueChanged.Invoke(text);
}

void InputField::EndEdit() {
  // Focus is dropped first, so onEndEdit listeners already see isFocused() as false.
  _focused = false;
  onEndEdit.Invoke(text);
}

bool InputField::TypeText(std::string value) {
  if (!IsInteractable()) return false;
  SetText(std::move(value));
  EndEdit();
  return true;
}

bool InputField::OnTap() {
  if (!IsInteractable()) return false;
  _focused = true;
  return true;
}

}  // namespace engine

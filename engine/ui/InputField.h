#pragma once
// A one-line text entry. The front end (or a scenario) types into it; game code reads `text`.
#include <string>

#include "engine/scene/Weak.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace engine {

class InputField : public Selectable {
 public:
  std::string text;
  int characterLimit = 0;    // in characters (UTF-8 code points); 0 = no limit
  Weak<Text> textComponent;  // optional label that shows the text
  EventT<std::string> onValueChanged;
  EventT<std::string> onEndEdit;

  // Sets the text (cut to characterLimit), updates the label and fires onValueChanged when
  // the text changes. Does not end the edit.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  // Ends an edit: fires onEndEdit(text).
  void EndEdit();
  // What a player's typing does: SetText, then EndEdit. Ignored unless IsInteractable().
  bool TypeText(std::string value);

  bool isFocused() const { return _focused; }
  void SetFocused(bool f) { _focused = f; }
  // A tap focuses the field for typing.
  bool OnTap() override;
  void OnDisable() override { _focused = false; }

 private:
  std::string Limited(std::string value) const;
  bool _focused = false;
};

}  // namespace engine

#pragma once
// A one-line text field. A press on it (or the focus ring reaching it) gives it the typing:
// text-input events insert at the caret, Backspace and Delete remove a character before or
// after it, Left/Right/Home/End move it, and Ctrl+V pastes the clipboard. The caret blinks in
// its text while it has the typing. Every change of the text raises onValueChanged.
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/ui/ui.h"

namespace kelvo {

class InputField : public Component {
 public:
  Text* textComponent = nullptr;  // shows the text and the caret
  Text* placeholder = nullptr;    // shown while the text is empty; may be null
  bool digitsOnly = false;        // anything but 0-9 is left out, typed or pasted
  int characterLimit = 0;         // characters at most (0: no limit)
  bool interactable = true;
  Event<std::string> onValueChanged;

  const std::string& text() const { return text_; }
  // Replaces the text as typing would: filtered and cut to the limit; the caret goes to the end.
  void SetText(std::string_view text);
  // The caret, in characters from the start.
  int caretPosition() const;
  bool isFocused() const;
  // Gives this field the typing (or takes it back).
  void Focus();
  void Blur();

  // The edits the keys make, for code that drives the field directly.
  void Insert(std::string_view utf8);
  void Backspace();
  void Delete();
  void MoveCaret(int characters);
  void Home() { caret_ = 0, Changed(false); }
  void End() { caret_ = text_.size(), Changed(false); }
  void Paste();

  void OnEnable() override { Show(); }
  void OnDisable() override;
  void Update() override;

 private:
  // What of utf8 the field keeps: whole characters, no control characters, digits only when
  // asked, at most `room` of them.
  std::string Kept(std::string_view utf8, std::size_t room) const;
  void Changed(bool textChanged);
  void Show();
  std::string text_;
  std::size_t caret_ = 0;  // a byte offset at a character boundary
  float editedAt_ = 0;     // the caret shows steadily for a moment after each edit
};

}  // namespace kelvo

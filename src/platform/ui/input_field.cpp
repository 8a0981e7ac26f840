/*
 * Edits a line of UTF-8 text at a caret held as a byte offset. The field does not store whether it
 * has the typing: the engine's input holds the id of the object that does, and the field compares
 * it with its own. While it matches, Update turns the frame's typed entries into the same edit
 * calls other code can make. New text is filtered by Kept, and an edit that takes effect ends in
 * Changed, which restarts the blink, refreshes the display and then raises the event if the text
 * differs.
 */
#include "platform/ui/input_field.h"

#include <cmath>
#include <cstdint>

#include "platform/core/clipboard.h"
#include "platform/core/input.h"

namespace kelvo {
namespace {

constexpr float kBlink = 0.53f;  // seconds on, then as long off

// The length of the UTF-8 sequence at s[i], or 0 when the bytes there are no character.
std::size_t SequenceAt(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length: 0xE2 >> 4 is 14, so three bytes. A
  // continuation byte fits no case and gives 0.
  const std::size_t n = b < 0x80         ? 1
                        : (b >> 5) == 6  ? 2
                        : (b >> 4) == 14 ? 3
                        : (b >> 3) == 30 ? 4
                                         : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  if (n == 2 && b < 0xC2) return 0;  // an overlong form
  return n;
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Each character has exactly one byte that is no continuation, so counting those counts
// characters, not bytes.
std::size_t Characters(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += !IsContinuation(c);
  return n;
}

}  // namespace

void InputField::SetText(std::string_view text) {
  const std::string before = std::move(text_);
  text_ = Kept(text, characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : SIZE_MAX);
  caret_ = text_.size();
  // Setting text that comes out the same after filtering raises no event, but the caret still
  // moves to the end.
  Changed(text_ != before);
}

int InputField::caretPosition() const {
  return static_cast<int>(Characters(std::string_view(text_).substr(0, caret_)));
}

bool InputField::isFocused() const {
  return engine().input().textFocus() == gameObject().id();
}

void InputField::Focus() {
  // A refused call leaves the typing with whichever object has it.
  if (!interactable || !gameObject().activeInHierarchy()) return;
  engine().input().SetTextFocus(gameObject().id());
  Changed(false);
}

void InputField::Blur() {
  if (isFocused()) engine().input().SetTextFocus(0);
  Show();
}

std::string InputField::Kept(std::string_view utf8, std::size_t room) const {
  std::string add;
  for (std::size_t i = 0; i < utf8.size() && room > 0;) {
    const std::size_t n = SequenceAt(utf8, i);
    if (n == 0) {  // a stray byte is no character
      ++i;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const bool control = n == 1 && (b < 0x20 || b == 0x7F);
    const bool keep = digitsOnly ? (b >= '0' && b <= '9') : !control;
    // Only kept characters use up room: with digitsOnly and room for 2, "a1b23" gives "12".
    if (keep) add.append(utf8.substr(i, n)), --room;
    i += n;
  }
  return add;
}

void InputField::Insert(std::string_view utf8) {
  std::size_t room = characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : SIZE_MAX;
  const std::size_t have = Characters(text_);
  // The test comes before the subtraction because the sizes are unsigned: with 12 characters and a
  // limit since lowered to 10, room - have would wrap to a huge number.
  const std::string add = Kept(utf8, have >= room ? 0 : room - have);
  if (add.empty()) return;
  text_.insert(caret_, add);
  caret_ += add.size();
  Changed(true);
}

void InputField::Backspace() {
  if (caret_ == 0) return;
  // Steps back over continuation bytes to the character's first byte, so a three-byte character
  // goes as a whole.
  std::size_t from = caret_ - 1;
  while (from > 0 && IsContinuation(text_[from])) --from;
  text_.erase(from, caret_ - from);
  caret_ = from;
  Changed(true);
}

void InputField::Delete() {
  if (caret_ >= text_.size()) return;
  std::size_t to = caret_ + 1;
  while (to < text_.size() && IsContinuation(text_[to])) ++to;
  text_.erase(caret_, to - caret_);
  Changed(true);
}

void InputField::MoveCaret(int characters) {
  // Each count moves one whole character, and a count too large stops at the end of the text.
  for (; characters < 0 && caret_ > 0; ++characters) do
      --caret_;
    while (caret_ > 0 && IsContinuation(text_[caret_]));
  for (; characters > 0 && caret_ < text_.size(); --characters) do
      ++caret_;
    while (caret_ < text_.size() && IsContinuation(text_[caret_]));
  Changed(false);
}

void InputField::Paste() {
  Insert(engine().clipboard().Text());
}

void InputField::OnDisable() {
  // A disabled field that kept the typing would still count as focused.
  if (isFocused()) engine().input().SetTextFocus(0);
  if (textComponent) textComponent->caret = -1;
}

void InputField::Update() {
  // Done before the typed entries are read, so a field switched off this frame takes none of them.
  if (isFocused() && !interactable) engine().input().SetTextFocus(0);
  if (isFocused()) {
    for (const Input::Typed& t : engine().input().TypedThisFrame()) {
      if (!t.text.empty()) {
        Insert(t.text);
        continue;
      }
      switch (t.key) {
        case Key::Backspace:
          Backspace();
          break;
        case Key::Delete:
          Delete();
          break;
        case Key::Left:
          MoveCaret(-1);
          break;
        case Key::Right:
          MoveCaret(1);
          break;
        case Key::Home:
          Home();
          break;
        case Key::End:
          End();
          break;
        case Key::Paste:
          Paste();
          break;
        default:
          break;
      }
    }
  }
  // Needed on frames without an edit too, as the blink depends on the time.
  Show();
}

void InputField::Changed(bool textChanged) {
  editedAt_ = engine().time();
  Show();
  if (textChanged) onValueChanged.Raise(text_);
}

void InputField::Show() {
  // The placeholder also hides while an empty field has the typing.
  if (placeholder) placeholder->gameObject().SetActive(text_.empty() && !isFocused());
  if (!textComponent) return;
  textComponent->text = text_;
  // Counted from the last edit, the caret is on at 0.3 s, off at 0.6 s and on again at 1.2 s (1.2
  // - 1.06 = 0.14).
  const bool on = std::fmod(engine().time() - editedAt_, 2 * kBlink) < kBlink;
  textComponent->caret = isFocused() && on ? static_cast<int>(caret_) : -1;
}

}  // namespace kelvo

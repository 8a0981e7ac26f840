#pragma once
// The clipboard as the UI reads it (a text field's paste). The platform's services install
// the reader of the real one; without it the clipboard is empty.
#include <functional>
#include <string>

namespace kelvo {

std::string ReadClipboard();
void SetClipboardReader(std::function<std::string()> reader);

}  // namespace kelvo

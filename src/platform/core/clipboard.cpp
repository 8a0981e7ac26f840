/*
 * Keeps the last text set, forwards it to a linked writer, and lets a linked reader answer pastes.
 */
#include "platform/core/clipboard.h"

namespace kelvo {

void Clipboard::SetText(std::string text) {
  text_ = std::move(text);
  if (system_.write) system_.write(text_);
}

std::string Clipboard::Text() const {
  return system_.read ? system_.read() : text_;
}

}  // namespace kelvo

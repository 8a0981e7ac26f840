#pragma once
// Links that open the game ("kelvo://..." or the https referral link): the one the game was
// started with, and those that reach it while it runs (from a second start, see
// single_instance.h, or the bot). Delivered on the game thread.
#include <string>

#include "platform/core/event.h"

namespace kelvo {

class DeepLinks {
 public:
  static void SetLaunchLink(std::string url);
  // Empty when the game was not started by a link.
  static const std::string& LaunchLink();
  static Event<std::string>& Activated();
  static void Deliver(const std::string& url) { Activated().Raise(url); }
};

// The system share sheet has no desktop equivalent: the text goes to the clipboard.
void ShareText(const std::string& subject, const std::string& text);
// The window build puts shares on the real clipboard; every build remembers the last one.
void EnableSystemClipboard(bool on);
const std::string& LastSharedText();
// The clipboard: the system's in the window build, else the game's own.
void CopyToClipboard(const std::string& text);
std::string ClipboardText();

}  // namespace kelvo

#pragma once
// Links that open the game ("kelvo://..." or the https referral link): the one the game was
// started with, and those that reach it while it runs (from a second start, see
// single_instance.h, or the bot). Delivered on the game thread.
#include <string>

#include "platform/core/clipboard.h"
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

// The system share sheet has no desktop equivalent: the text goes to the game's clipboard.
void ShareText(Clipboard& clipboard, const std::string& subject, const std::string& text);
// The window build links the game's clipboard to the system's.
void UseSystemClipboard(Clipboard& clipboard);

}  // namespace kelvo

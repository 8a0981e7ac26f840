// The desktop's clipboard and share: SDL's clipboard; a share leaves its text there.
#include <SDL.h>

#include "platform/core/log.h"
#include "platform/services/deep_links.h"

namespace kelvo {

void UseSystemClipboard(Clipboard& clipboard) {
  clipboard.UseSystem({[](const std::string& text) {
                         if (SDL_SetClipboardText(text.c_str()) != 0)
                           LogWarning(std::string("cannot copy to the clipboard: ") +
                                      SDL_GetError());
                       },
                       [] {
                         char* text = SDL_GetClipboardText();  // "" when it holds no text
                         std::string out = text ? text : "";
                         SDL_free(text);
                         return out;
                       }});
}

void ShareText(Clipboard& clipboard, const std::string& subject, const std::string& text) {
  Log("Share: " + subject);
  clipboard.SetText(text);
}

}  // namespace kelvo

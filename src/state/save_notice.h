#pragma once
// The notice that progress cannot be saved: a small strip near the foot of every scene, on a
// canvas above the panels and the ads, shown while any save of the player's files fails and
// gone once they save again. It takes no taps.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class SaveNotice : public Component {
 public:
  static SaveNotice* Instance;

  // Builds the notice on its own canvas, once for the whole run: it survives scene loads, and a
  // later call (the main menu loaded again) does nothing.
  static void Create(Engine& engine);

  // "Progress can't be saved: disk full", in words a player understands, from the errno.
  static std::string Message(int errorNumber);

  GameObject* strip = nullptr;
  Text* text = nullptr;

  void Update() override;
  void OnDestroy() override;

 private:
  unsigned shownVersion_ = ~0u;
};

}  // namespace kelvo

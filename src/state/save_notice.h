#pragma once
// The notice that progress cannot be saved: a small strip near the foot of every scene, on a
// canvas above the panels and the ads, shown while any save of the player's files fails and
// gone once they save again. The same strip says once, for a few seconds, that a damaged file
// was read from its last good copy or started afresh. It takes no taps.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class SaveNotice : public Component {
 public:
  // Builds the notice on its own canvas, once for the whole run: it survives scene loads, and a
  // later call (the main menu loaded again) does nothing. The engine provides it.
  static void Create(Engine& engine);

  // "Progress can't be saved: disk full", in words a player understands, from the errno.
  static std::string Message(int errorNumber);
  static constexpr const char* kRestored = "Damaged save restored from its backup";
  static constexpr const char* kReset = "Damaged save reset: no backup to use";
  static constexpr float kRecoveryShownSeconds = 6;

  GameObject* strip = nullptr;
  Text* text = nullptr;

  void Update() override;
  void OnDestroy() override;

 private:
  unsigned shownVersion_ = ~0u;
  unsigned shownRecoveries_ = 0;
  float recoveryLeft_ = 0;  // seconds the recovery message stays
};

}  // namespace kelvo

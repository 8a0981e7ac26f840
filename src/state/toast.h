#pragma once
// A short message over everything ("Link copied") that goes by itself after two seconds.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class Toast : public Component {
 public:
  static constexpr float kSeconds = 2.0f;
  // Shows the message, building the toast once for the whole run; the engine provides it from
  // then on.
  static void Show(Engine& engine, const std::string& message);
  // The message on screen, or empty.
  static std::string Showing(const Engine& engine);

  GameObject* strip = nullptr;
  Text* text = nullptr;

  void OnDestroy() override;
};

}  // namespace kelvo

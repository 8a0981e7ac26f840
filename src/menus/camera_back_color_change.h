#pragma once
// The colour behind everything drawn: the camera's clear colour in the current theme.
#include "platform/core/engine.h"

namespace kelvo {

class ComponentContext;

class CameraBackColorChange : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  void OnEnable() override;
  void OnDisable() override;
  void ChangeColor();

 private:
  EventSubscription token_;
};

}  // namespace kelvo

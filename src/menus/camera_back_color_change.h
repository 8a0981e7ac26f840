#pragma once
// The colour behind everything drawn: the camera's clear colour in the current theme.
#include "platform/core/engine.h"

namespace kelvo {

class CameraBackColorChange : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void ChangeColor();

 private:
  EventSubscription token_;
};

}  // namespace kelvo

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
  EventToken token_ = 0;
};

}  // namespace kelvo

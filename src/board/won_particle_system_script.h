#pragma once
// The win's burst of particles in the theme's dark colour.
#include "platform/core/engine.h"
#include "platform/ui/particles.h"

namespace kelvo {

class WonParticleSystemScript : public Component {
 public:
  ParticleSystem* ps = nullptr;
  void OnEnable() override;
};

}  // namespace kelvo

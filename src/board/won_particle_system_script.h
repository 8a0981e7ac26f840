#pragma once
// The win's burst of particles in the theme's dark colour.
#include "platform/core/engine.h"
#include "platform/ui/particles.h"

namespace kelvo {

class ComponentContext;

class WonParticleSystemScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  ParticleSystem* ps = nullptr;
  void OnEnable() override;
};

}  // namespace kelvo

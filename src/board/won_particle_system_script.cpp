#include "board/won_particle_system_script.h"

#include "state/game_manager.h"
#include "state/template_fields.h"

namespace kelvo {

void WonParticleSystemScript::OnEnable() {
  if (ps && GameManager::Instance) ps->startColor = GameManager::Instance->GetCurrentDarkColor();
}

void WonParticleSystemScript::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<WonParticleSystemScript>().ps =
      &ctx.NodeComponent<ParticleSystem>("ps");
}

}  // namespace kelvo

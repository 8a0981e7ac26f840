/*
 * Tints the particles with the theme's dark colour at each enable, before later emission.
 */
#include "board/won_particle_system_script.h"

#include "state/game_manager.h"

namespace kelvo {

void WonParticleSystemScript::OnEnable() {
  if (ps && GameManager::Instance) ps->startColor = GameManager::Instance->GetCurrentDarkColor();
}

}  // namespace kelvo

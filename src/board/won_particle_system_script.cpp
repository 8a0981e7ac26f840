/*
 * Takes the dark colour afresh at each enabling, so a theme chosen while the burst was disabled
 * shows the next time.
 */
#include "board/won_particle_system_script.h"

#include "state/template_fields.h"
#include "state/theme.h"

namespace kelvo {

void WonParticleSystemScript::OnEnable() {
  const Theme* theme = engine().Service<Theme>();
  if (ps && theme) ps->startColor = theme->Dark();
}

void WonParticleSystemScript::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<WonParticleSystemScript>().ps =
      &ctx.NodeComponent<ParticleSystem>("ps");
}

}  // namespace kelvo

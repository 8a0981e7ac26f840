/*
 * Keeps track of the one running client: the first to wake registers itself, and
 * EnsureGameServices makes a local one, marked DontDestroyOnLoad, when none is registered.
 */
#include "platform/services/game_services.h"

#include "platform/services/game_services_local.h"

namespace kelvo {

GameServices* GameServices::Instance = nullptr;

void GameServices::Awake() {
  if (!Instance) Instance = this;
}

void GameServices::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

GameServices& EnsureGameServices(Engine& engine) {
  if (GameServices::Instance) return *GameServices::Instance;
  GameObject& o = engine.CreateObject("GameServices");
  engine.DontDestroyOnLoad(&o);
  return o.AddComponent<LocalGameServices>();
}

}  // namespace kelvo

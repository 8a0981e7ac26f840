#include "app/managers.h"

#include "ads/ads_manager.h"
#include "app/level_reactions.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "online/deep_link_receiver.h"
#include "platform/services/deep_links.h"
#include "platform/services/notifications.h"
#include "state/audio_manager.h"
#include "state/game_events.h"
#include "state/game_manager.h"
#include "state/game_services_account.h"
#include "state/notification.h"
#include "state/save_notice.h"

namespace kelvo {

void BuildManagers(Engine& engine) {
  if (engine.Service<GameEvents>()) return;
  engine.CreateObject("GameManager").AddComponent<GameManager>();
  AddManager<AudioManager>(engine, "AudioManager");
  // Each finds the others through the engine when it needs them, from its Start on.
  ApiManager& backend = AddManager<ApiManager>(engine, "ApiManager");
  engine.Provide<OnlineAccount>(&backend);
  AddManager<AnalyticsManager>(engine, "AnalyticsManager");
  AddManager<AdsManager>(engine, "AdsManager");
  AddManager<GameServicesAccount>(engine, "GameServicesAccount");
  // The link the game was opened with, if any, goes to the backend client at once.
  AddManager<DeepLinkReceiver>(engine, "DeepLinkReceiver").Receive(DeepLinks::LaunchLink());
  SaveNotice::Create(engine);
  engine.CreateObject("LevelReactions").AddComponent<LevelReactions>();

  // The reminders start again from every start of the game.
  GameObject& reminders = engine.CreateObject("Notifications");
  engine.DontDestroyOnLoad(&reminders);
  reminders.AddComponent<NotificationsManager>();
  engine.Provide<Notification>(&reminders.AddComponent<Notification>());
}

}  // namespace kelvo

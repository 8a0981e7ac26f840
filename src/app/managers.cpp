#include "app/managers.h"

#include "ads/ads_manager.h"
#include "app/level_reactions.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "online/firebase_manager.h"
#include "platform/services/notifications.h"
#include "state/audio_manager.h"
#include "state/game_manager.h"
#include "state/gpgs_manager.h"
#include "state/notification.h"
#include "state/save_notice.h"

namespace kelvo {

void BuildManagers(Engine& engine) {
  if (GameManager::Instance) return;
  // In this order: each may rely on the Instance of those before it.
  engine.CreateObject("GameManager").AddComponent<GameManager>();
  AddManager<AudioManager>(engine, "AudioManager");
  ApiManager& backend = AddManager<ApiManager>(engine, "ApiManager");
  engine.Provide<OnlineAccount>(&backend);
  AddManager<AnalyticsManager>(engine, "AnalyticsManager");
  engine.CreateObject("AdsManager").AddComponent<AdsManager>();
  engine.CreateObject("GPGSManager").AddComponent<GPGSManager>();
  engine.CreateObject("FirebaseManager").AddComponent<FirebaseManager>();
  SaveNotice::Create(engine);
  engine.CreateObject("LevelReactions").AddComponent<LevelReactions>();

  // The reminders start again from every start of the game.
  GameObject& reminders = engine.CreateObject("Notifications");
  engine.DontDestroyOnLoad(&reminders);
  reminders.AddComponent<NotificationsManager>();
  engine.Provide<Notification>(&reminders.AddComponent<Notification>());
}

}  // namespace kelvo

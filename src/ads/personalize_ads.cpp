/*
 * Both answers run through Answer, which plays the click, stores the choice and deactivates the
 * panel's object. OnEnable and OnDisable keep the panel's stack entry in step with that. The link
 * methods leave the panel open, so the player can read the pages and then answer.
 */
#include "ads/personalize_ads.h"

#include "platform/services/browser.h"
#include "state/audio_manager.h"
#include "state/build_settings.h"
#include "state/game_events.h"
#include "state/player_settings.h"

namespace kelvo {

void PersonalizeAds::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->panels.Push(PanelType::PersonalizeAds);
}

void PersonalizeAds::OnDisable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->panels.Remove(PanelType::PersonalizeAds);
}

void PersonalizeAds::AcceptPrivacyPolicy() {
  Answer(true);
}

void PersonalizeAds::DeclinePersonalisedAds() {
  Answer(false);
}

void PersonalizeAds::Answer(bool personalised) {
  AudioManager::PlayClick();
  // Without a settings service nothing is stored, yet the panel still closes.
  if (PlayerSettings* settings = engine().Service<PlayerSettings>())
    settings->SaveAdConsent(personalised);
  gameObject().SetActive(false);
}

void PersonalizeAds::OpenPrivacyPolicy() {
  AudioManager::PlayClick();
  OpenUrl(Settings().privacyPolicyUrl);
}

void PersonalizeAds::OpenTermsOfServices() {
  AudioManager::PlayClick();
  OpenUrl(Settings().termsOfServiceUrl);
}

}  // namespace kelvo

#include "state/game_manager.h"

#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/services/browser.h"
#include "platform/services/deep_links.h"
#include "platform/services/kept_file.h"
#include "platform/ui/ui_template.h"
#include "state/build_settings.h"
#include "state/game_config.h"
#include "state/online_account.h"
#include "state/toast.h"

namespace kelvo {

GameManager* GameManager::Instance = nullptr;

void GameManager::Awake() {
  if (!ClaimInstance(Instance, this)) return;
  progress_.emplace(engine(), settings_);
  engine().Provide<PlayerSettings>(&settings_);
  engine().Provide<Theme>(&theme_);
  engine().Provide<Progress>(&*progress_);
  ClosePanel.Add([this](PanelType p) { panels.Close(p); });
  LoadDesignData();
  InitializeGame();
  // Every file a frame writes is committed at its end, before the frame is shown, in one
  // journal record: synced when a store operation that flushes asked for it.
  HoldKeptFileCommits([this] { return engine().inFrame(); });
  frameEndToken_ = engine().frameEnded.Subscribe([this] {
    if (progress_->coinsUnsaved()) progress_->SaveCoinsOfTheFrame();
    CommitKeptFiles();
  });
}

void GameManager::OnEnable() {
  if (Instance != this) return;
  imageGroupToken_ =
      OtherImageGroupSelected.Subscribe([this] { progress_->GenerateSpriteArray(); });
  progress_->GenerateSpriteArray();
}

void GameManager::OnDisable() {
  imageGroupToken_.Reset();
}

void GameManager::OnDestroy() {
  frameEndToken_.Reset();
  // Removed inside a frame, before its end: the balance is stored all the same.
  if (progress_ && progress_->coinsUnsaved()) progress_->SaveFinalPrefsData();
  if (Instance == this) {
    engine().Provide<Progress>(nullptr);
    engine().Provide<Theme>(nullptr);
    engine().Provide<PlayerSettings>(nullptr);
    HoldKeptFileCommits({});
    CheckpointKeptFiles();
  }
  ReleaseInstance(Instance, this);
}

void GameManager::OnApplicationPause(bool paused) {
  if (!paused || Instance != this) return;
  progress_->SaveFinalPrefsData();
  CheckpointKeptFiles();
}

void GameManager::OnApplicationQuit() {
  // The store is a file of ours: nothing writes it for us when the app ends.
  if (Instance == this) progress_->SaveFinalPrefsData();
}

void GameManager::LoadDesignData() {
  if (auto p = LoadPalette(Config().dataDir + "/palette.json")) {
    theme_.SetPalette(*p);
  } else {
    LogWarning(p.Error());
  }
  progress_->LoadIcons();
}

void GameManager::InitializeGame() {
  panels.Clear();
  settings_.Load();
  progress_->Initialize();
  // The consent question waits for the player's answer at every start.
  if (!settings_.adConsentAnswered && UiTemplateLibrary::current)
    CreateUiTemplate(engine(), "Personalize Ads");
}

void GameManager::RateApp() {
  OpenUrl(Settings().storePageUrl);
}

void GameManager::QuitGame() {
  engine().RequestQuit();
}

void GameManager::ShareApp() {
  const std::string text =
      OnlineAccount::Instance ? OnlineAccount::Instance->MenuShareText() : Settings().storePageUrl;
  ShareText(engine().clipboard(), "Hey, check out this Game!", text);
  Toast::Show(engine(), "Link copied");
}

}  // namespace kelvo

#include "state/game_manager.h"

#include "platform/core/log.h"
#include "platform/services/kept_file.h"
#include "platform/ui/ui_template.h"
#include "state/game_config.h"

namespace kelvo {

void GameManager::Awake() {
  // The first copy provides the state; a later one (the main menu loaded again) removes its
  // whole object at once and does nothing else.
  if (engine().Service<GameEvents>()) {
    gameObject().SetActive(false);
    engine().Destroy(&gameObject());
    return;
  }
  provides_ = true;
  engine().DontDestroyOnLoad(&gameObject());
  progress_.emplace(engine(), settings_);
  engine().Provide<GameEvents>(&events_);
  engine().Provide<PlayerSettings>(&settings_);
  engine().Provide<Theme>(&theme_);
  engine().Provide<Progress>(&*progress_);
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
  if (!provides_) return;
  imageGroupToken_ =
      events_.OtherImageGroupSelected.Subscribe([this] { progress_->LoadPackKinds(); });
  progress_->LoadPackKinds();
}

void GameManager::OnDisable() {
  imageGroupToken_.Reset();
}

void GameManager::OnDestroy() {
  frameEndToken_.Reset();
  if (!provides_) return;
  // Removed inside a frame, before its end: the balance is stored all the same.
  if (progress_->coinsUnsaved()) progress_->FlushCoins();
  engine().Provide<Progress>(nullptr);
  engine().Provide<Theme>(nullptr);
  engine().Provide<PlayerSettings>(nullptr);
  engine().Provide<GameEvents>(nullptr);
  HoldKeptFileCommits({});
  CheckpointKeptFiles();
}

void GameManager::OnApplicationPause(bool paused) {
  if (!paused || !provides_) return;
  progress_->FlushCoins();
  CheckpointKeptFiles();
}

void GameManager::OnApplicationQuit() {
  // The store is a file of ours: nothing writes it for us when the app ends.
  if (provides_) progress_->FlushCoins();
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
  events_.panels.Clear();
  settings_.Load();
  progress_->Initialize();
  // The consent question waits for the player's answer at every start.
  if (!settings_.adConsentAnswered && UiTemplateLibrary::current)
    CreateUiTemplate(engine(), "Personalize Ads");
}

}  // namespace kelvo

#include "state/game_manager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/services/browser.h"
#include "platform/services/deep_links.h"
#include "platform/services/kept_file.h"
#include "state/build_settings.h"
#include "state/design_table.h"
#include "state/game_config.h"
#include "state/online_account.h"
#include "state/toast.h"

namespace kelvo {

GameManager* GameManager::Instance = nullptr;

namespace {
constexpr int kDefaultIconCount = 210;

int CountIcons(const std::string& path) {
  int n = 0;
  if (auto table = ReadDesignTable(path, "packs"))
    for (auto& pack : (*table)["packs"])
      if (pack.contains("icons") && pack["icons"].is_array())
        n += static_cast<int>(pack["icons"].size());
  if (n < kDefaultIconCount) {
    LogWarning(path + ": fewer than 210 icons; using 210 placeholders");
    return kDefaultIconCount;
  }
  return n;
}
}  // namespace

void GameManager::Awake() {
  if (!ClaimInstance(Instance, this)) return;
  engine().Provide<PlayerSettings>(&settings_);
  engine().Provide<Theme>(&theme_);
  ClosePanel.Add([this](PanelType p) { panels.Close(p); });
  LoadDesignData();
  InitializeGame();
  // Every file a frame writes is committed at its end, before the frame is shown, in one
  // journal record: synced when a store operation that flushes asked for it.
  HoldKeptFileCommits([this] { return engine().inFrame(); });
  frameEndToken_ = engine().frameEnded.Subscribe([this] {
    if (coinsUnsaved_) SaveCoinsOfTheFrame();
    CommitKeptFiles();
  });
}

void GameManager::OnEnable() {
  if (Instance != this) return;
  imageGroupToken_ = OtherImageGroupSelected.Subscribe([this] { GenerateSpriteArray(); });
  GenerateSpriteArray();
}

void GameManager::OnDisable() {
  imageGroupToken_.Reset();
}

void GameManager::OnDestroy() {
  frameEndToken_.Reset();
  // Removed inside a frame, before its end: the balance is stored all the same.
  if (coinsUnsaved_) SaveFinalPrefsData();
  if (Instance == this) {
    engine().Provide<Theme>(nullptr);
    engine().Provide<PlayerSettings>(nullptr);
    HoldKeptFileCommits({});
    CheckpointKeptFiles();
  }
  ReleaseInstance(Instance, this);
}

void GameManager::OnApplicationPause(bool paused) {
  if (!paused || Instance != this) return;
  SaveFinalPrefsData();
  CheckpointKeptFiles();
}

void GameManager::LoadDesignData() {
  if (auto p = LoadPalette(Config().dataDir + "/palette.json")) {
    theme_.SetPalette(*p);
  } else {
    LogWarning(p.Error());
  }
  const int icons = CountIcons(Config().dataDir + "/icons.json");
  sprites.clear();
  for (int i = 0; i < icons; ++i) sprites.push_back(Sprite::Icon(i));
}

void GameManager::InitializeGame() {
  const int n = engine().sceneCount();
  totalLevels = n - 2;
  totalChapters = static_cast<int>(std::ceil((n - 2) / 40.0));
  aTiles.clear();
  panels.Clear();
  LoadGameData();
}

void GameManager::Play() {
  const int s = currentLevel;
  if (s <= 0) {
    engine().LoadScene(1);
  } else if (s > totalLevels) {
    if (engine().activeSceneIndex() != 0) engine().LoadScene(0);
  } else {
    engine().LoadScene(s);
  }
}

int GameManager::GetStars(int levelNumber) const {
  const int i = levelNumber - 1;
  const int score = i >= 0 && i < static_cast<int>(scores.size()) ? scores[i] : 0;
  if (score > 1000) return 3;
  if (score > 600) return 2;
  return 1;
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

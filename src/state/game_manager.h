#pragma once
// The one object that holds the player's settings and progress for the whole run, answers
// colour questions for the current theme, and carries the event hub through which widgets,
// panels and managers of different scenes talk.
#include <array>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "state/game_types.h"
#include "state/palette.h"

namespace kelvo {

class GameManager : public Component, public Palette {
 public:
  static GameManager* Instance;

  // --- progress and settings ---
  std::vector<Sprite> sprites;  // the tile icons, indexed by kind
  float screenWidth = 0;        // 5 x screen width / screen height
  float animationSpeed = 1;
  float tileScaleSize = 0.35f;
  int totalLevels = 0;
  int totalChapters = 0;
  int currentLevel = 1;
  int coins = 0;
  int gameTimePlayed = 0;
  int totalScore = 0;
  int selectedImageGroup = 0;
  std::array<bool, 3> imagePack{true, false, false};
  bool sound = true;
  bool music = true;
  bool firstTime = true;
  bool noAds = false;
  bool adConsent = false;
  std::vector<bool> iconsUnlocked;
  std::vector<int> scores;
  AdFor adFor = AdFor::None;
  Ease easeType = Ease::OutBack;
  DifficultyLevel difficultyLevel = DifficultyLevel::Normal;
  UIColor uiColor = UIColor::Purple;
  std::vector<int> aTiles;
  std::vector<PanelType> panelTypes;

  // --- the event hub ---
  Event<PanelType> OpenPanel;
  Event<PanelType> ClosePanel;
  Event<int> PlayVideo;
  Event<int> PauseVideo;
  Event<ButtonType> OnFlipButtonUpdate;
  Event<> CheckButtonText;
  Event<> UIColorChange;
  Event<> UpdateStars;
  Event<> TileImageScale;
  Event<bool> QuickEraseButton;
  Event<int> OnLevelChange;
  Event<> OtherImageGroupSelected;
  Event<> UpdateReferredTo;
  Event<bool> UpdateReferralLink;

  // --- lifecycle ---
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void InitializeGame();
  void Play();
  int GetStars(int levelNumber) const;
  Color GetCurrentLightColor() const;
  Color GetCurrentMediumColor() const;
  Color GetCurrentDarkColor() const;
  Color GetTileDotsColor() const;
  Color GetCurrentBackroungdColor() const;
  void ChangeUI(int uIColor);
  void ChangeSound();
  void ChangeMusic();
  void ChangeDifficultyLevel(int dLevel);
  void RateApp();
  void QuitGame();
  void ShareApp();

  // --- dealing of tile kinds ---
  void GenerateSpriteArray();
  std::vector<int> GetSpriteArray(int num, int numberOfTiles);

  // --- storage ---
  void LoadGameData();
  void LoadScoreData();
  void LoadTilesUnlockedData();
  void ParseUnlockedTilesData();
  void SaveCoinsData();
  void SaveSoundData();
  void SaveMusicData();
  void SaveUIColor();
  void SaveDifficltyLevelData();
  void SaveAnimationSpeedData();
  void SaveTileScaleSize();
  void SaveImageGroup();
  void SaveAdConsentGiven();
  void SaveFirstTimeData();
  void SaveNoAdsData();
  void SaveProgressPrefsData();
  void SaveFinalPrefsData();
  void SaveScoreData();
  void SaveTilesUnlockedData();
  void BackupGameData();

 private:
  void LoadDesignData();
  int Theme() const;
  EventToken imageGroupToken_ = 0;
};

}  // namespace kelvo

#pragma once
// The one object that holds the player's settings and progress for the whole run, provides
// the Theme of the chosen colours, and carries the event hub through which widgets, panels and
// managers of different scenes talk.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/sprite.h"
#include "platform/core/tween.h"
#include "platform/ui/panel_stack.h"
#include "state/game_types.h"
#include "state/player_settings.h"
#include "state/save_records.h"
#include "state/theme.h"

namespace kelvo {

class GameManager : public Component {
 public:
  static GameManager* Instance;
  static constexpr int kStartingCoins = 500;  // a fresh install's balance

  // --- progress and settings ---
  std::vector<Sprite> sprites;  // the tile icons, indexed by kind
  int totalLevels = 0;
  int totalChapters = 0;
  int currentLevel = 1;
  int coins = 0;
  int gameTimePlayed = 0;
  int totalScore = 0;
  std::array<bool, 3> imagePack{true, false, false};
  bool firstTime = true;
  bool noAds = false;
  std::vector<bool> iconsUnlocked;
  std::vector<int> scores;
  AdFor adFor = AdFor::None;
  // The help (Undo, Shuffle or Hint) that an ad for Help is watched for; None: just 50 coins.
  AbilityType adHelp = AbilityType::None;
  std::vector<int> aTiles;
  std::vector<PanelType> panelTypes;  // the open panels, bottom to top, as the stack keeps them
  PanelStack<PanelType> panels{panelTypes};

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
  // A rewarded ad was watched to its end, for this.
  Event<AdFor> AdRewarded;

  // --- lifecycle ---
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void InitializeGame();
  void Play();
  int GetStars(int levelNumber) const;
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
  void SaveFirstTimeData();
  void SaveNoAdsData();
  void SaveProgressPrefsData();
  void SaveFinalPrefsData();
  void SaveScoreData();
  void SaveTilesUnlockedData();
  // A pack paid with coins: the new balance and the unlock, stored together.
  void SavePurchase();

  // Every change of the balance goes through here: held within 0 and the cap, and stored at
  // the end of the frame it is made in (at once outside a frame), so a purchase or a reward
  // survives the app being killed; the changes of one frame are one write.
  void AddCoins(int amount);
  // The sum of `scores`, in 64 bits, held to what an int can carry.
  int SumOfScores() const;

  // --- the cloud progress record ---
  std::vector<std::uint8_t> FromCloudData2() const;
  // Nothing when the bytes are not a CloudData2 record.
  std::optional<CloudData2> ToCloudData2(const std::vector<std::uint8_t>& bytes) const;
  void UpdateGameData(const std::vector<std::uint8_t>& bytes);
  void UpdateGameData(const CloudData2& record);
  // A restore the player confirmed over progress that is ahead of it: the record's level and
  // coins replace the device's; scores and icons merge as above.
  void RestoreGameData(const std::vector<std::uint8_t>& bytes);
  // The merge of the older record, which carries no coins.
  void PutData(const CloudData& record);
  void BackupGameData();
  // After the caller unlocked entries of iconsUnlocked: stores them and backs up.
  void UnlockAllIcons();

 private:
  static constexpr const char* _currentLevel = "current_level";
  static constexpr const char* _coins = "coins";
  static constexpr const char* _gamesPlayed = "t_zumai_games_played";
  static constexpr const char* _gameNoAds = "t_zumai_game_no_ads";
  static constexpr const char* _firstTime = "t_zumai_firstTime";
  // Packs paid for (bit 1 Pack2, bit 2 Pack3): written with the coins in one store write.
  static constexpr const char* _packsBought = "kelvo_packs_bought";
  static constexpr const char* _scoreDataPath = "/sd.save";
  static constexpr const char* _tileUnlockDataPath = "/tud2.save";
  static constexpr const char* _legacySavePath = "/gamesave.save";

  // Both record forms; coins follow the record together with a level advance, or onto a
  // device that has never played.
  bool NeverPlayed() const;
  void MergeProgress(int levelCompleted, std::optional<int> recordCoins,
                     const std::vector<bool>& unlockedIcons, const std::vector<int>& recordScores,
                     bool replaceLevel = false);
  void MigrateLegacyScores(const Save& legacy);
  void RecoverLevelFromScores();

  // Best scores the scores file holds past the last level (from a build with more levels),
  // written back with it so that they are not lost.
  std::vector<int> scoresPastLastLevel_;
  // What sd.save holds after our last good save of it: a save of the same scores writes nothing.
  std::optional<std::vector<int>> savedScores_;
  void LoadDesignData();
  void LoadPacksBought();
  void SaveCoinsOfTheFrame();
  PlayerSettings settings_{OnFlipButtonUpdate, UIColorChange};
  Theme theme_{settings_.uiColor};
  EventSubscription imageGroupToken_;
  EventSubscription frameEndToken_;
  bool coinsUnsaved_ = false;  // a balance change waits for the end of the frame
};

}  // namespace kelvo

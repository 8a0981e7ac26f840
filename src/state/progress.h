#pragma once
// The player's progress: the level reached, the best scores and their stars, the coins, the
// icons and packs unlocked, and the files and preference keys that keep them; the merge of a
// cloud record into them, and the tile kinds a deal takes from the chosen pack.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/sprite.h"
#include "state/save_records.h"

namespace kelvo {

class Engine;
class PlayerSettings;

class Progress {
 public:
  static constexpr int kStartingCoins = 500;  // a fresh install's balance

  // The engine gives the level count and the frame the coins are stored at the end of; the
  // settings the chosen icon pack.
  Progress(Engine& engine, const PlayerSettings& settings) : engine_(engine), settings_(settings) {}

  std::vector<Sprite> sprites;  // the tile icons, indexed by kind
  int totalLevels = 0;
  int totalChapters = 0;
  int currentLevel = 1;
  int coins = 0;
  int gameTimePlayed = 0;
  int totalScore = 0;
  std::array<bool, 3> packsUnlocked{true, false, false};  // the icon packs, the first free
  bool firstTime = true;
  bool noAds = false;
  std::vector<bool> iconsUnlocked;
  std::vector<int> scores;
  std::vector<int> packKinds;  // the kinds of the chosen pack

  // The icon list of the design data.
  void LoadIcons();
  // The levels and chapters the scene list holds, then everything stored.
  void Initialize();
  void Load();
  // Loads the current level's scene (the menu's when every level is won).
  void Play();
  int GetStars(int levelNumber) const;

  // --- dealing of tile kinds ---
  // `packKinds` from the chosen pack.
  void LoadPackKinds();
  // A kind for each of `tileCount` tiles, `kindCount` kinds of the pack, in whole triples.
  std::vector<int> DealKinds(int tileCount, int kindCount);

  // --- storage ---
  void LoadScoreData();
  void LoadUnlockedIcons();
  // A pack is unlocked once all its icons are.
  void UpdatePacksUnlocked();
  void SaveCoinsData();
  void SaveFirstTimeData();
  void SaveNoAdsData();
  void SaveProgressPrefsData();
  // The balance stored and the preferences written to disk at once.
  void FlushCoins();
  void SaveScoreData();
  void SaveUnlockedIcons();
  // A pack paid with coins: the new balance and the unlock, stored together.
  void SavePurchase();
  // At the end of a frame: a balance changed in it reaches the store.
  void SaveCoinsOfTheFrame();
  bool coinsUnsaved() const { return coinsUnsaved_; }

  // Every change of the balance goes through here: held within 0 and the cap, and stored at
  // the end of the frame it is made in (at once outside a frame), so a purchase or a reward
  // survives the app being killed; the changes of one frame are one write.
  void AddCoins(int amount);
  // The sum of `scores`, in 64 bits, held to what an int can carry.
  int SumOfScores() const;

  // --- the cloud progress record ---
  // The progress as a CloudData2 record's bytes, and back (nothing when they are not one).
  std::vector<std::uint8_t> EncodeCloudRecord() const;
  std::optional<CloudData2> DecodeCloudRecord(const std::vector<std::uint8_t>& bytes) const;
  void UpdateGameData(const std::vector<std::uint8_t>& bytes);
  void UpdateGameData(const CloudData2& record);
  // A restore the player confirmed over progress that is ahead of it: the record's level and
  // coins replace the device's; scores and icons merge as above.
  void RestoreGameData(const std::vector<std::uint8_t>& bytes);
  // The merge of the older record, which carries no coins.
  void MergeOldCloudRecord(const CloudData& record);
  void BackupGameData();
  // After the caller unlocked entries of iconsUnlocked: stores them and backs up.
  void SaveUnlockedIconsAndBackUp();

 private:
  static constexpr const char* _currentLevel = "current_level";
  static constexpr const char* _coins = "coins";
  static constexpr const char* _gamesPlayed = "t_zumai_games_played";
  static constexpr const char* _gameNoAds = "t_zumai_game_no_ads";
  static constexpr const char* _firstTime = "t_zumai_firstTime";
  // Packs paid for (bit 1 Pack2, bit 2 Pack3): written with the coins in one store write.
  static constexpr const char* _packsBought = "kelvo_packs_bought";
  static constexpr const char* _scoreDataPath = "/sd.save";
  static constexpr const char* _unlockedIconsPath = "/tud2.save";
  static constexpr const char* _legacySavePath = "/gamesave.save";

  // Both record forms; coins follow the record together with a level advance, or onto a
  // device that has never played.
  bool NeverPlayed() const;
  void MergeProgress(int levelCompleted, std::optional<int> recordCoins,
                     const std::vector<bool>& unlockedIcons, const std::vector<int>& recordScores,
                     bool replaceLevel = false);
  void MigrateLegacyScores(const Save& legacy);
  void RecoverLevelFromScores();
  void LoadPacksBought();

  Engine& engine_;
  const PlayerSettings& settings_;
  // Best scores the scores file holds past the last level (from a build with more levels),
  // written back with it so that they are not lost.
  std::vector<int> scoresPastLastLevel_;
  // What sd.save holds after our last good save of it: a save of the same scores writes nothing.
  std::optional<std::vector<int>> savedScores_;
  bool coinsUnsaved_ = false;  // a balance change waits for the end of the frame
};

}  // namespace kelvo

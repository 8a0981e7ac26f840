#pragma once
// Enumerations shared across the game; the numbers are stored or compared as such.
#include <optional>
#include <string_view>

namespace kelvo {

enum class PanelType {
  GameEnd,
  GameWon,
  GamePaused,
  Settings,
  Exit,
  MiniShop,
  Tutorial,
  RateApp,
  None,
  Levels,
  PersonalizeAds,
  IconPanel,
  IconShopPanel,
  Refer,
  ReferHelp,
  User,
  AskPanel,
  // The one-time question whether the player wants reminders.
  AskReminders
};
enum class AdFor { Help = 0, TryAgain = 1, Skip = 2, None = 3 };
enum class AdStatus { Loaded = 0, Loading = 1, Waiting = 2, None = 3 };
enum class AbilityType {
  None = 0,
  Shuffle = 1,
  ImagePack2 = 2,
  Undo = 3,
  TryAgain = 4,
  ImagePack3 = 5,
  Hint = 6,
  Skip = 7,
  NoAds = 8
};
enum class UIColor { Red = 0, Orange = 1, Green = 2, Blue = 3, Yellow = 4, Purple = 5, Dark = 6 };
enum class DifficultyLevel { VeryEasy = 0, Easy = 1, Normal = 2, Hard = 3, VeryHard = 4 };
enum class ImageGroup { Pack1 = 0, Pack2 = 1, Pack3 = 2 };
// Lower-case names are the sound table's entry names.
enum class SoundEnum { tile, button, win, lost, deactivate, deactivate2, star, music };
enum class ButtonType { Sound = 0, Music = 1, PersonalisedAds = 2, Reminders = 3 };
// The tray's height over the board; level files name it.
enum class NumberOfTiles { Nine9 = 0, Ten10 = 1, Eleven11 = 2 };

const char* ToString(PanelType p);
const char* ToString(SoundEnum s);
const char* ToString(AdFor a);
const char* ToString(AdStatus s);
const char* ToString(UIColor c);  // "Red" ... "Dark"
// "Nine9", "Ten10", "Eleven11": the level files' names, and back.
const char* ToString(NumberOfTiles n);
std::optional<NumberOfTiles> NumberOfTilesNamed(std::string_view name);

// Length of each per-theme colour array; LoadPalette refuses a list of any other length.
inline constexpr int kThemeCount = 7;

}  // namespace kelvo

/*
 * Turns the shared enumerations into text names, and a level file's tray name back into its value.
 * The name tables are indexed by the enumerator's number, so their order must match the
 * declarations in the header, and an enumerator added or moved there needs the same change here.
 */
#include "state/game_types.h"

namespace kelvo {

const char* ToString(PanelType p) {
  static const char* const names[] = {
      "GameEnd",       "GameWon", "GamePaused", "Settings", "Exit",           "MiniShop",
      "Tutorial",      "RateApp", "None",       "Levels",   "PersonalizeAds", "IconPanel",
      "IconShopPanel", "Refer",   "ReferHelp",  "User",     "AskPanel",       "AskReminders"};
  const int i = static_cast<int>(p);
  // The bound comes from the table itself: 18 names, the last for AskReminders, 17.
  return i >= 0 && i < static_cast<int>(sizeof names / sizeof *names) ? names[i] : "?";
}

const char* ToString(UIColor c) {
  static const char* const names[] = {"Red", "Orange", "Green", "Blue", "Yellow", "Purple", "Dark"};
  const int i = static_cast<int>(c);
  return i >= 0 && i < kThemeCount ? names[i] : "?";
}

const char* ToString(SoundEnum s) {
  static const char* const names[] = {"tile",       "button",      "win",  "lost",
                                      "deactivate", "deactivate2", "star", "music"};
  const int i = static_cast<int>(s);
  // The 8 is written by hand and must grow together with the table.
  return i >= 0 && i < 8 ? names[i] : "?";
}

const char* ToString(AdFor a) {
  switch (a) {
    case AdFor::Help:
      return "Help";
    case AdFor::TryAgain:
      return "TryAgain";
    case AdFor::Skip:
      return "Skip";
    case AdFor::None:
      return "None";
  }
  // Reached only by a number cast from outside the enumeration.
  return "?";
}

const char* ToString(AdStatus s) {
  switch (s) {
    case AdStatus::Loaded:
      return "Loaded";
    case AdStatus::Loading:
      return "Loading";
    case AdStatus::Waiting:
      return "Waiting";
    case AdStatus::None:
      return "None";
  }
  return "?";
}

namespace {
// One table serves both directions, so a name read from a level file converts back unchanged.
constexpr const char* kNumberOfTilesNames[] = {"Nine9", "Ten10", "Eleven11"};
}

const char* ToString(NumberOfTiles n) {
  // The value must be 0 to 2, as there is no "?" fallback here.
  return kNumberOfTilesNames[static_cast<int>(n)];
}

std::optional<NumberOfTiles> NumberOfTilesNamed(std::string_view name) {
  for (int i = 0; i < 3; ++i) {
    if (name == kNumberOfTilesNames[i]) return static_cast<NumberOfTiles>(i);
  }
  return std::nullopt;
}

}  // namespace kelvo

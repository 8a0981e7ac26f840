#pragma once
// The game's fixed values.
namespace kelvo::GameConstants {
inline constexpr int HELP_COINS = 50;
inline constexpr int TRY_AGAIN_COINS = 70;
inline constexpr int SKIP_COINS = 100;
// The board's and the tray's scale on a screen whose aspect value lies above 2.8 (9:16 is
// one) and above 2.43.
inline constexpr float kTileScaleAbove2_8 = 1.2f;
inline constexpr float kTileScaleAbove2_43 = 1.07f;
inline constexpr const char* HELP_COINS_STRING = "50 COINS";
inline constexpr const char* EXTRA_CHANCE_STRING = "EXTRA CHANCE";
inline constexpr const char* SKIP_LEVEL_STRING = "SKIP LEVEL";
inline constexpr const char* CloudGameSave = "CGS_ZUMAI";
}  // namespace kelvo::GameConstants

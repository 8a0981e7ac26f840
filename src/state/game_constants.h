/*
 * Holds compile-time constants. HELP_COINS_STRING spells out its amount by hand, so it must be
 * changed together with HELP_COINS.
 */
#pragma once
// The game's fixed values.
namespace kelvo::GameConstants {
inline constexpr int HELP_COINS = 50;
inline constexpr int TRY_AGAIN_COINS = 70;
inline constexpr int SKIP_COINS = 100;
inline constexpr float above28 = 1.2f;
inline constexpr float above25 = 1.07f;
inline constexpr const char* HELP_COINS_STRING = "50 COINS";
inline constexpr const char* EXTRA_CHANCE_STRING = "EXTRA CHANCE";
inline constexpr const char* SKIP_LEVEL_STRING = "SKIP LEVEL";
inline constexpr const char* CloudGameSave = "CGS_ZUMAI";
}  // namespace kelvo::GameConstants

#pragma once
// Sizes of the board in world units (the camera shows 10 units of height).
namespace kelvo::BoardGeometry {
inline constexpr float kHalfTile = 0.30f;  // one step of the layout grid
inline constexpr float kTile = 2 * kHalfTile;
inline constexpr float kBoardCenterY = -0.65f;
inline constexpr float kSlotSpacing = 0.63f;
// The area the play screen keeps for the board at the full scale of a phone's screen: columns
// -6..6 and rows -7..7 of the layout grid (7 tiles by 8). A larger board is scaled down to fit.
inline constexpr int kFullSizeCol = 6;
inline constexpr int kFullSizeRow = 7;
// The icon's drawn size before the icon scale setting (0.35 by default) applies.
inline constexpr float kIconBase = kTile * 0.8f / 0.35f;
}  // namespace kelvo::BoardGeometry

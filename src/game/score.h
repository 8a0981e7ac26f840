#pragma once
// What a play is worth: its score, its stars and the star progress shown while playing.
namespace kelvo::game {

inline constexpr int kFullScore = 1500;
inline constexpr int kHelpCost = 80;

// Each triple's share of the full score.
inline int PointsPerTriple(int tiles) {
  const int triples = tiles / 3;
  return triples > 0 ? static_cast<int>(1500.0 / triples) : 0;
}

// A won play's score; below 250 it is a draw from the game's shared generator in [250, 500).
int PlayScore(int seconds, int extra, int helpsUsed);
int Stars(int score);
// 0 to 3 along the star thresholds.
float StarProgress(int pointsPerTriple, int triples, int helpsUsed, int extra, int seconds);

}  // namespace kelvo::game

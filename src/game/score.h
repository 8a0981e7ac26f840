#pragma once
// What a play is worth: its score, its stars and the star progress shown while playing.
namespace kelvo::game {

inline constexpr int kFullScore = 1500;
inline constexpr int kHelpCost = 80;

// Each triple's share of the full score.
inline int PointsPerTriple(int tiles) {
  const int triples = tiles / 3;
  return triples > 0 ? static_cast<int>(static_cast<double>(kFullScore) / triples) : 0;
}

// The score by formula: the full score less the extra chances, the helps and the seconds.
inline int FormulaScore(int seconds, int extra, int helpsUsed) {
  return kFullScore - extra - kHelpCost * helpsUsed - seconds;
}
// A won play's score: the formula's, or below 250 a draw from the game's shared generator in
// [250, 500), which keeps one star.
int PlayScore(int formulaScore);
int Stars(int score);
// 0 to 3 along the star thresholds.
float StarProgress(int pointsPerTriple, int triples, int helpsUsed, int extra, int seconds);

}  // namespace kelvo::game

/*
 * Rates points in two ways that share the thresholds 600 and 1000: whole stars for a score, and a
 * fraction that grows evenly within each star.
 */
#include "game/score.h"

#include "platform/core/random.h"

namespace kelvo::game {

int PlayScore(int formulaScore) {
  return formulaScore >= 250 ? formulaScore : Random::Range(250, 500);
}

int Stars(int score) {
  if (score > 1000) return 3;
  if (score > 600) return 2;
  return 1;
}

float StarProgress(int pointsPerTriple, int triples, int helpsUsed, int extra, int seconds) {
  const float v =
      static_cast<float>(pointsPerTriple * triples - kHelpCost * helpsUsed - extra - seconds);
  if (v < 1) return 0;
  if (v <= 250) return v / 250;
  // 425 points give 1 + 175 / 350 = 1.5.
  if (v <= 600) return 1 + (v - 250) / 350;
  if (v <= 1000) return 2 + (v - 600) / 400;
  return 3;
}

}  // namespace kelvo::game

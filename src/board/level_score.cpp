// What a play is worth: its score, its stars and the live star progress.
#include "board/level_script.h"
#include "platform/core/random.h"

namespace kelvo {

int LevelScript::ScoreByFormula() {
  const int t = static_cast<int>(engine().timeSinceLevelLoad());
  return 1500 - extra - 80 * helpUsed - t;
}

int LevelScript::GetScore() {
  const int v = ScoreByFormula();
  return v >= 250 ? v : Random::Range(250, 500);
}

int LevelScript::StarsIfWonNow() {
  return GetStarsGot(ScoreByFormula());  // below 250 the drawn score is one star too
}

int LevelScript::GetStarsGot(int a) {
  if (a > 1000) return 3;
  if (a > 600) return 2;
  return 1;
}

float LevelScript::GetStarsGotFraction() {
  const int t = static_cast<int>(engine().timeSinceLevelLoad());
  const float v = static_cast<float>(perTileScore * tilesMatched - 80 * helpUsed - extra - t);
  if (v < 1) return 0;
  if (v <= 250) return v / 250;
  if (v <= 600) return 1 + (v - 250) / 350;
  if (v <= 1000) return 2 + (v - 600) / 400;
  return 3;
}

}  // namespace kelvo

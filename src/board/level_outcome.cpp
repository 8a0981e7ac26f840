// How a play ends: the win and the loss, and the ways out of a level other than winning
// (the extra chance, skipping, restarting).
#include <algorithm>

#include "board/help_price_script.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "platform/core/random.h"
#include "state/game_constants.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/stored_limits.h"
#include "state/toast.h"

namespace kelvo {

void LevelScript::RecordBestScore(int newScore) {
  Progress* progress = engine().Service<Progress>();
  const int i = currentLevel - 1;
  if (!progress || i < 0 || i >= static_cast<int>(progress->scores.size())) return;
  newScore = std::clamp(newScore, 0, StoredLimits::kTopScore);
  if (newScore <= progress->scores[i]) return;
  progress->scores[i] = newScore;
  progress->totalScore = progress->SumOfScores();
  if (events()) events()->bestScore.Raise(progress->totalScore);
}

void LevelScript::UnlockNext() {
  Progress* progress = engine().Service<Progress>();
  if (progress && currentLevel == progress->currentLevel) progress->currentLevel = currentLevel + 1;
}

void LevelScript::GameWon() {
  if (!gamePlaying) return;
  gamePlaying = false;
  if (events()) events()->won.Raise(currentLevel);
  score = GetScore();
  RecordBestScore(score);
  starsGot = GetStarsGot(score);
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  const bool rateAsked = currentLevel == 10;
  if (rateAsked) {
    if (gameEvents) gameEvents->OpenPanel.Raise(PanelType::RateApp);
  } else if (gameEvents && settings && !settings->remindersAsked) {
    // Once, after a win, and not over the rate request: would the player like reminders?
    gameEvents->OpenPanel.Raise(PanelType::AskReminders);
  }
  if (events()) events()->ended.Raise({currentLevel, rateAsked});
  UnlockNext();
  gameWonReward = Random::Range(5, 20);
  if (gameEvents) {
    progress->AddCoins(gameWonReward);
    gameEvents->OpenPanel.Raise(PanelType::GameWon);
  }
  CancelInvoke();
  if (gameEvents) {
    progress->SaveScoreData();
    progress->SaveFirstTimeData();
    progress->SaveProgressPrefsData();
    progress->BackupGameData();
  }
}

void LevelScript::EndGame() {
  if (!gamePlaying) return;
  gamePlaying = false;
  if (events()) events()->lost.Raise(currentLevel);
  score = GetScore();  // shown on the end panel; a loss never touches the best score
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  if (gameEvents) gameEvents->OpenPanel.Raise(PanelType::GameEnd);
  CancelInvoke();
  if (events()) events()->ended.Raise({currentLevel, false});
  if (gameEvents) {
    progress->SaveScoreData();
    progress->SaveProgressPrefsData();
  }
}

void LevelScript::TryAgain() {
  // Short of coins, the ad reward gives the extra chance instead.
  if (Charge(AbilityType::TryAgain, AdFor::TryAgain) != Payment::Refused) TryAfterAd();
  if (GameEvents* gameEvents = engine().Service<GameEvents>()) gameEvents->CheckButtonText.Raise();
}

void LevelScript::TryAfterAd() {
  gamePlaying = true;
  extra += 100;
  for (TileUnit& u : tileUnits) {
    if (u.tileState != TileState::InTray) continue;
    // A tile still flying into the tray must not land there after it was sent home.
    engine().tweens().StopByTag(u.id);
    u.tile->transform().SetPosition({u.initialPosition.x, u.initialPosition.y, 0});
    u.tileState = TileState::Active;
    u.tileScript->ChangeLayerToOriginal();
  }
  undoTiles.clear();
  trayItems.clear();
  CheckTryLater();
  if (events()) events()->helpUsed.Raise(currentLevel, AbilityType::TryAgain);
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->ClosePanel.Raise(PanelType::GameEnd);
  if (Progress* progress = engine().Service<Progress>()) progress->SaveProgressPrefsData();
}

void LevelScript::CheckTryLater() {
  // One frame later the collision world has the returned tiles where they now lie.
  NextFrame([this] { CheckIsActive.Raise(); });
}

void LevelScript::SkipLevel() {
  const Payment paid = Charge(AbilityType::Skip, AdFor::Skip);
  if (paid == Payment::Refused) return;
  // The next level comes at once: the toast, kept across the load, says what the skip cost.
  Toast::Show(engine(), paid == Payment::Free
                            ? std::string(kSkippedFree)
                            : "Level skipped for " +
                                  std::to_string(HelpPriceScript::PriceOf(AbilityType::Skip)) +
                                  " coins");
  SkipAfterAd();
}

void LevelScript::SkipAfterAd() {
  score = Random::Range(250, 400);  // always one star
  RecordBestScore(score);
  if (events()) events()->skipped.Raise(currentLevel);
  UnlockNext();
  if (Progress* progress = engine().Service<Progress>()) {
    progress->SaveScoreData();
    progress->SaveProgressPrefsData();
    progress->BackupGameData();
    progress->Play();
  }
}

void LevelScript::RestartGame() {
  if (events()) events()->restarted.Raise(currentLevel);
  engine().LoadScene(engine().activeSceneIndex());
}

}  // namespace kelvo

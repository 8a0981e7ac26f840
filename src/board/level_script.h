#pragma once
// The board controller of one level: set-up and dealing, the tap path, the tray with
// its triples, the end-of-level check, the helps (undo, shuffle, quick erase, hint) and the
// outcome of a play with its ways out (extra chance, skip, restart).
#include <string>
#include <vector>

#include "board/tile_unit.h"
#include "platform/core/collision.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "state/game_types.h"
#include "state/level_events.h"

namespace kelvo {

class LevelScript : public Component {
 public:
  int currentLevel = 0;
  std::string name;  // the level file's, shown beside its number
  int similarTiles = 0;
  bool toCheckNextLayer = false;
  int helpUsed = 0;
  int starsGot = 0;
  int score = 0;
  int perTileScore = 25;
  int tilesMatched = 0;
  bool gamePlaying = true;
  bool isAnimating = false;
  int extra = 0;
  int gameWonReward = 0;
  // Raised to re-run the blocking test: the tiles whose blocking can have changed since the
  // last raise re-test (an enabled tile near a shape that appeared, left or moved in its
  // layer or the two above), which gives what a re-test of every tile would.
  Event<> CheckIsActive;
  std::vector<GameObject*> tiles;
  std::vector<TileUnit> tileUnits;
  std::vector<int> undoTiles;
  std::vector<int> trayItems;
  std::vector<GameObject*> traySlots;
  std::vector<int> spriteInts;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void InitializeGame();
  void OnTileClicked(int num);

  // --- the tray ---
  void AddToTray(int num);
  void DeactivateThreeSimilarTilesAnimation(TileUnit& a, TileUnit& b, TileUnit& c);
  void CheckTiles(int i);
  void CheckEndGame();
  void CheckAllActiveToEnd();
  void CheckTrayTilesPositions();

  // --- helps ---
  void UndoChange();
  void UndoBack();
  void RemoveFromTray(int num);
  void CheckIsActiveFunction();
  void ShuffleItems();
  void QuickDeactivate();
  void GiveHint();
  // After an ad watched for a help: gives that help (paid with the ad's coins).
  void HelpAfterAd();

  // --- outcome ---
  void GameWon();
  void EndGame();
  int GetScore();
  static int GetStarsGot(int a);
  float GetStarsGotFraction();
  // The whole stars a win at this moment would give (what the header shows).
  int StarsIfWonNow();
  void TryAgain();
  void TryAfterAd();
  void SkipLevel();
  void SkipAfterAd();
  void RestartGame();
  void CheckTryLater();

  int capacity() const { return static_cast<int>(traySlots.size()); }

  // What a help that cannot act says instead (it charges nothing).
  static constexpr const char* kHintNeedsATile = "Hint: tap a tile first";
  static constexpr const char* kNothingToUndo = "Nothing to undo";
  static constexpr const char* kNothingToShuffle = "Nothing to shuffle";
  // What a free skip says as it moves on (a paid one names its price).
  static constexpr const char* kSkippedFree = "Level skipped for free";

  // Every enabled tile re-tests (what CheckIsActive amounts to); tests compare with it.
  void RetestAllTiles();

 private:
  // 1500 less the helps, the extra chances and the whole seconds of play.
  int ScoreByFormula();
  void MoveToSlot(int tile, int slot, float duration);
  void RetestChangedTiles();
  std::vector<ShapeChange> changes_;
  std::vector<Collider*> near_;
  std::vector<int> retest_;
  std::vector<std::uint32_t> seen_;
  std::uint32_t seenStamp_ = 0;
  // Rewarded ads reach the level through the game manager's hub.
  EventSubscription adRewarded_;
  // Where the end-of-level check last found a tile still in play, and a covered one.
  std::size_t leftSeen_ = 0, coveredSeen_ = 0;
  static void EraseFirst(std::vector<int>& list, int value);
  float Speed() const;
  // Those above the board hear of the level through these; null in a scene without the app.
  LevelEvents* events() const { return engine().Service<LevelEvents>(); }
  // Free with enough referred players; otherwise takes the help's price or, when the player
  // is short, opens the offer to watch an ad for `adFor` and returns false.
  enum class Payment { Free, Paid, Refused };
  Payment Charge(AbilityType help, AdFor adFor);
  // The payment of undo, shuffle and hint: refreshes the coin displays when paid.
  bool PayForHelp(AbilityType freeFrom);
  void SayHelpCannotAct(const char* why);
  // One round of the hint; true when a cluttered tray sent a tile home and it starts over.
  bool HintRound();
  // While the hint takes its tiles the end of the level waits: a paid help never loses.
  bool holdEndCheck_ = false;
  bool endCheckHeld_ = false;
  // A new best score of this level raises the total and goes to the leaderboard.
  void RecordBestScore(int newScore);
  // Winning or skipping the newest unlocked level unlocks the next.
  void UnlockNext();
};

}  // namespace kelvo

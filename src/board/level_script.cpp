/*
 * Sets up one level, starts the tap path and re-tests which tiles are blocked. Awake registers the
 * controller, applies the difficulty and deals the kinds; OnEnable then ties each dealt kind to
 * its tile and starts collision tracking, so it depends on the arrays Awake filled. A tap goes
 * through OnTileClicked to the tray code, which raises CheckIsActive, and that re-tests the tiles
 * near changed shapes. One index identifies a tile in tiles, tileUnits and spriteInts, and is also
 * its num and collider tag, so these lists must not be reordered after set-up.
 */
#include "board/level_script.h"

#include <algorithm>

#include "board/tile.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"

namespace kelvo {

void LevelScript::Awake() {
  // One level at a time: a second copy removes itself.
  if (LevelScript* other = engine().Service<LevelScript>(); other && other != this) {
    gameObject().SetActive(false);
    engine().Destroy(&gameObject());
    return;
  }
  engine().Provide<LevelScript>(this);
  InitializeGame();
  CheckIsActive.Add([this] { RetestChangedTiles(); });
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    adRewarded_ = gameEvents->AdRewarded.Subscribe([this](AdFor adFor) {
      if (adFor == AdFor::Help) HelpAfterAd();
      if (adFor == AdFor::TryAgain) TryAfterAd();
      if (adFor == AdFor::Skip) SkipAfterAd();
    });
}

void LevelScript::OnDestroy() {
  // A second copy that removed itself in Awake is not the registered one: it must not report a
  // quit or stop the tracking of the level that stays.
  if (engine().Service<LevelScript>() != this) return;
  // Leaving a play in progress (home, restart, a skip during play) is reported as a quit.
  if (gamePlaying && events()) events()->quit.Raise(currentLevel);
  engine().physics().TrackChanges(0);
  adRewarded_.Reset();
  engine().Provide<LevelScript>(nullptr);
}

void LevelScript::InitializeGame() {
  extra = helpUsed = score = tilesMatched = 0;
  currentLevel = engine().activeSceneIndex();
  Progress* progress = engine().Service<Progress>();
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  // Missing settings count as Normal. A layout value of 6 becomes 4 on VeryEasy and 8 on VeryHard;
  // the deal below reads the result.
  switch (settings ? settings->difficultyLevel : DifficultyLevel::Normal) {
    case DifficultyLevel::VeryEasy:
      similarTiles -= 2;
      break;
    case DifficultyLevel::Easy:
      similarTiles -= 1;
      break;
    case DifficultyLevel::Hard:
      similarTiles += 1;
      break;
    case DifficultyLevel::VeryHard:
      similarTiles += 2;
      break;
    default:
      break;
  }
  // Must come before anything is indexed by tile number, since the units and kinds follow this
  // order.
  std::reverse(tiles.begin(), tiles.end());
  if (!engine().IsSceneLoaded("UI")) engine().LoadSceneAdditive("UI");
  tileUnits.assign(tiles.size(), TileUnit{});
  const int triples = static_cast<int>(tiles.size()) / 3;
  // Points for each triple, rounded down: 63 tiles make 21 triples of 71 points. Fewer than three
  // tiles give 0 instead of a division by zero.
  perTileScore = triples > 0 ? static_cast<int>(1500.0 / triples) : 0;
  spriteInts = progress ? progress->DealKinds(static_cast<int>(tiles.size()), similarTiles)
                        : std::vector<int>(tiles.size(), 0);
  trayItems.clear();
  undoTiles.clear();
  gamePlaying = true;
  if (events()) events()->started.Raise(currentLevel);
}

void LevelScript::OnEnable() {
  Progress* progress = engine().Service<Progress>();
  std::uint32_t tracked = 0;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    Tile* t = tiles[i]->GetComponent<Tile>();
    t->num = static_cast<int>(i);
    const int kind = spriteInts[i];
    if (t->spriteRenderer && progress && kind >= 0 &&
        kind < static_cast<int>(progress->sprites.size()))
      t->spriteRenderer->sprite = progress->sprites[kind];
    if (Collider* c = tiles[i]->collider()) c->tag = static_cast<int>(i);
    // A tile's blocking depends on its own layer and up to two above, so those groups are tracked.
    // A tile in layer 4 adds groups 4, 5 and 6; the mask has 32 bits, hence the wrap.
    for (int above = 0; above <= 2; ++above) tracked |= 1u << ((t->layer + above) % 32);
    const Vec3 p = tiles[i]->transform().position();
    // The position is the world position at this moment, and the extra chance later sends the tile
    // back to it. Units start Inactive until a re-test says otherwise.
    tileUnits[i] =
        TileUnit(std::to_string(i), tiles[i], t, &tiles[i]->transform(), t->spriteRenderer,
                 static_cast<int>(i), TileState::Inactive, {p.x, p.y}, kind);
  }
  seen_.assign(tiles.size(), 0);
  engine().physics().TrackChanges(tracked);
}

void LevelScript::RetestAllTiles() {
  for (TileUnit& u : tileUnits)
    if (u.tileScript && u.tileScript->isActiveAndEnabled()) u.tileScript->CheckIsActive();
}

void LevelScript::RetestChangedTiles() {
  CollisionWorld& world = engine().physics();
  // Without a usable list of changes, every tile is tested instead.
  if (!world.TakeChanges(changes_)) {
    RetestAllTiles();
    return;
  }
  // The double remainder keeps the shift in range for negative groups: for a change in layer 0,
  // group - 1 is -1 and maps to bit 31.
  auto bit = [](int group) { return 1u << ((group % 32 + 32) % 32); };
  near_.clear();
  for (const ShapeChange& c : changes_) {
    // The shape's own tile and its layer, and the tiles it may cover or uncover.
    std::uint32_t mask = bit(c.group) | bit(c.group - 1);
    if (toCheckNextLayer) mask |= bit(c.group - 2);
    world.OverlapAll(c.rect.min, c.rect.max, mask, near_);
  }
  // A new stamp makes all old marks stale without clearing the array. When the counter wraps to 0,
  // old marks could match again, so they are wiped and counting restarts at 1.
  if (++seenStamp_ == 0) std::fill(seen_.begin(), seen_.end(), 0), seenStamp_ = 1;
  retest_.clear();
  for (const Collider* c : near_) {
    const int t = c->tag;
    // Skips colliders that carry no tile number, and tiles already found near another change.
    if (t < 0 || t >= static_cast<int>(seen_.size()) || seen_[t] == seenStamp_) continue;
    seen_[t] = seenStamp_;
    retest_.push_back(t);
  }
  // Gives the same tile order as a full re-test.
  std::sort(retest_.begin(), retest_.end());
  for (int t : retest_) {
    Tile* tile = tileUnits[t].tileScript;
    if (tile && tile->isActiveAndEnabled()) tile->CheckIsActive();
  }
}

void LevelScript::OnTileClicked(int num) {
  // Cleared again by CheckEndGame, which both paths of AddToTray reach.
  isAnimating = true;
  TileUnit& u = tileUnits[num];
  u.tileScript->LeaveBoard();
  // Set before AddToTray, which may already mark this tile Removed. Setting it afterwards would
  // undo that, and the level could no longer be won.
  u.tileState = TileState::InTray;
  AddToTray(num);
}

void LevelScript::EraseFirst(std::vector<int>& list, int value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

// A factor on durations, so a larger value is slower: 2 stretches a 0.4 second move to 0.8.
float LevelScript::Speed() const {
  const PlayerSettings* settings = engine().Service<PlayerSettings>();
  return settings ? settings->animationSpeed : 1;
}

}  // namespace kelvo

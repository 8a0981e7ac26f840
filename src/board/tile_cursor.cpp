/*
 * Moves a ring over the free tiles and takes the one under it. tile_ remembers the tile and shown_
 * whether the ring is visible; MoveCursor picks the next tile through NearestFree, TakeAtCursor
 * goes through Tile::OnTileClick, and Update moves the ring on once its tile is no longer free.
 * Changes to either field end in PlaceRing, which brings the ring object in line. The level is
 * looked up anew on each use, so no pointer to it is kept.
 */
#include "board/tile_cursor.h"

#include <cmath>
#include <limits>

#include "board/board_geometry.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "platform/core/sprite.h"
#include "state/game_events.h"

namespace kelvo {
namespace {
// Above every board tile, below the tiles in the tray.
constexpr int kRingOrder = Tile::kTraySortBase - 10;
}  // namespace

void TileCursor::Awake() {
  ring_ = &engine().CreateObject("TileCursorRing", &gameObject());
  auto& sr = ring_->AddComponent<SpriteRenderer>();
  sr.sprite = Sprite::Of(Shape::Ring);
  sr.color = {1, 0.62f, 0.1f, 1};
  sr.size = {BoardGeometry::kTile * 1.15f, BoardGeometry::kTile * 1.15f};
  sr.sortingOrder = kRingOrder;
  ring_->SetActive(false);
}

LevelScript* TileCursor::Level() const {
  return engine().Service<LevelScript>();
}

bool TileCursor::Available() const {
  const LevelScript* level = Level();
  const GameEvents* gameEvents = engine().Service<GameEvents>();
  return level && level->gamePlaying && (!gameEvents || gameEvents->panelTypes.empty());
}

// The index is tested before use, so -1 simply counts as not free.
bool TileCursor::IsFree(int tile) const {
  const LevelScript* level = Level();
  return level && tile >= 0 && tile < static_cast<int>(level->tileUnits.size()) &&
         level->tileUnits[tile].tileState == TileState::Active;
}

// Takes the index unchecked and needs a level. IsFree tests against tileUnits while this reads
// tiles, so the two lists must run parallel.
Vec2 TileCursor::PositionOf(int tile) const {
  const Vec3 p = Level()->tiles[tile]->transform().position();
  return {p.x, p.y};
}

int TileCursor::NearestFree(Vec2 from, Vec2 dir) const {
  const LevelScript* level = Level();
  if (!level) return -1;
  // A zero direction means any way: plain distance decides, and the current tile may be chosen as
  // well.
  const bool anyWay = dir.x == 0 && dir.y == 0;
  int best = -1;
  float bestScore = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(level->tileUnits.size()); ++i) {
    if (!IsFree(i) || (i == tile_ && !anyWay)) continue;
    const Vec2 at = PositionOf(i);
    const Vec2 d{at.x - from.x, at.y - from.y};
    float score;
    if (anyWay) {
      score = std::hypot(d.x, d.y);
    } else {
      // As the focus ring moves: the nearest that way, sideways distance counting double.
      const float along = d.x * dir.x + d.y * dir.y;
      // Going right, dir is {1, 0}: a tile at offset (2, 1) has along 2 and side 1 and scores 4,
      // so it loses to one at (3, 0), which scores 3.
      const float side = std::fabs(d.x * dir.y) + std::fabs(d.y * dir.x);
      // Drops tiles behind or nearly level with the start, so Right can't jump to the tile
      // straight above.
      if (along < BoardGeometry::kHalfTile / 2) continue;
      score = along + 2 * side;
    }
    // On equal scores the lower index stays.
    if (score < bestScore) bestScore = score, best = i;
  }
  return best;
}

// Uses Level() without a test, so it needs a level to be there, as Available() confirms.
void TileCursor::MoveCursor(Key arrow) {
  if (!shown_ || !IsFree(tile_)) {
    // The first arrow shows the ring where it was, or on the free tile nearest the board's
    // middle.
    if (!IsFree(tile_) && !Level()->tiles.empty()) {
      const GameObject* board = Level()->tiles.front()->parent();
      const Vec3 middle = board ? board->transform().position() : Vec3{};
      tile_ = NearestFree({middle.x, middle.y}, {0, 0});
    }
    shown_ = tile_ >= 0;
    PlaceRing();
    return;
  }
  const Vec2 dir = arrow == Key::Up     ? Vec2{0, 1}
                   : arrow == Key::Down ? Vec2{0, -1}
                   : arrow == Key::Left ? Vec2{-1, 0}
                                        : Vec2{1, 0};
  // With no free tile that way the ring stays where it is.
  if (const int next = NearestFree(PositionOf(tile_), dir); next >= 0) tile_ = next;
  PlaceRing();
}

bool TileCursor::TakeAtCursor() {
  if (!shown_ || !IsFree(tile_)) return false;
  // The tile's own click handler applies the gamePlaying test and the sound, just as for a tap.
  if (auto* t = Level()->tiles[tile_]->GetComponent<Tile>()) t->OnTileClick();
  return true;
}

void TileCursor::HideCursor() {
  // tile_ is kept, so the next arrow can bring the ring back to the same place.
  shown_ = false;
  PlaceRing();
}

void TileCursor::Update() {
  // The tile went to the tray or got covered: the ring moves to the nearest free one.
  if (shown_ && !IsFree(tile_)) {
    // The index is tested before PositionOf, which does not test it; a missing level gives -1 and
    // hides the ring.
    tile_ = tile_ >= 0 && Level() && tile_ < static_cast<int>(Level()->tiles.size())
                ? NearestFree(PositionOf(tile_), {0, 0})
                : -1;
    shown_ = tile_ >= 0;
  }
  // Repeated each frame, so the ring follows a tile that moves or changes size.
  PlaceRing();
}

void TileCursor::PlaceRing() {
  if (!ring_) return;
  if (ring_->activeSelf() != shown_) ring_->SetActive(shown_);
  if (!shown_) return;
  const Transform& t = Level()->tiles[tile_]->transform();
  ring_->transform().SetPosition(t.position());
  // The ring is not a child of the tile, so it copies the tile's world scale, board scaling
  // included.
  ring_->transform().SetLocalScale(t.lossyScale());
}

}  // namespace kelvo

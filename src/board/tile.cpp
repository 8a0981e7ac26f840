/*
 * Works out whether a tile can be taken and keeps its shadow, collision and drawing order to
 * match. Start derives masks for the two layers above; CheckIsActive probes the physics world with
 * them and stores the result in the level's tileUnits, which OnTileClick reads before it passes a
 * tap on. That state is stored, not live: after a tile leaves the board or returns, the tiles
 * below it need another CheckIsActive.
 */
#include "board/tile.h"

#include "board/level_script.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "state/audio_manager.h"
#include "state/player_settings.h"
#include "state/theme.h"

namespace kelvo {

const char* ToString(TileState s) {
  switch (s) {
    case TileState::Active:
      return "Active";
    case TileState::Inactive:
      return "Inactive";
    case TileState::InTray:
      return "InBox";  // the traces' word, which tools read
    case TileState::Removed:
      return "Removed";
  }
  return "?";
}

void Tile::Start() {
  myCollider = gameObject().GetComponent<Collider>();
  otherColliders.fill(nullptr);
  // One bit for the next layer up and one for the layer after it, wrapped to stay within 32 bits:
  // layer 3 gives 1 << 4 = 16 and 1 << 5 = 32.
  inLayer = 1 << ((layer + 1) % 32);
  nextLayer = 1 << ((layer + 2) % 32);

  const PlayerSettings* settings = engine().Service<PlayerSettings>();
  const float s = settings ? settings->animationSpeed : 1;
  engine()
      .tweens()
      .Scale(gameObject(), {1, 1, 1}, Random::Range(0.7f * s, 1.4f * s))
      .From(Vec3{0, 0, 0});
  if (const Theme* theme = engine().Service<Theme>(); parentSpriteRenderer && theme)
    parentSpriteRenderer->color = theme->White();
  CheckIsActive();
}

// Without a collider the count is 0, so such a tile passes as uncovered.
int Tile::CountAbove(int mask) {
  if (!myCollider) return 0;
  const Rect b = myCollider->Bounds();
  return engine().physics().OverlapArea(b.min, b.max, otherColliders,
                                        static_cast<std::uint32_t>(mask));
}

void Tile::CheckIsActive() {
  if (!level || num < 0 || num >= static_cast<int>(level->tileUnits.size())) return;
  TileUnit& u = level->tileUnits[num];
  // A tile that has left the board keeps its state; otherwise having nothing above it would make
  // it Active again.
  if (u.tileState == TileState::InTray || u.tileState == TileState::Removed) return;
  if (CountAbove(inLayer) >= 1) {
    if (shadowTile) shadowTile->SetActive(true);
    u.tileState = TileState::Inactive;
    return;
  }
  // Reached with nothing on the layer directly above. The limit of 13 keeps the second layer
  // looked at, layer + 2, at 15 or below.
  if (level->toCheckNextLayer && layer <= 13) {
    CheckNextLayer();
    return;
  }
  if (shadowTile) shadowTile->SetActive(false);
  u.tileState = TileState::Active;
}

// Uses level and num unchecked and would overwrite a tray tile's state, so it is to be reached
// through CheckIsActive, which tests for both.
void Tile::CheckNextLayer() {
  TileUnit& u = level->tileUnits[num];
  const bool covered = CountAbove(nextLayer) >= 1;
  if (shadowTile) shadowTile->SetActive(covered);
  u.tileState = covered ? TileState::Inactive : TileState::Active;
}

void Tile::OnTileClick() {
  if (!level || num < 0 || num >= static_cast<int>(level->tileUnits.size())) return;
  if (level->tileUnits[num].tileState != TileState::Active || !level->gamePlaying) return;
  AudioManager::Play(engine(), SoundEnum::tile);
  level->OnTileClicked(num);
}

// Back on the board: its shape, its collision group and its drawing order by layer again.
void Tile::ChangeLayerToOriginal() {
  gameObject().SetLayer(layer);
  if (auto* shape = gameObject().GetComponent<Collider>()) shape->SetEnabled(true);
  SetSortBase(BoardSortBase(layer));
}

void Tile::LeaveBoard() {
  gameObject().SetLayer(0);
  if (auto* shape = gameObject().GetComponent<Collider>()) shape->SetEnabled(false);
  SetSortBase(kTraySortBase);
}

// A tile uses three orders in a row: frame, icon, shadow. Board layers are 4 apart, so layer 2
// takes 8 to 10 and layer 3 starts at 12, clear of it.
void Tile::SetSortBase(int base) {
  if (parentSpriteRenderer) parentSpriteRenderer->sortingOrder = base;
  if (spriteRenderer) spriteRenderer->sortingOrder = base + 1;
  if (shadowTile)
    if (auto* sr = shadowTile->GetComponent<SpriteRenderer>()) sr->sortingOrder = base + 2;
}

}  // namespace kelvo

/*
 * Turns a level layout into live objects: a backdrop that follows the theme, a board, a tray card
 * with slots, one controller, and for each tile an object with a collider, frame, icon and shade.
 * The slots exist before the controller, which takes the list of them, and the controller exists
 * before the tiles, since each tile keeps a pointer to it and is appended to its list. Icons are
 * left without a sprite here; the controller fills them once it has dealt the kinds.
 */
#include "board/level_scene.h"

#include <algorithm>
#include <cstdlib>

#include "board/board_geometry.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "board/tile_image_scale_script.h"
#include "board/tile_scale_script.h"
#include "board/tray_position_script.h"
#include "platform/core/collision.h"
#include "platform/core/sprite.h"
#include "state/game_events.h"
#include "state/game_shapes.h"
#include "state/theme_colors.h"

namespace kelvo {

namespace {
using namespace BoardGeometry;

// The board's extent at scale 1 about its centre: at least the full-size area, so every board
// within it is drawn alike; a larger one as large as it is.
struct BoardExtent {
  // width runs from edge to edge, halfHeight only from the centre to one edge.
  float width, halfHeight;
};
// Distances are taken as absolute values, so a lopsided level reserves the same room on both
// sides. With cols = 6 the tile centres span 12 half tiles, and the outer halves of the two edge
// tiles add one kTile.
BoardExtent ExtentOf(const LevelLayout& layout) {
  int cols = kFullSizeCol, rows = kFullSizeRow;
  for (const auto& t : layout.tiles) {
    cols = std::max(cols, std::abs(t.col));
    rows = std::max(rows, std::abs(t.row));
  }
  return {2 * cols * kHalfTile + kTile, (rows + 1) * kHalfTile};
}

SpriteRenderer& AddSprite(GameObject& o, Shape shape, Vec2 size, int order, Color color = {}) {
  auto& sr = o.AddComponent<SpriteRenderer>();
  sr.sprite = Sprite::Of(shape);
  sr.size = size;
  sr.sortingOrder = order;
  sr.color = color;
  return sr;
}

// The level's backdrop and the tray's card follow the theme, also while the level is open.
class LevelBackground : public Component {
 public:
  // Set after the component has been added, so Tint has to accept null.
  SpriteRenderer* trayCard = nullptr;
  std::vector<SpriteRenderer*> slots;

  // The first colouring is immediate; later theme changes fade.
  void OnEnable() override {
    if (GameEvents* gameEvents = engine().Service<GameEvents>())
      token_ = gameEvents->UIColorChange.Add([this] { Recolor(true); });
    Recolor(false);
  }
  // The handler captures this component, so it must be gone before the component is. A token of 0
  // means not subscribed, which makes a second call harmless.
  void OnDisable() override {
    if (engine().Service<GameEvents>() && token_)
      engine().Service<GameEvents>()->UIColorChange.Remove(token_);
    token_ = 0;
  }

 private:
  // Even with slow set, the camera's clear colour switches at once; just the card and the slots
  // fade.
  void Recolor(bool slow) {
    const Theme* theme = engine().Service<Theme>();
    if (!theme) return;
    engine().camera().clear = theme->Background();
    Tint(trayCard, theme->Light(), slow);
    for (SpriteRenderer* s : slots) Tint(s, theme->Medium().WithAlpha(0.35f), slow);
  }
  void Tint(SpriteRenderer* s, Color c, bool slow) {
    if (!s) return;
    const std::string tag = "tint" + std::to_string(s->gameObject().id());
    // Stopped on both paths: a fade still running from an earlier theme change would otherwise
    // write over the new colour.
    engine().tweens().StopByTag(tag);
    if (slow)
      engine().tweens().ColorTo(s->gameObject(), c, kThemeFade).SetTag(tag);
    else
      s->color = c;
  }
  EventToken token_ = 0;
};
}  // namespace

void BuildLevelScene(Engine& engine, const LevelLayout& layout) {
  const Theme* theme = engine.Service<Theme>();

  auto& background = engine.CreateObject("Background").AddComponent<LevelBackground>();

  // The board and the tray share one scale, so tiles fit their slots; it is the wider of the
  // two that has to fit the screen.
  const float trayWidth = kSlotSpacing * layout.slots + 0.12f;
  const BoardExtent extent = ExtentOf(layout);
  const float fitWidth = std::max(trayWidth, extent.width);
  GameObject& board = engine.CreateObject("Board");
  board.transform().SetPosition({0, kBoardCenterY, 0});
  auto& boardScale = board.AddComponent<TileScaleScript>();
  boardScale.fitWidth = fitWidth;
  boardScale.fitHalfHeight = extent.halfHeight;

  // The tray: a card with one slot per place. Tests find both by these names.
  GameObject& tray = engine.CreateObject("Box");
  auto& trayScale = tray.AddComponent<TileScaleScript>();
  trayScale.fitWidth = fitWidth;
  trayScale.fitHalfHeight = extent.halfHeight;
  tray.AddComponent<TrayPositionScript>().numberOfTiles = layout.numberOfTiles;
  GameObject& card = engine.CreateObject("Tray", &tray);
  // Order -20 puts the card below the slots, which use -19.
  background.trayCard = &AddSprite(card, GameShape::Tray, {trayWidth, kTile + 0.16f}, -20,
                                   theme ? theme->Light() : Color{});
  std::vector<GameObject*> slots;
  for (int k = 0; k < layout.slots; ++k) {
    GameObject& slot = engine.CreateObject("Slot " + std::to_string(k), &tray);
    // Centres the row on the tray. With 7 slots, k = 0, 3 and 6 give -3, 0 and 3 spacings; with 4
    // slots the first is at -1.5, which needs the float division.
    slot.transform().SetLocalPosition({(k - (layout.slots - 1) / 2.0f) * kSlotSpacing, 0, 0});
    background.slots.push_back(&AddSprite(slot, GameShape::TraySlot, {kTile + 0.02f, kTile + 0.02f},
                                          -19, theme ? theme->Medium().WithAlpha(0.35f) : Color{}));

    slots.push_back(&slot);
  }

  GameObject& controllerObj = engine.CreateObject("LevelScript");
  auto& level = controllerObj.AddComponent<LevelScript>();
  level.name = layout.name;
  level.similarTiles = layout.similarTiles;
  level.toCheckNextLayer = layout.toCheckNextLayer;
  level.traySlots = slots;

  for (std::size_t i = 0; i < layout.tiles.size(); ++i) {
    const auto& p = layout.tiles[i];
    GameObject& t = engine.CreateObject("Tile " + std::to_string(i), &board);
    // Columns and rows count half tiles, so neighbours two steps apart sit a full tile apart and
    // an odd step lies halfway across. The position is local, which lets the board's scale apply
    // to it.
    t.transform().SetLocalPosition({p.col * kHalfTile, p.row * kHalfTile, 0});
    // The object's layer and tile.layer take the same value and must stay equal: the controller
    // builds its collision masks from layer numbers.
    t.SetLayer(p.layer);
    t.AddComponent<Collider>().size = {kTile, kTile};
    auto& frame = AddSprite(t, GameShape::TileFrame, {kTile, kTile}, 0);

    GameObject& icon = engine.CreateObject("Icon", &t);
    icon.transform().SetLocalPosition({0, kTile * 0.04f, 0});  // centred on the face, above the lip
    auto& iconSprite = icon.AddComponent<SpriteRenderer>();
    iconSprite.size = {kIconBase, kIconBase};
    icon.AddComponent<TileImageScaleScript>();

    GameObject& shade = engine.CreateObject("Shadow", &t);
    AddSprite(shade, GameShape::TileShade, {kTile, kTile}, 0, {1, 1, 1, 0.65f});

    auto& tile = t.AddComponent<Tile>();
    tile.level = &level;
    tile.layer = p.layer;
    tile.spriteRenderer = &iconSprite;
    tile.parentSpriteRenderer = &frame;
    tile.shadowTile = &shade;
    tile.SetSortBase(Tile::BoardSortBase(p.layer));
    // Appended in layout order, but the controller reverses the list at set-up. In a level of 30
    // tiles the object named "Tile 0" therefore plays as number 29.
    level.tiles.push_back(&t);
  }
}

}  // namespace kelvo

/*
 * Builds the contents of the house ad's card in code: a background, a coin on a halo, three texts
 * and a button. AdsManager::Awake installs it as the house service's cardContent, unless one is
 * already set.
 */
#include "ads/house_ad_card.h"

#include "platform/ui/ui_builder.h"
#include "state/game_shapes.h"

namespace kelvo {

namespace {
const Color kCard = Color::FromHex(0xFFF7E8);
const Color kInk = Color::FromHex(0x24306E);
const Color kCoral = Color::FromHex(0xF2664B);
const Color kGold = Color::FromHex(0xFFC83D);
constexpr Color kWhite{1, 1, 1, 1};
}  // namespace

void BuildHouseAdCard(GameObject& card, HouseAdService& ad) {
  Engine& e = card.engine();
  AddImage(card, kCard, Sprite::Of(Shape::RoundRectShadow), 72);

  // Halo and coin share anchor and offset, so their sizes, 440 and 340, leave a rim of 50 on each
  // side; move both together.
  GameObject& halo = CreateUi(e, "Halo", card, {0.5f, 1}, {0, -300}, {440, 440});
  AddImage(halo, kGold.WithAlpha(0.25f), Sprite::Of(Shape::Circle), 0).raycastTarget = false;
  GameObject& coin = CreateUi(e, "Coin", card, {0.5f, 1}, {0, -300}, {340, 340});
  AddImage(coin, kGold, Sprite::Of(GameShape::Coin), 0).raycastTarget = false;

  // The three texts step down from one anchor, at -10, -170 and -260, so a taller one means
  // shifting those below.
  GameObject& title = CreateUi(e, "Title", card, {0.5f, 0.5f}, {0, -10}, {760, 200});
  AddText(title, "Kelvo", 170, kInk);
  GameObject& line = CreateUi(e, "Line", card, {0.5f, 0.5f}, {0, -170}, {760, 90});
  AddText(line, "Match three, clear the board!", 52, kInk.WithAlpha(0.85f));
  GameObject& line2 = CreateUi(e, "Line2", card, {0.5f, 0.5f}, {0, -260}, {760, 80});
  AddText(line2, "Thanks for playing with us.", 46, kInk.WithAlpha(0.6f));

  GameObject& keepPlaying = CreateUi(e, "KeepPlayingButton", card, {0.5f, 0}, {0, 170}, {520, 150});
  AddImage(keepPlaying, kCoral, Sprite::Of(Shape::Pill), 75);
  GameObject& label = CreateUi(e, "Label", keepPlaying, {0.5f, 0.5f}, {0, 0}, {520, 150});
  AddText(label, "KEEP PLAYING", 60, kWhite);
  ad.CloseOnPress(keepPlaying);
}

}  // namespace kelvo

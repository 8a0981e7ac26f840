/*
 * Settles three things for one card: whether its pack is unlocked, whether it is the selected one,
 * and which pictures it shows. Progress holds the unlock flags and coins, PlayerSettings the
 * selected group; the card keeps no copy and reads them again each time. Changes travel as events:
 * a card that unlocks raises ReferralsChanged and one that is selected raises
 * OtherImageGroupSelected, and the enabled cards, the sender among them, check their titles in
 * response.
 */
#include "menus/icon_pack_card.h"

#include <numeric>
#include <string>

#include "online/api_manager.h"
#include "platform/core/random.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

// Both ends are inclusive, so the packs hold 50, 57 and 103 pictures. The ranges index
// iconsUnlocked as well as the sprites.
std::pair<int, int> IconPackCard::PackRange(ImageGroup group) {
  switch (group) {
    case ImageGroup::Pack2:
      return {50, 106};
    case ImageGroup::Pack3:
      return {107, 209};
    default:
      return {0, 49};
  }
}

bool IconPackCard::unlocked() const {
  Progress* progress = engine().Service<Progress>();
  return progress && progress->packsUnlocked[static_cast<std::size_t>(imageGroup)];
}

void IconPackCard::Awake() {
  for (Graphic* g : {static_cast<Graphic*>(mainBack), static_cast<Graphic*>(titleBack),
                     static_cast<Graphic*>(unlockBack), static_cast<Graphic*>(opaqueRect)})
    Claim(g);
  for (Image* i : iconBacks) Claim(i);
}

void IconPackCard::OnEnable() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  if (!gameEvents) return;
  // Subscribed before the first check: CheckIsUnlocked may unlock the pack and raise
  // ReferralsChanged, which then reaches this card too.
  selectedToken_ = gameEvents->OtherImageGroupSelected.Subscribe([this] { SwitchText(); });
  referredToken_ = gameEvents->ReferralsChanged.Subscribe([this] { CheckIsUnlocked(); });
  colorToken_ = gameEvents->UIColorChange.Subscribe([this] { Colour(); });
  Colour();
  CheckIsUnlocked();
  PutIcons();
}

void IconPackCard::OnDisable() {
  selectedToken_.Reset();
  referredToken_.Reset();
  colorToken_.Reset();
}

// The card's colours; the card follows a theme change while it is shown.
void IconPackCard::Colour() {
  const Theme* theme = engine().Service<Theme>();
  const bool dark = theme->IsDark();
  SetThemed(mainBack, dark ? theme->DarkScreen() : theme->Medium());
  for (Image* i : {unlockBack, titleBack}) SetThemed(i, dark ? theme->DarkButton() : theme->Dark());
  if (opaqueRect)
    SetThemed(opaqueRect, (dark ? theme->DarkButton() : theme->Dark()).WithAlpha(0.55f));
  for (Image* i : iconBacks) SetThemed(i, dark ? theme->DarkButton() : theme->White());
}

void IconPackCard::ShowLocked(bool locked) {
  if (unlockTextObj) unlockTextObj->SetActive(locked);
  if (opaqueRect) opaqueRect->gameObject().SetActive(locked);
}

void IconPackCard::CheckIsUnlocked() {
  Progress* progress = engine().Service<Progress>();
  if (!progress) return;
  if (!unlocked()) {
    const int referred = ApiManager::Referrals(engine());
    // Locked only while both ways fail; the number behind abilityType is the count of referrals
    // needed. With levelToUnlock 20, a player at level 20 gets the pack with no referrals, and one
    // at level 12 needs enough of them.
    if (progress->currentLevel < levelToUnlock && referred < static_cast<int>(abilityType)) {
      if (titleText) titleText->text = "Unlocks at Level " + std::to_string(levelToUnlock);
      ShowLocked(true);
      if (unlockText) unlockText->text = std::to_string(cost) + " COINS";
      return;
    }
    UnlockIcons();
  }
  SwitchText();
}

// Does nothing for a locked pack, so a selection made on another card leaves the "Unlocks at
// Level" title in place.
void IconPackCard::SwitchText() {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (!settings || !unlocked()) return;
  if (titleText)
    titleText->text =
        static_cast<int>(imageGroup) == settings->selectedImageGroup ? "SELECTED" : "SELECT";
  ShowLocked(false);
}

// The way in by level or referrals, which charges nothing. The pack's flag has to be set before
// ReferralsChanged is raised, since this card's own CheckIsUnlocked answers that event and would
// otherwise come back here.
void IconPackCard::UnlockIcons() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  if (!gameEvents) return;
  if (imageGroup != ImageGroup::Pack1) {
    const auto [first, last] = PackRange(imageGroup);
    for (int i = first; i <= last && i < static_cast<int>(progress->iconsUnlocked.size()); ++i)
      progress->iconsUnlocked[i] = true;
    progress->packsUnlocked[static_cast<std::size_t>(imageGroup)] = true;
  }
  progress->SaveUnlockedIconsAndBackUp();
  gameEvents->ReferralsChanged.Raise();
}

// Having exactly the cost is enough: 500 coins for a pack of 500 leave 0. With fewer, nothing is
// changed and OpenPanel asks for the sub-panel that IconPanelScript shows. A pack already unlocked
// is not charged again.
void IconPackCard::UnlockForCoins() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  if (!gameEvents || unlocked()) return;
  if (progress->coins >= cost) {
    // Coins and the unlock are stored together, so that a crash between the two can never
    // charge the player for a pack that stays locked.
    progress->coins -= cost;
    if (imageGroup != ImageGroup::Pack1) {
      const auto [first, last] = PackRange(imageGroup);
      for (int i = first; i <= last && i < static_cast<int>(progress->iconsUnlocked.size()); ++i)
        progress->iconsUnlocked[i] = true;
      progress->packsUnlocked[static_cast<std::size_t>(imageGroup)] = true;
    }
    progress->SavePurchase();
    gameEvents->CheckButtonText.Raise();
    gameEvents->ReferralsChanged.Raise();
    return;
  }
  gameEvents->OpenPanel.Raise(PanelType::IconShopPanel);
}

// The new group is written before the event goes out, because SwitchText on each listening card
// compares its own group with selectedImageGroup. Clicking the selected pack or a locked one does
// nothing.
void IconPackCard::SelectImageGroup() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (!gameEvents || !settings || static_cast<int>(imageGroup) == settings->selectedImageGroup ||
      !unlocked())
    return;
  settings->selectedImageGroup = static_cast<int>(imageGroup);
  gameEvents->OtherImageGroupSelected.Raise();
  settings->SaveImageGroup();
}

void IconPackCard::PutIcons() {
  Progress* progress = engine().Service<Progress>();
  const auto [first, last] = PackRange(imageGroup);
  std::vector<int> list(static_cast<std::size_t>(last - first + 1));
  std::iota(list.begin(), list.end(), first);
  const int n = static_cast<int>(list.size());
  // Each place swaps with itself or a later one, which shuffles the list without losing or
  // repeating an index.
  for (int e = 0; e < n; ++e) std::swap(list[e], list[Random::Range(e, n)]);
  int index = 0;
  for (Image* icon : icons) {
    const int sprite = list[static_cast<std::size_t>(index)];
    // An index beyond progress->sprites falls back to Sprite::Icon with the same index.
    icon->sprite = progress && sprite < static_cast<int>(progress->sprites.size())
                       ? progress->sprites[sprite]
                       : Sprite::Icon(sprite);
    // A pack with too few pictures for the mosaic starts again from the head of the shuffled list;
    // Pack3's 103 fill all 60 places without a repeat.
    index = index + 1 >= n - 1 ? 0 : index + 1;
  }
}

void IconPackCard::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<IconPackCard>();
  c.levelToUnlock = ctx.Int("levelToUnlock");
  c.cost = ctx.Int("cost");
  c.imageGroup = EnumField<ImageGroup>(
      ctx, "imageGroup",
      {{"Pack1", ImageGroup::Pack1}, {"Pack2", ImageGroup::Pack2}, {"Pack3", ImageGroup::Pack3}});
  c.abilityType = EnumField<AbilityType>(ctx, "abilityType",
                                         {{"None", AbilityType::None},
                                          {"ImagePack2", AbilityType::ImagePack2},
                                          {"ImagePack3", AbilityType::ImagePack3}});
  c.mainBack = &ctx.NodeComponent<Image>("mainBack");
  c.titleBack = &ctx.NodeComponent<Image>("titleBack");
  c.unlockBack = &ctx.NodeComponent<Image>("unlockBack");
  c.opaqueRect = &ctx.NodeComponent<Image>("opaqueRect");
  c.titleText = &ctx.NodeComponent<Text>("titleText");
  c.unlockText = &ctx.NodeComponent<Text>("unlockText");
  c.unlockTextObj = &ctx.Node("unlockTextObj");
  c.iconBacks = ClaimedGraphics<Image>(ctx, "iconBacks");
  c.icons = ClaimedGraphics<Image>(ctx, "icons");
  if (c.icons.size() != 60) throw TemplateFault{"a pack card shows exactly 60 icons"};
  // The click handlers hold a reference to c, so the component must stay where AddComponent put
  // it.
  ClickingButton(ctx.Node("selectButton")).onClick.Add([&c] { c.SelectImageGroup(); });
  ClickingButton(ctx.Node("unlockButton")).onClick.Add([&c] { c.UnlockForCoins(); });
}

}  // namespace kelvo

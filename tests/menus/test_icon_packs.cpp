// The icon panel's packs through the real cards: unlocked by the level reached, by referred
// players or for coins, with exactly enough coins and one short; what the cards then read,
// and what is stored.
#include "menus/icon_pack_card.h"
#include "menus/map_fixture.h"
#include "platform/services/prefs.h"

namespace kelvo::testing {
namespace {

// Each test opens the icon panel from the main screen, changes level, referrals or coins, and
// checks the card titles, the progress in memory and what a fresh load finds. Packs are numbered
// from 1 here, while packsUnlocked and the selected group count from 0. The looping tests end each
// round by forgetting the packs, since an unlock lasts.
class IconPackTest : public MapTest {
 protected:
  void OpenPacks() {
    hub().OpenPanel.Raise(PanelType::IconPanel);
    engine.StepSeconds(1);
  }
  std::string Title(int pack) {
    return Named("Pack" + std::to_string(pack) + "Title").GetComponent<Text>()->text;
  }
  bool Unlocked(int pack) { return progress().packsUnlocked[static_cast<std::size_t>(pack - 1)]; }
  int UnlockedIcons(int first, int last) {
    int n = 0;
    for (int i = first; i <= last; ++i) n += progress().iconsUnlocked[static_cast<std::size_t>(i)];
    return n;
  }
  // Sets the count without raising ReferralsChanged, so a test must open the panel afterwards or
  // raise the event itself.
  void Referred(int n) { engine.Service<ApiManager>()->user.referredTo = n; }
  // Forgets what is in memory and reads the disk back, as a start after a crash does.
  void Restart() {
    Prefs::ResetInstance();
    progress().Load();
  }
  // The next case starts with only the first pack, in memory and in the store.
  void ForgetPacks() {
    // The key is deleted and saved, and both save files removed, before Restart. In the other
    // order the load could still find the old packs.
    Prefs::Instance().DeleteKey("kelvo_packs_bought");
    Prefs::Instance().Save();
    for (const char* f : {"tud2.save", "tud2.save.bak"}) std::filesystem::remove(dataDir / f);
    Restart();
  }
};

// The rows stand on and just below each limit: 39 with 1 referral opens nothing, 119 with 5 opens
// Pack3 by referrals alone, 120 with 0 by level alone.
TEST_F(IconPackTest, ShowingTheCardsUnlocksByLevelOrReferrals) {
  struct Case {
    int level, referred;
    bool pack2, pack3;
    const char* title2;
    const char* title3;
  };
  // Pack2 opens at level 40 or 2 referred players, Pack3 at level 120 or 5.
  const Case cases[] = {
      {39, 1, false, false, "Unlocks at Level 40", "Unlocks at Level 120"},
      {40, 0, true, false, "SELECT", "Unlocks at Level 120"},
      {1, 2, true, false, "SELECT", "Unlocks at Level 120"},
      {1, 4, true, false, "SELECT", "Unlocks at Level 120"},
      {119, 5, true, true, "SELECT", "SELECT"},
      {120, 0, true, true, "SELECT", "SELECT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.referred));
    LoadMainScreen(200, c.level);
    // Must come before OpenPacks, because showing the cards is what unlocks here.
    Referred(c.referred);
    OpenPacks();
    EXPECT_EQ(Unlocked(2), c.pack2);
    EXPECT_EQ(Unlocked(3), c.pack3);
    EXPECT_EQ(Title(1), "SELECTED");
    EXPECT_EQ(Title(2), c.title2);
    EXPECT_EQ(Title(3), c.title3);
    EXPECT_EQ(IsShown("Pack2Price"), !c.pack2);
    // Both ends count: 106 - 50 + 1 = 57 icons for the second pack, 209 - 107 + 1 = 103 for the
    // third.
    EXPECT_EQ(UnlockedIcons(50, 106), c.pack2 ? 57 : 0);
    EXPECT_EQ(UnlockedIcons(107, 209), c.pack3 ? 103 : 0);
    // Done with the panel still open, so the unlock has to be stored by the time the cards show,
    // not when they close.
    Restart();
    EXPECT_EQ(Unlocked(2), c.pack2) << "stored";
    EXPECT_EQ(Unlocked(3), c.pack3) << "stored";
    Back();
    ForgetPacks();
  }
}

TEST_F(IconPackTest, ReferralsArrivingWhileThePanelIsOpenUnlockAtOnce) {
  LoadMainScreen(200, 1);
  OpenPacks();
  ASSERT_FALSE(Unlocked(3));
  Referred(5);
  // No frame runs between this and the checks, so the cards must answer within the event. Five
  // referrals meet both limits, 2 and 5.
  hub().ReferralsChanged.Raise();
  EXPECT_TRUE(Unlocked(2));
  EXPECT_TRUE(Unlocked(3));
  EXPECT_EQ(Title(3), "SELECT");
  EXPECT_FALSE(IsShown("Pack3Price"));
}

TEST_F(IconPackTest, BuyingWithExactlyEnoughCoinsOrOneShort) {
  struct Case {
    int pack, coins;
    bool bought;
  };
  const Case cases[] = {{2, 750, true}, {2, 749, false}, {3, 2000, true}, {3, 1999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pack) + " with " + std::to_string(c.coins));
    LoadMainScreen(200, 1);
    progress().coins = c.coins;
    // A refused purchase has nothing to store, yet 749 is expected after Restart, so the balance
    // is written out first.
    progress().FlushCoins();
    OpenPacks();
    TapUi(Named("PackUnlock" + std::to_string(c.pack)));
    engine.Step();
    const int left = c.bought ? 0 : c.coins;
    EXPECT_EQ(Unlocked(c.pack), c.bought);
    EXPECT_EQ(progress().coins, left);
    EXPECT_EQ(Named("IconPanel").Find("CoinText")->GetComponent<Text>()->text,
              c.bought ? "00" : std::to_string(left))
        << "the balance on the panel follows at once";
    EXPECT_EQ(IsShown("IconShopPanel"), !c.bought) << "the too-few-coins offer";
    // A bought pack reads SELECT, not SELECTED: buying does not also choose it.
    EXPECT_EQ(Title(c.pack),
              c.bought ? "SELECT" : "Unlocks at Level " + std::to_string(c.pack == 2 ? 40 : 120));
    Restart();
    EXPECT_EQ(progress().coins, left) << "on disk at once, with the unlock";
    EXPECT_EQ(Unlocked(c.pack), c.bought) << "stored";
    if (!c.bought) {
      EXPECT_EQ(stack().back(), PanelType::IconShopPanel);
      Back();
      EXPECT_FALSE(IsShown("IconShopPanel"));
      EXPECT_EQ(stack().back(), PanelType::IconPanel) << "the offer closes, the packs stay";
    }
    Back();
    // Without this the 749 case would find the second pack already bought by the 750 case.
    ForgetPacks();
  }
}

TEST_F(IconPackTest, SelectingAPackLeavesExactlyOneSelected) {
  // Level 120 opens both other packs, so all three cards can show a selection state.
  LoadMainScreen(200, 120);
  OpenPacks();
  TapUi(Named("PackSelect3"));
  EXPECT_EQ(settings().selectedImageGroup, 2);
  EXPECT_EQ(Title(1), "SELECT");
  EXPECT_EQ(Title(2), "SELECT");
  EXPECT_EQ(Title(3), "SELECTED");
  EXPECT_EQ(Prefs::Instance().GetInt("t_zumai_image_group_selected"), 2) << "stored";
}

TEST_F(IconPackTest, ALockedPackCannotBeSelected) {
  LoadMainScreen(200, 1);
  OpenPacks();
  // Named reports a failure if the button is hidden, so a locked pack must still show it.
  TapUi(Named("PackSelect2"));
  EXPECT_EQ(settings().selectedImageGroup, 0);
  EXPECT_EQ(Title(1), "SELECTED");
}

}  // namespace
}  // namespace kelvo::testing

// The consent panel appears at the first start only: the start-up records consent at once.
#include <gtest/gtest.h>

#include "ads/personalize_ads.h"
#include "app/component_registry.h"
#include "board/board_fixture.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui_template.h"
#include "state/game_config.h"

namespace kelvo::testing {
namespace {

// Starts the Menu scene twice over the same data folder, with a new Engine on each pass, and
// counts the active consent panels. The folder is emptied before the loop and left alone between
// passes, so what the first start stores is what the second one finds.
TEST(ConsentAtStart, ThePanelIsCreatedAtTheFirstStartOnly) {
  const auto dir = std::filesystem::path(KELVO_TEST_TMP) / "ads" / "consent_start";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  SetDataFolder(dir);
  Prefs::ResetInstance();
  UiTemplateLibrary library(Config().dataDir + "/panels", BuildComponentRegistry());
  // The library is a local object, so the shared pointer has to be put back before the test
  // returns, or it would dangle.
  UiTemplateLibrary* before = UiTemplateLibrary::current;
  UiTemplateLibrary::current = &library;

  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    Engine engine;
    engine.SetSceneList({{"Menu", CreateManagers}});
    engine.LoadScene(0);
    engine.ApplyPendingLoads();
    engine.Step();
    std::vector<PersonalizeAds*> panels;
    for (const auto& o : engine.objects())
      if (!o->destroyed() && o->activeInHierarchy())
        if (auto* p = o->GetComponent<PersonalizeAds>()) panels.push_back(p);
    const bool first = start == 1;
    EXPECT_EQ(panels.size(), first ? 1u : 0u);
    const auto& stack = GameManager::Instance->panelTypes;
    EXPECT_EQ(std::count(stack.begin(), stack.end(), PanelType::PersonalizeAds), first ? 1 : 0);
    // Holds on both passes, even on the first while the panel is still open.
    EXPECT_TRUE(GameManager::Instance->adConsent);
  }
  UiTemplateLibrary::current = before;
}

}  // namespace
}  // namespace kelvo::testing

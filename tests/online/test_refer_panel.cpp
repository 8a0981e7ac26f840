// The referral panel shows the player's own code, so a friend can type it.
#include "menus/menu_fixture.h"

namespace kelvo::testing {
namespace {

class ReferPanelTest : public MenuTest {};

TEST_F(ReferPanelTest, ShowsThePlayersOwnCodeOnceThereIsAnAccount) {
  LoadMenu();
  const struct {
    int id;
    std::string shown;
  } cases[] = {{0, "Sign in to get your code"}, {1042, "Your code: 1042"}};
  for (const auto& c : cases) {
    engine.Service<ApiManager>()->user.id = c.id;
    hub().OpenPanel.Raise(PanelType::Refer);
    engine.StepSeconds(1);
    GameObject* code = engine.FindObject("OwnCode");
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->activeInHierarchy());
    EXPECT_EQ(code->GetComponent<Text>()->text, c.shown);
    Back();
    engine.StepSeconds(1);
  }
  // An account made while the panel is open shows as the sign-in succeeds.
  engine.Service<ApiManager>()->user.id = 0;
  hub().OpenPanel.Raise(PanelType::Refer);
  engine.StepSeconds(1);
  engine.Service<ApiManager>()->user.id = 77;
  engine.Service<ApiManager>()->signInSuccess.Raise();
  EXPECT_EQ(engine.FindObject("OwnCode")->GetComponent<Text>()->text, "Your code: 77");
}

}  // namespace
}  // namespace kelvo::testing

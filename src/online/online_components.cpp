#include "online/online_components.h"

#include "online/ask_sigin_panel_script.h"
#include "online/user_panel_script.h"
#include "platform/services/leaderboard_screen.h"
#include "platform/ui/ui_template.h"

namespace kelvo {

void RegisterOnlineComponents(ComponentRegistry& registry) {
  registry.Register("UserPanelScript", [](ComponentContext& c) {
    auto& p = c.object().AddComponent<UserPanelScript>();
    p.idText = &c.NodeComponent<Text>("idText");
    p.bottomObj = &c.Node("bottomObj");
    p.bottomIcon = &c.NodeComponent<Text>("bottomIcon");
    p.bottomText = &c.NodeComponent<Text>("bottomText");
    p.backup = &EnsureButton(c.Node("backup"));
    p.restore = &EnsureButton(c.Node("restore"));
    p.backup->onClick.Add([&p] { p.BackupData(); });
    p.restore->onClick.Add([&p] { p.RestoreData(); });
    EnsureButton(c.Node("closeButton")).onClick.Add([&p] { p.OnClosePanelButtonClick(); });
    p.backupIcon = c.OptionalNodeComponent<Text>("backupIcon");
    p.restoreIcon = c.OptionalNodeComponent<Text>("restoreIcon");
    p.titleText = c.OptionalNodeComponent<Text>("titleText");
    p.backupText = c.OptionalNodeComponent<Text>("backupText");
    p.restoreText = c.OptionalNodeComponent<Text>("restoreText");
    p.darkTexts = c.NodeComponents<Text>("darkTexts");
    p.blackTexts = c.NodeComponents<Text>("blackTexts");
    p.backImgs = c.NodeComponents<Image>("backImgs");
    p.darkImgs = c.NodeComponents<Image>("darkImgs");
    p.background = c.OptionalNodeComponent<Image>("background");
    p.bottomBackground = c.OptionalNodeComponent<Image>("bottomBackground");
  });
  registry.Register("AskSiginPanelScript", [](ComponentContext& c) {
    auto& p = c.object().AddComponent<AskSiginPanelScript>();
    p.background = c.OptionalNodeComponent<Image>("background");
    p.buttonBackground = c.OptionalNodeComponent<Image>("buttonBackground");
    p.closeButton = c.OptionalNodeComponent<Image>("closeButton");
    p.buttonText = c.OptionalNodeComponent<Text>("buttonText");
    p.mainText = c.OptionalNodeComponent<Text>("mainText");
    EnsureButton(c.Node("signInButton")).onClick.Add([&p] { p.SignInButton(); });
    EnsureButton(c.Node("closeButton")).onClick.Add([&p] { p.CloseAskPanelButton(); });
  });
  RegisterGameServicesComponents(registry);
}

}  // namespace kelvo

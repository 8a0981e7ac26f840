#include "online/online_components.h"

#include "online/ask_sigin_panel_script.h"
#include "online/user_panel_script.h"
#include "platform/services/leaderboard_screen.h"
#include "platform/ui/ui_template.h"

namespace kelvo {

namespace {
template <class T>
std::vector<T*> Components(const ComponentContext& c, std::string_view field) {
  std::vector<T*> out;
  if (!c.Has(field)) return out;
  for (GameObject* o : c.Nodes(field)) {
    T* t = o->GetComponent<T>();
    if (!t) throw TemplateFault{"a node of '" + std::string(field) + "' lacks the needed part"};
    out.push_back(t);
  }
  return out;
}

template <class T>
T* Optional(const ComponentContext& c, std::string_view field) {
  return c.Has(field) ? &c.NodeComponent<T>(field) : nullptr;
}
}  // namespace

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
    p.backupIcon = Optional<Text>(c, "backupIcon");
    p.restoreIcon = Optional<Text>(c, "restoreIcon");
    p.titleText = Optional<Text>(c, "titleText");
    p.backupText = Optional<Text>(c, "backupText");
    p.restoreText = Optional<Text>(c, "restoreText");
    p.darkTexts = Components<Text>(c, "darkTexts");
    p.blackTexts = Components<Text>(c, "blackTexts");
    p.backImgs = Components<Image>(c, "backImgs");
    p.darkImgs = Components<Image>(c, "darkImgs");
    p.background = Optional<Image>(c, "background");
    p.bottomBackground = Optional<Image>(c, "bottomBackground");
  });
  registry.Register("AskSiginPanelScript", [](ComponentContext& c) {
    auto& p = c.object().AddComponent<AskSiginPanelScript>();
    p.background = Optional<Image>(c, "background");
    p.buttonBackground = Optional<Image>(c, "buttonBackground");
    p.closeButton = Optional<Image>(c, "closeButton");
    p.buttonText = Optional<Text>(c, "buttonText");
    p.mainText = Optional<Text>(c, "mainText");
    EnsureButton(c.Node("signInButton")).onClick.Add([&p] { p.SignInButton(); });
    EnsureButton(c.Node("closeButton")).onClick.Add([&p] { p.CloseAskPanelButton(); });
  });
  RegisterGameServicesComponents(registry);
}

}  // namespace kelvo

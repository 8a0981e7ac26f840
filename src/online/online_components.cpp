/*
 * Registers, by name, the factories that build the account and referral panels from a template.
 * Each factory adds its component, fills the pointers from named template fields and, where the
 * panel has buttons, connects their clicks to the component's methods. Fields must be bound before
 * handlers are attached through them. RegisterOnlineComponents is the entry point and also brings
 * in the game services' components.
 */
#include "online/online_components.h"

#include "online/ask_sign_in_panel.h"
#include "online/refer_panel_one_ability_script.h"
#include "online/refer_panel_script.h"
#include "online/user_panel_script.h"
#include "platform/services/leaderboard_screen.h"
#include "platform/ui/ui_template.h"
#include "state/theme_colors.h"

namespace kelvo {

namespace {
// A graphic the script colours itself, so the generic theme follower leaves it alone.
template <class T>
T* Owned(const ComponentContext& c, std::string_view field) {
  // The lookup is the optional one, so the result can be null and is passed on to Claim and the
  // caller as it is.
  T* g = c.OptionalNodeComponent<T>(field);
  Claim(g);
  return g;
}

void RegisterReferParts(ComponentRegistry& registry) {
  registry.Register("ReferPanelScript", [](ComponentContext& c) {
    // p is a reference to the component itself, so the handlers below that capture it stay valid
    // after this function returns, for as long as the component lives.
    auto& p = c.object().AddComponent<ReferPanelScript>();
    p.referralCount = &c.NodeComponent<Text>("referedToNum");
    p.ownCode = c.OptionalNodeComponent<Text>("ownCode");
    p.codeObj = &c.Node("codeObj");
    p.inputFieldText = &c.NodeComponent<InputField>("inputFieldText");
    // This button is kept in a field because OnInputTextValueChange switches its interactable
    // flag; the share, help and close buttons need no more than a click handler.
    p.codeButton = &EnsureButton(c.Node("codeButton"));
    p.inputText = Owned<Text>(c, "inputText");
    p.fixedText = Owned<Text>(c, "fixedText");
    p.codeTitleText = Owned<Text>(c, "codeTitleText");
    p.codeBack = Owned<Image>(c, "codeBack");
    p.codeTextBack = Owned<Image>(c, "codeTextBack");
    p.codeTextFront = Owned<Image>(c, "codeTextFront");
    p.codeButtonBack = Owned<Image>(c, "codeButtonBack");
    // Bound as a Graphic, the common base, because the send button's front can be a text label or
    // an image.
    p.codeButtonFront = Owned<Graphic>(c, "codeButtonFront");
    // The keys "sucessObj", "sucessBack", "sucessText" and "referedToNum" are looked up in exactly
    // this spelling, so a template has to use it too; correcting it here alone would break the
    // binding.
    p.successNote = &c.Node("sucessObj");
    p.successBack = Owned<Image>(c, "sucessBack");
    p.successText = Owned<Text>(c, "sucessText");
    p.helpObj = &c.Node("helpObj");
    p.helpText = Owned<Text>(c, "helpText");
    p.helpButtonText = Owned<Text>(c, "helpButtonText");
    p.HelpBackground = Owned<Image>(c, "HelpBackground");
    p.HelpButtonBackground = Owned<Image>(c, "HelpButtonBackground");
    p.scrollRect = &c.Node("scrollRect");
    p.BackGround = Owned<Image>(c, "BackGround");
    p.BackGroundObj = c.OptionalNode("BackGroundObj");
    p.BackGroundRect = c.OptionalNode("BackGroundRect");
    p.darkImgs = c.NodeComponents<Image>("darkImgs");
    p.darkTexts = c.NodeComponents<Text>("darkTexts");
    // The two lists do not come through Owned, so their graphics are claimed one by one; otherwise
    // the theme follower and ColorChange would both colour them.
    for (Graphic* g : p.darkImgs) Claim(g);
    for (Graphic* g : p.darkTexts) Claim(g);
    // Goes through inputFieldText, and the next line through codeButton, so both have to be bound
    // above.
    p.inputFieldText->onValueChanged.Add([&p](const std::string&) { p.OnInputTextValueChange(); });
    p.codeButton->onClick.Add([&p] { p.SendCodeButtonClick(); });
    EnsureButton(c.Node("shareButton")).onClick.Add([&p] { p.ReferFriendButton(); });
    EnsureButton(c.Node("helpButton")).onClick.Add([&p] { p.OpenHelpPanel(); });
    EnsureButton(c.Node("helpCloseButton")).onClick.Add([&p] { p.CloseHelpPanel(); });
    EnsureButton(c.Node("closeButton")).onClick.Add([&p] { p.CloseButton(); });
  });
  registry.Register("ReferPanelOneAbilityScript", [](ComponentContext& c) {
    auto& r = c.object().AddComponent<ReferPanelOneAbilityScript>();
    r.unlocksAt = c.Int("unlocksAt");
    // A threshold of 0 would tick the row for a player with no referrals, since the row tests
    // referred >= unlocksAt; such a template is refused.
    if (r.unlocksAt < 1) throw TemplateFault{"'unlocksAt' is a count of players, at least 1"};
    r.checkmark = &c.Node("checkmark");
    r.background = Owned<Image>(c, "background");
    r.textBackground = Owned<Image>(c, "textBackground");
    r.mainText = Owned<Text>(c, "mainText");
  });
}
}  // namespace

void RegisterOnlineComponents(ComponentRegistry& registry) {
  registry.Register("UserPanelScript", [](ComponentContext& c) {
    auto& p = c.object().AddComponent<UserPanelScript>();
    p.idText = &c.NodeComponent<Text>("idText");
    p.bottomObj = &c.Node("bottomObj");
    p.bottomIcon = &c.NodeComponent<Text>("bottomIcon");
    p.bottomText = &c.NodeComponent<Text>("bottomText");
    // Both buttons are stored first and their handlers attached through the stored pointers.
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
    // The question has two answers, connected below: RestoreAnyway and KeepProgress. Its node and
    // both texts are taken as required fields.
    p.question = &c.Node("question");
    p.questionDevice = &c.NodeComponent<Text>("questionDevice");
    p.questionBackup = &c.NodeComponent<Text>("questionBackup");
    EnsureButton(c.Node("restoreAnyway")).onClick.Add([&p] { p.RestoreAnyway(); });
    EnsureButton(c.Node("keepProgress")).onClick.Add([&p] { p.KeepProgress(); });
  });
  registry.Register("AskSignInPanel", [](ComponentContext& c) {
    auto& p = c.object().AddComponent<AskSignInPanel>();
    p.background = c.OptionalNodeComponent<Image>("background");
    p.buttonBackground = c.OptionalNodeComponent<Image>("buttonBackground");
    // The closeButton field is read twice: here as an optional image to colour, and below as the
    // node that takes the click.
    p.closeButton = c.OptionalNodeComponent<Image>("closeButton");
    p.buttonText = c.OptionalNodeComponent<Text>("buttonText");
    p.mainText = c.OptionalNodeComponent<Text>("mainText");
    // AskSignInPanel's handlers make no PlayClick call of their own, unlike those of
    // ReferPanelScript, which are attached through EnsureButton.
    ClickingButton(c.Node("signInButton")).onClick.Add([&p] { p.SignInButton(); });
    ClickingButton(c.Node("closeButton")).onClick.Add([&p] { p.CloseAskPanelButton(); });
  });
  RegisterReferParts(registry);
  RegisterGameServicesComponents(registry);
}

}  // namespace kelvo

/*
 * Drives the referral panel: it shows the player's code and referral count, shares the invitation
 * and sends a friend's code. Events from GameEvents and ApiManager refresh the display while the
 * panel is enabled, and OnEnable first draws the current state. Sharing and sending both need an
 * account, so without one they raise the sign-in question instead. Closing goes out as ClosePanel
 * events.
 */
#include "online/refer_panel_script.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "online/api_manager.h"
#include "online/referral_link.h"
#include "platform/services/deep_links.h"
#include "state/audio_manager.h"
#include "state/build_settings.h"
#include "state/game_events.h"
#include "state/theme_colors.h"
#include "state/toast.h"

namespace kelvo {
namespace {

// Gives 0 both without an ApiManager and without an account, so callers need a single test for
// "not signed in".
int UserId(const Engine& engine) {
  const ApiManager* api = engine.Service<ApiManager>();
  return api ? api->user.id : 0;
}

void AskToSignIn(Engine& engine) {
  if (GameEvents* gameEvents = engine.Service<GameEvents>())
    gameEvents->OpenPanel.Raise(PanelType::AskPanel);
}

// The entered code as a 32-bit signed decimal number (white space around it allowed).
bool ReadCode(const std::string& text, int& out) {
  const char* s = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
  // reject a good code.
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  // end == s means no digits were found. The INT limits matter where long has 64 bits: 3000000000
  // fits there without ERANGE but not in an int.
  if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // strtol stops at the first character it cannot use, so "1234x" would read as 1234 without this
  // test.
  if (*end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

void ReferPanelScript::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>()) {
    countToken_ = gameEvents->ReferralsChanged.Subscribe([this] { ShowCodeAndCount(); });
    referrerToken_ = gameEvents->ReferrerKnown.Subscribe(
        [this](bool recorded) { ShowReferrerRecorded(recorded); });
  }
  // A sign-in while the panel is open brings the player's code.
  if (ApiManager* api = engine().Service<ApiManager>())
    signInToken_ = api->signInSuccess.Subscribe([this] { ShowCodeAndCount(); });
  ColorChange();
  // The subscriptions report later changes; these calls show what is already known when the panel
  // opens.
  ShowCodeAndCount();
  const ApiManager* api = engine().Service<ApiManager>();
  ShowReferrerRecorded(api && api->user.referred);
  // Sets the send button's state for the text already in the field, before any edit raises
  // onValueChanged.
  OnInputTextValueChange();
}

void ReferPanelScript::OnDisable() {
  countToken_.Reset();
  referrerToken_.Reset();
  signInToken_.Reset();
}

void ReferPanelScript::ShowCodeAndCount() {
  const int id = UserId(engine());
  if (ownCode) ownCode->text = id ? "Your code: " + std::to_string(id) : "Sign in to get your code";
  if (referralCount) referralCount->text = std::to_string(ApiManager::Referrals(engine()));
}

void ReferPanelScript::ShowReferrerRecorded(bool recorded) {
  // The note and the code entry swap places: exactly one of the two is active after this call when
  // both are bound.
  if (successNote) successNote->SetActive(recorded);
  if (codeObj) codeObj->SetActive(!recorded);
  // The scroll area gets 800 instead of 600 once the code entry is hidden.
  if (scrollRect && scrollRect->rect()) scrollRect->rect()->sizeDelta.y = recorded ? 800.f : 600.f;
}

void ReferPanelScript::OnInputTextValueChange() {
  // This tests length alone: "123" keeps the button off, while "1234" and "abcd" turn it on.
  // SendCodeButtonClick does the parsing.
  if (codeButton) codeButton->interactable = inputFieldText && inputFieldText->text().size() > 3;
}

void ReferPanelScript::OpenHelpPanel() {
  AudioManager::PlayClick();
  // Opening activates the object directly, whereas closing is requested through a ClosePanel event
  // for ReferHelp.
  if (helpObj) helpObj->SetActive(true);
}

void ReferPanelScript::CloseHelpPanel() {
  AudioManager::PlayClick();
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->ClosePanel.Raise(PanelType::ReferHelp);
}

void ReferPanelScript::CloseButton() {
  AudioManager::PlayClick();
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->ClosePanel.Raise(PanelType::Refer);
}

void ReferPanelScript::ReferFriendButton() {
  AudioManager::PlayClick();
  const int id = UserId(engine());
  // The link and the share text both carry the id, so there is nothing to share before sign-in.
  if (id == 0) return AskToSignIn(engine());
  const BuildSettings& s = Settings();
  ShareText(engine().clipboard(), "Hey, check out this Game!",
            ReferralShareText({s.dynamicLinkHost, s.deepLinkHost, s.appPackageId}, id));
  Toast::Show(engine(), "Link copied");
}

void ReferPanelScript::SendCodeButtonClick() {
  AudioManager::PlayClick();
  if (UserId(engine()) == 0) return AskToSignIn(engine());
  const std::string code = inputFieldText ? inputFieldText->text() : std::string();
  int refBy = 0;
  ApiManager* api = engine().Service<ApiManager>();
  // The length rule is applied again before parsing, so a short number such as "42" gets the toast
  // and is not sent.
  if (code.size() > 3 && ReadCode(code, refBy) && api)
    api->SendReferralCode(refBy);
  else
    Toast::Show(engine(), "A code is a player id: digits only.");
}

void ReferPanelScript::ColorChange() {
  const Theme* theme = engine().Service<Theme>();
  // Without a theme the graphics keep the colours they have.
  if (!theme) return;
  const bool dark = theme->IsDark();
  SetThemed(BackGround, dark ? theme->DarkScreen() : theme->Medium());
  for (Image* i : darkImgs) SetThemed(i, dark ? theme->DarkButton() : theme->Dark());
  for (Graphic* g :
       std::initializer_list<Graphic*>{HelpButtonBackground, codeTextBack, codeButtonBack})
    SetThemed(g, dark ? theme->DarkButton() : theme->Dark());
  for (Text* t : darkTexts) SetThemed(t, dark ? theme->DarkInk() : theme->Dark());
  for (Text* t : {codeTitleText, successText})
    SetThemed(t, dark ? theme->DarkInk() : theme->Dark());
  for (Text* t : {helpText, inputText}) SetThemed(t, dark ? theme->DarkInk() : theme->DarkScreen());
  // The list type is spelled out because a Text* and a Graphic* in plain braces give the loop no
  // common type to deduce.
  for (Graphic* g : std::initializer_list<Graphic*>{helpButtonText, codeButtonFront})
    SetThemed(g, dark ? theme->DarkInk() : theme->White());
  SetThemed(HelpBackground, dark ? theme->DarkCard() : theme->Light());
  for (Image* i : {codeBack, successBack}) SetThemed(i, dark ? theme->DarkCard() : theme->White());
  SetThemed(codeTextFront, dark ? theme->DarkScreen() : theme->White());
  SetThemed(fixedText, dark ? theme->DarkButton() : theme->Medium());
}

}  // namespace kelvo

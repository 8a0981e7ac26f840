/*
 * Holds the player's settings in memory, fills them from the stored preferences and writes them
 * back one by one. The Change methods update a value, store it and then raise an event, so a
 * listener finds the new state already in place. Ad consent and reminders each have a second flag
 * that tells a refusal from a question not yet answered.
 */
#include "state/player_settings.h"

#include "platform/services/prefs.h"
#include "state/stored_limits.h"
#include "state/stored_prefs.h"

namespace kelvo {
namespace {

using namespace StoredLimits;

// A tri-state setting that the player has not answered yet.
constexpr int kUnanswered = -1;

}  // namespace

void PlayerSettings::Load() {
  selectedImageGroup = CheckedInt(_imageGroupSelected, 0, 0, 2, 0);
  sound = LoadData(_sound, true);
  music = LoadData(_music, true);
  // The upper bound, kThemeCount - 1, is 6, the number of UIColor::Dark, the last theme.
  uiColor = static_cast<UIColor>(
      CheckedInt(_uiColor, static_cast<int>(UIColor::Purple), 0, kThemeCount - 1, 0));
  difficultyLevel = static_cast<DifficultyLevel>(
      CheckedInt(_difficultyLevel, int(DifficultyLevel::Normal), int(DifficultyLevel::VeryEasy),
                 int(DifficultyLevel::VeryHard), int(DifficultyLevel::Normal)));
  // Absent until the player answers: 1 personalised ads, 0 not.
  const int consent = CheckedInt(_gameAdConsent, kUnanswered, kUnanswered, 1, kUnanswered);
  // A stored -1 gives not answered and no consent, 0 gives answered and no consent, 1 sets both.
  // The reminders below work the same way.
  adConsentAnswered = consent != kUnanswered;
  adConsent = consent == 1;
  const int wantsReminders = CheckedInt(_reminders, kUnanswered, kUnanswered, 1, kUnanswered);
  remindersAsked = wantsReminders != kUnanswered;
  reminders = wantsReminders == 1;
  animationSpeed = CheckedFloat(_animationSpeed, 1.0f, kFastestAnimation, kSlowestAnimation, 1.0f);
  tileScaleSize = CheckedFloat(_tileScaleSize, 0.35f, kSmallestTileImage, kLargestTileImage, 0.35f);
}

// The number is cast unchecked, so callers must pass 0 to 6.
void PlayerSettings::ChangeTheme(int theme) {
  uiColor = static_cast<UIColor>(theme);
  SaveTheme();
  themeChanged_.Raise();
}

void PlayerSettings::ChangeSound() {
  sound = !sound;
  SaveSound();
  switchChanged_.Raise(ButtonType::Sound);
}

void PlayerSettings::ChangeMusic() {
  music = !music;
  SaveMusic();
  switchChanged_.Raise(ButtonType::Music);
}

// While unanswered adConsent is false, so a first change records a yes.
void PlayerSettings::ChangeAdConsent() {
  SaveAdConsent(!adConsent);
}

void PlayerSettings::ChangeReminders() {
  SaveReminders(!reminders);
}

void PlayerSettings::SaveSound() {
  SaveData(_sound, sound);
}

void PlayerSettings::SaveMusic() {
  SaveData(_music, music);
}

void PlayerSettings::SaveTheme() {
  Prefs::Instance().SetInt(_uiColor, static_cast<int>(uiColor));
}

// Stores the current member and raises no event, so the caller sets difficultyLevel first. The
// same holds for the animation speed, tile size and image group below.
void PlayerSettings::SaveDifficultyLevel() {
  Prefs::Instance().SetInt(_difficultyLevel, static_cast<int>(difficultyLevel));
}

void PlayerSettings::SaveAnimationSpeed() {
  Prefs::Instance().SetFloat(_animationSpeed, animationSpeed);
}

void PlayerSettings::SaveTileScaleSize() {
  Prefs::Instance().SetFloat(_tileScaleSize, tileScaleSize);
}

void PlayerSettings::SaveImageGroup() {
  Prefs::Instance().SetInt(_imageGroupSelected, selectedImageGroup);
}

void PlayerSettings::SaveAdConsent(bool personalised) {
  adConsentAnswered = true;
  adConsent = personalised;
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_gameAdConsent, personalised ? 1 : 0);
  // An answer is saved at once, whereas the sound, music and theme setters leave it at the Set
  // call.
  prefs.Save();
  switchChanged_.Raise(ButtonType::PersonalisedAds);
}

void PlayerSettings::SaveReminders(bool on) {
  remindersAsked = true;
  // Set before the event, since a handler that reschedules reads this flag.
  reminders = on;
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_reminders, on ? 1 : 0);
  prefs.Save();
  switchChanged_.Raise(ButtonType::Reminders);
}

}  // namespace kelvo

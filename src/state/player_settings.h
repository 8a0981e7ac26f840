#pragma once
// The player's switches and choices: sound, music, theme, difficulty, animation speed, tile
// picture size, icon pack, ad consent and reminders, each stored in the preference store as
// soon as it changes.
#include "platform/core/event.h"
#include "platform/core/tween.h"
#include "state/game_types.h"

namespace kelvo {

class PlayerSettings {
 public:
  // The settings announce a flipped switch and a new theme on these events.
  PlayerSettings(Event<ButtonType>& switchChanged, Event<>& themeChanged)
      : switchChanged_(switchChanged), themeChanged_(themeChanged) {}

  bool sound = true;
  bool music = true;
  UIColor uiColor = UIColor::Purple;
  DifficultyLevel difficultyLevel = DifficultyLevel::Normal;
  float animationSpeed = 1;
  float tileScaleSize = 0.35f;
  int selectedImageGroup = 0;  // the icon pack the tiles show
  // Personalised ads: only the player's answer to the consent panel or the settings sets it.
  bool adConsent = false;
  bool adConsentAnswered = false;
  // Retention reminders: off until the player turns them on; asked about once.
  bool reminders = false;
  bool remindersAsked = false;
  Ease easeType = Ease::OutBack;

  // Reads them all from the preference store.
  void Load();

  void ChangeTheme(int theme);
  void ChangeSound();
  void ChangeMusic();
  void ChangeAdConsent();
  void ChangeReminders();

  void SaveSound();
  void SaveMusic();
  void SaveTheme();
  void SaveDifficultyLevel();
  void SaveAnimationSpeed();
  void SaveTileScaleSize();
  void SaveImageGroup();
  // The player's answer: personalised ads or not. Stored at once and announced as a change of
  // the PersonalisedAds switch.
  void SaveAdConsent(bool personalised);
  // The player's choice about reminders, stored at once and announced as a change of the
  // Reminders switch.
  void SaveReminders(bool on);

 private:
  static constexpr const char* _sound = "sound";
  static constexpr const char* _music = "music";
  static constexpr const char* _uiColor = "ui_color";
  static constexpr const char* _difficultyLevel = "t_zumai_difficulty_level";
  static constexpr const char* _animationSpeed = "t_zumai_animation_speed";
  static constexpr const char* _tileScaleSize = "t_zumai_tile_scale_size";
  static constexpr const char* _gameAdConsent = "t_zumai_ad_consent";
  // Absent until asked: 1 reminders on, 0 off.
  static constexpr const char* _reminders = "kelvo_reminders";
  static constexpr const char* _imageGroupSelected = "t_zumai_image_group_selected";

  Event<ButtonType>& switchChanged_;
  Event<>& themeChanged_;
};

}  // namespace kelvo

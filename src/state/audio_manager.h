#pragma once
// Sound effects by name and the looping background music.
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/audio.h"
#include "platform/ui/action_button.h"
#include "state/game_types.h"

namespace kelvo {

struct SoundClip {
  SoundEnum name = SoundEnum::tile;
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
};

class AudioManager : public Component {
 public:
  std::vector<SoundClip> soundClips;
  SoundClip backgroundMusic;
  std::map<SoundEnum, std::unique_ptr<AudioPlayer>> sounds;
  std::unique_ptr<AudioPlayer> music;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void PlayAudio(SoundEnum name);
  // The named sound through the engine's sounds, when it has them (a test's scene may not).
  static void Play(const Engine& engine, SoundEnum name);
  // A button's click, heard when the game has its sounds (a scene may run without them).
  static void PlayClick();
  void PlayMusic(bool toPlay);
  bool MusicPlaying() const { return music && music->IsPlaying(); }

 private:
  void LoadSoundTable();
  EventSubscription musicSwitchToken_;
};

// The sound's one-action buttons: "sound" and "music" switch them on or off.
std::span<const ButtonAction> SoundActions();

}  // namespace kelvo

#pragma once
// Sound effects by name and the looping background music.
#include <map>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/audio.h"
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

// Button actions bound in the design data.
class Sound : public Component {
 public:
  void SoundButton();
};

class Music : public Component {
 public:
  void MusicButton();
};

}  // namespace kelvo

/*
 * Builds one player for each sound effect with a clip, from the design table, plays them by name
 * and runs the background music. Awake loads the clips and makes the players; Start then reads
 * PlayerSettings, so the engine must provide it and GameEvents by that time. The music setting
 * takes effect through the SettingSwitched event, while the sound setting is looked up at each
 * PlayAudio. The button actions change only the settings, and the music follows through that
 * event.
 */
#include "state/audio_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "state/design_table.h"
#include "state/game_config.h"
#include "state/game_events.h"
#include "state/player_settings.h"

namespace kelvo {

namespace {
// Tries the enum values from 0 up to music, so they must stay contiguous with music last: a value
// added after it would not be found by name. Without a match, out keeps its value.
bool SoundByName(const std::string& s, SoundEnum& out) {
  for (int i = 0; i <= static_cast<int>(SoundEnum::music); ++i) {
    if (s == ToString(static_cast<SoundEnum>(i))) {
      out = static_cast<SoundEnum>(i);
      return true;
    }
  }
  return false;
}
}  // namespace

void AudioManager::LoadSoundTable() {
  const std::string path = Config().dataDir + "/sounds.json";
  auto table = ReadDesignTable(path, "clips");
  if (!table) {
    LogWarning(table.Error() + "; the game runs silent");
    return;
  }
  const nlohmann::json& j = *table;
  // True means only that the entry is an object with a file name; Awake still tests the clip
  // itself before making a player.
  auto clipOf = [&](const nlohmann::json& e, SoundClip& out) {
    if (!e.is_object() || !e.contains("file") || !e["file"].is_string()) return false;
    out.clip =
        AudioDevice::Instance().LoadClip(Config().assetDir + "/" + e["file"].get<std::string>());
    JsonFields fields(e, path);
    out.volume = fields.Get("volume", 1.0f);
    out.pitch = fields.Get("pitch", 1.0f);
    return true;
  };
  for (auto& e : j["clips"]) {
    SoundClip c;
    // The order matters: get<std::string>() throws on a value that is not text, so is_string() is
    // asked first.
    if (!e.contains("name") || !e["name"].is_string() ||
        !SoundByName(e["name"].get<std::string>(), c.name) || !clipOf(e, c)) {
      LogWarning(path + ": a clip entry lacks a known name or a file");
      continue;
    }
    soundClips.push_back(std::move(c));
  }
  // The result is dropped on purpose of the flow: without a file name the music clip stays null
  // and Awake makes no music player.
  if (j.contains("backgroundMusic")) clipOf(j["backgroundMusic"], backgroundMusic);
}

void AudioManager::Awake() {
  Button::SetClickSound([this] { PlayAudio(SoundEnum::button); });
  // Clips that are already set are kept, and then the table's background music is not read either.
  if (soundClips.empty()) LoadSoundTable();
  sounds.clear();
  // When two entries share a name, the later one's player replaces the earlier one's.
  for (auto& c : soundClips)
    if (c.clip)
      sounds[c.name] = AudioDevice::Instance().CreatePlayer(c.clip, c.volume, c.pitch, false);
  if (backgroundMusic.clip)
    music = AudioDevice::Instance().CreatePlayer(backgroundMusic.clip, backgroundMusic.volume,
                                                 backgroundMusic.pitch, true);
}

void AudioManager::Start() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (!gameEvents || !settings) return;
  if (settings->music) PlayMusic(true);
  // Whatever turns the music setting (a switch, a button), the music follows at once.
  musicSwitchToken_ = gameEvents->SettingSwitched.Subscribe([this](ButtonType changed) {
    if (const PlayerSettings* s = engine().Service<PlayerSettings>();
        changed == ButtonType::Music && s)
      PlayMusic(s->music);
  });
}

void AudioManager::OnDestroy() {
  musicSwitchToken_.Reset();
  // The click callback holds this object's pointer, so it must be gone before the object is.
  Button::SetClickSound(nullptr);
  engine().Withdraw(this);
}

void AudioManager::PlayClick() {
  Button::PlayClickSound();
}

void AudioManager::Play(const Engine& engine, SoundEnum name) {
  if (AudioManager* audio = engine.Service<AudioManager>()) audio->PlayAudio(name);
}

void AudioManager::PlayAudio(SoundEnum name) {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (!settings || !settings->sound) return;
  auto it = sounds.find(name);
  if (it != sounds.end() && it->second) it->second->Play();
}

void AudioManager::PlayMusic(bool toPlay) {
  if (!music) return;
  if (toPlay) {
    music->Play();
  } else {
    music->Stop();
  }
}

namespace {
void SwitchSound(Engine& engine) {
  if (PlayerSettings* settings = engine.Service<PlayerSettings>()) settings->ChangeSound();
}

void SwitchMusic(Engine& engine) {
  if (PlayerSettings* settings = engine.Service<PlayerSettings>())
    settings->ChangeMusic();  // the music follows
}

constexpr ButtonAction kSoundActions[] = {{"sound", SwitchSound}, {"music", SwitchMusic}};
}  // namespace

std::span<const ButtonAction> SoundActions() {
  return kSoundActions;
}

}  // namespace kelvo

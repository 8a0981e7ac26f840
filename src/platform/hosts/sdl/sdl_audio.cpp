// The real audio device: SDL2_mixer, one mixer channel per player, so each player restarts
// only its own sound and different sounds overlap. Clips are decoded once into the
// device's format; a player with a pitch other than 1 plays its own resampled copy.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

#include "platform/services/audio.h"

namespace kelvo::audio_backend {
namespace {

// The format asked for; OpenSdlBackend reads back what the device really runs at into MixerState.
// A buffer of 1024 frames at 44100 Hz holds about 23 ms of sound.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kFirstChannels = 16;

// Shared by the backend and its players, so a player that outlives the device knows not to
// touch the closed mixer.
struct MixerState {
  // Cleared by the backend's destructor; players check it before they touch a channel or the music
  // stream.
  bool open = true;
  int rate = kRate;
  int channels = kChannels;
  // Channel numbers handed out so far. It never falls: a released number goes to freeChannels
  // instead.
  int usedChannels = 0;
  int allocatedChannels = 0;
  std::vector<int> freeChannels;
  // Only compared, never dereferenced, and cleared when that player is destroyed.
  const void* musicOwner = nullptr;  // the player whose music the mixer's music stream plays

  // Reuses the channel released last, otherwise takes the next new number. When the numbers run
  // out the mixer's channels double: the 17th player makes usedChannels 17 against 16 allocated,
  // so 32 are asked for.
  int TakeChannel() {
    if (!freeChannels.empty()) {
      const int c = freeChannels.back();
      freeChannels.pop_back();
      return c;
    }
    const int c = usedChannels++;
    if (usedChannels > allocatedChannels) {
      allocatedChannels = Mix_AllocateChannels(std::max(kFirstChannels, allocatedChannels * 2));
    }
    return c;
  }
};

class SdlPlayer : public AudioPlayer {
 public:
  // An empty resampled vector means that the clip already fits the device and is played as it is.
  SdlPlayer(std::shared_ptr<MixerState> mixer, std::shared_ptr<AudioClip> clip,
            std::vector<std::int16_t> resampled, float volume, bool loop, PlayLog log)
      : mixer_(std::move(mixer)),
        clip_(std::move(clip)),
        own_(std::move(resampled)),
        loop_(loop),
        log_(std::move(log)) {
    // Without resampling the chunk reads the clip's own samples, which never change.
    const std::vector<std::int16_t>& pcm = own_.empty() ? clip_->samples : own_;
    // SDL_mixer does not copy these samples, so they must outlive the chunk: clip_ and own_ hold
    // them until the destructor's body has freed it. The length is in bytes, not samples.
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm.data())),
                               static_cast<Uint32>(pcm.size() * sizeof(std::int16_t)));
    channel_ = mixer_->TakeChannel();
    // Maps 0..1 to SDL's 0..128, rounded: 0.7 gives 89.6 + 0.5, cut to 90. Set for every player,
    // since a reused channel still has the volume of its last one.
    Mix_Volume(channel_, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
  }

  ~SdlPlayer() override {
    if (mixer_->open) {
      // Halted before the samples go away, and before another player can be given the channel.
      Mix_HaltChannel(channel_);
      mixer_->freeChannels.push_back(channel_);
    }
    // Safe after the mixer closed too; it frees the chunk, not the samples, which are ours.
    Mix_FreeChunk(chunk_);
  }

  // The log gets the clip's name even when nothing can sound. Playing on the player's own channel
  // replaces what it was playing, which is the restart; the last argument counts extra repeats, so
  // 0 plays once and -1 loops without end.
  void Play() override {
    log_->Add(clip_->name);
    if (mixer_->open && chunk_ != nullptr) Mix_PlayChannel(channel_, chunk_, loop_ ? -1 : 0);
  }
  void Stop() override {
    if (mixer_->open) Mix_HaltChannel(channel_);
  }
  bool IsPlaying() const override { return mixer_->open && Mix_Playing(channel_) != 0; }

 private:
  std::shared_ptr<MixerState> mixer_;
  std::shared_ptr<AudioClip> clip_;
  std::vector<std::int16_t> own_;
  bool loop_;
  PlayLog log_;
  Mix_Chunk* chunk_ = nullptr;
  int channel_ = 0;
};

// The music: SDL_mixer reads and decodes the file as it plays, on its one music stream.
class SdlMusicPlayer : public AudioPlayer {
 public:
  // A file that cannot be opened leaves music_ null, and Play then only logs.
  SdlMusicPlayer(std::shared_ptr<MixerState> mixer, std::shared_ptr<AudioClip> clip, float volume,
                 bool loop, PlayLog log)
      : mixer_(std::move(mixer)),
        clip_(std::move(clip)),
        music_(Mix_LoadMUS(clip_->path.c_str())),
        volume_(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f)),
        loop_(loop),
        log_(std::move(log)) {}

  ~SdlMusicPlayer() override {
    // Another player may have taken the stream over since; its music must go on when this one is
    // destroyed.
    if (mixer_->open && mixer_->musicOwner == this) Mix_HaltMusic();
    if (mixer_->musicOwner == this) mixer_->musicOwner = nullptr;
    if (music_ != nullptr) Mix_FreeMusic(music_);
  }

  void Play() override {
    log_->Add(clip_->name);
    if (!mixer_->open || music_ == nullptr) return;
    // Taking the stream makes the previous owner report that it is not playing, and turns its Stop
    // into a no-op.
    mixer_->musicOwner = this;
    Mix_VolumeMusic(volume_);
    // Here the number counts whole plays, not extra repeats as for a channel: 1 plays once, -1
    // loops.
    Mix_PlayMusic(music_, loop_ ? -1 : 1);
  }
  void Stop() override {
    if (mixer_->open && mixer_->musicOwner == this) Mix_HaltMusic();
  }
  bool IsPlaying() const override {
    return mixer_->open && mixer_->musicOwner == this && Mix_PlayingMusic() != 0;
  }

 private:
  std::shared_ptr<MixerState> mixer_;
  // Must stay declared before music_, whose initialiser reads the path from it.
  std::shared_ptr<AudioClip> clip_;
  Mix_Music* music_;
  int volume_;
  bool loop_;
  PlayLog log_;
};

// Ignores case and wants at least one character before the extension: "a.OGG" passes, ".ogg" alone
// does not.
bool IsOggFile(const std::string& path) {
  return path.size() > 4 && SDL_strcasecmp(path.c_str() + path.size() - 4, ".ogg") == 0;
}

class SdlBackend : public SoundBackend {
 public:
  explicit SdlBackend(std::shared_ptr<MixerState> mixer) : mixer_(std::move(mixer)) {}

  ~SdlBackend() override {
    // Comes first, so that players still holding the shared state leave the mixer alone from here
    // on.
    mixer_->open = false;
    // The window's host may already have shut SDL down; then the device is gone anyway.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
      Mix_HaltChannel(-1);
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  // An Ogg file is opened only to prove that it loads and to read its length; the clip keeps the
  // path, and each player opens its own stream. Other files are decoded whole into the clip's
  // samples.
  Result<std::shared_ptr<AudioClip>> Load(const std::string& path) override {
    if (IsOggFile(path)) {
      Mix_Music* music = Mix_LoadMUS(path.c_str());
      if (music == nullptr) return Failure{Mix_GetError()};
      auto clip = std::make_shared<AudioClip>();
      clip->name = ClipName(path);
      clip->path = path;
      clip->sampleRate = mixer_->rate;
      clip->channels = mixer_->channels;
      clip->seconds = Mix_MusicDuration(music);
      clip->streamed = true;
      Mix_FreeMusic(music);
      return clip;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) return Failure{Mix_GetError()};
    auto clip = std::make_shared<AudioClip>();
    clip->name = ClipName(path);
    clip->sampleRate = mixer_->rate;
    clip->channels = mixer_->channels;
    // alen is in bytes; the copy lets the chunk be freed right away.
    clip->samples.assign(
        reinterpret_cast<const std::int16_t*>(chunk->abuf),
        reinterpret_cast<const std::int16_t*>(chunk->abuf) + chunk->alen / sizeof(std::int16_t));
    Mix_FreeChunk(chunk);
    // samples counts every channel's values: 88200 of them in stereo at 44100 Hz last one second.
    clip->seconds = static_cast<double>(clip->samples.size()) / clip->channels / clip->sampleRate;
    if (clip->samples.empty()) return Failure{"no samples"};
    return clip;
  }

  std::unique_ptr<AudioPlayer> MakePlayer(std::shared_ptr<AudioClip> clip, float volume,
                                          float pitch, bool loop, PlayLog log) override {
    // Streamed music ignores pitch.
    if (clip->streamed)
      return std::make_unique<SdlMusicPlayer>(mixer_, std::move(clip), volume, loop,
                                              std::move(log));
    std::vector<std::int16_t> resampled;
    if (pitch != 1.0f || clip->sampleRate != mixer_->rate || clip->channels != mixer_->channels) {
      resampled = ResampleClip(*clip, mixer_->rate, mixer_->channels, pitch);
      // An empty copy would make SdlPlayer fall back to the clip's own samples, so one silent
      // frame stands in.
      if (resampled.empty()) resampled.assign(static_cast<std::size_t>(mixer_->channels), 0);
    }
    return std::make_unique<SdlPlayer>(mixer_, std::move(clip), std::move(resampled), volume, loop,
                                       std::move(log));
  }

 private:
  std::shared_ptr<MixerState> mixer_;
};

}  // namespace

Result<std::unique_ptr<SoundBackend>> OpenSdlBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Failure{SDL_GetError()};
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
    // The error text is read before the shutdown call, which could change it.
    Failure failure{Mix_GetError()};
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return failure;
  }
  auto mixer = std::make_shared<MixerState>();
  Uint16 format = 0;
  Mix_QuerySpec(&mixer->rate, &format, &mixer->channels);
  // Load and the players treat the sample data as 16-bit integers, so no other format can be used.
  if (format != AUDIO_S16SYS) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Failure{"the mixer did not accept 16-bit samples"};
  }
  mixer->allocatedChannels = Mix_AllocateChannels(kFirstChannels);
  return std::unique_ptr<SoundBackend>(std::make_unique<SdlBackend>(std::move(mixer)));
}

}  // namespace kelvo::audio_backend

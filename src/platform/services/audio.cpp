/*
 * Plays the game's sounds through one process-wide device, or through silent players when there is
 * no sound backend. LoadClip reads a clip and CreatePlayer turns it into a player; which kind
 * depends on whether the backend is open, still pending or absent. Players made while the open is
 * pending sit behind a shared slot, and OpenPendingDevice later puts real players into those
 * slots. The rest converts clip samples to another rate, channel count and pitch, and keeps the
 * clock and play log.
 */
#include "platform/services/audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "platform/core/log.h"

namespace kelvo {

using audio_backend::SilentClock;
using audio_backend::SoundBackend;

namespace {

// A player made while the device waits to open: silent until then, the device's own after.
struct LateSlot {
  std::unique_ptr<AudioPlayer> player;
  std::shared_ptr<AudioClip> clip;
  float volume = 1, pitch = 1;
  bool loop = false;
};

// Forwards each call to whatever player the slot holds now, so its owner keeps the same object
// when OpenPendingDevice swaps the player underneath. It owns the slot; the device holds only a
// weak reference, so a player dropped before the open is skipped there.
class LatePlayer : public AudioPlayer {
 public:
  explicit LatePlayer(std::shared_ptr<LateSlot> slot) : slot_(std::move(slot)) {}
  void Play() override { slot_->player->Play(); }
  void Stop() override { slot_->player->Stop(); }
  bool IsPlaying() const override { return slot_->player->IsPlaying(); }

 private:
  std::shared_ptr<LateSlot> slot_;
};

}  // namespace

struct AudioDevice::State {
  std::unique_ptr<SoundBackend> sound;  // null when headless or when no device opened
  audio_backend::PlayLog log = std::make_shared<audio_backend::PlayRecord>();
  std::shared_ptr<SilentClock> clock;
  bool openPending = false;
  std::vector<std::weak_ptr<LateSlot>> latePlayers;  // made while the open was pending
};

namespace {
std::unique_ptr<AudioDevice>& TheDevice() {
  static std::unique_ptr<AudioDevice> device;
  return device;
}
}  // namespace

// Headless wins over openLater: nothing is opened and nothing is left pending.
AudioDevice::AudioDevice(bool headless, bool openLater) : state_(std::make_unique<State>()) {
  state_->clock = std::make_shared<SilentClock>(headless);
  if (headless) return;
  if (openLater) {
    state_->openPending = true;
  } else {
    OpenSound();
  }
}

void AudioDevice::OpenSound() {
  auto opened = audio_backend::OpenSdlBackend();
  if (opened) {
    state_->sound = std::move(opened).Value();
  } else {
    LogWarning("audio: no sound device (" + opened.Error() + "); the game runs silent");
  }
}

// Defaulted here rather than in the header because destroying the unique_ptr needs the complete
// State.
AudioDevice::~AudioDevice() = default;

void AudioDevice::Init(bool headless, bool openLater) {
  TheDevice().reset();  // the old mixer closes before a new one opens
  TheDevice().reset(new AudioDevice(headless, openLater));
}

void AudioDevice::OpenPendingDevice() {
  if (!TheDevice() || !TheDevice()->state_->openPending) return;
  State& s = *TheDevice()->state_;
  // Cleared before the open, so a failed open is not tried again and players made from now on get
  // no slot.
  s.openPending = false;
  TheDevice()->OpenSound();
  std::vector<std::weak_ptr<LateSlot>> late;
  late.swap(s.latePlayers);
  if (!s.sound) return;
  std::map<std::string, std::shared_ptr<AudioClip>> decoded;  // a clip shared by players, once
  for (const auto& weak : late) {
    const auto slot = weak.lock();
    if (!slot) continue;
    auto& clip = decoded[slot->clip->path];
    if (!clip) {
      auto loaded = s.sound->Load(slot->clip->path);
      if (!loaded) continue;  // read once already: it stays silent rather than warn twice
      clip = *loaded;
      clip->path = slot->clip->path;
    }
    // Read before the silent player is replaced on the next line. Only a loop still playing is
    // started on the new player; a one-shot already under way is not repeated.
    const bool resume = slot->loop && slot->player->IsPlaying();
    slot->player = s.sound->MakePlayer(clip, slot->volume, slot->pitch, slot->loop, s.log);
    if (resume) slot->player->Play();
  }
}

AudioDevice& AudioDevice::Instance() {
  // Without a prior Init, or after Shutdown, callers get a headless device rather than null.
  if (!TheDevice()) TheDevice().reset(new AudioDevice(true, false));
  return *TheDevice();
}

void AudioDevice::Shutdown() {
  TheDevice().reset();
}

std::shared_ptr<AudioClip> AudioDevice::LoadClip(const std::string& path) {
  auto clip = state_->sound ? state_->sound->Load(path) : audio_backend::LoadClipHeader(path);
  if (!clip) {
    LogWarning("audio: cannot load " + path + ": " + clip.Error());
    return nullptr;
  }
  (*clip)->path = path;
  return *clip;
}

std::unique_ptr<AudioPlayer> AudioDevice::CreatePlayer(std::shared_ptr<AudioClip> clip,
                                                       float volume, float pitch, bool loop) {
  if (!clip) return nullptr;
  // A clip read by another device (or only by its header) has nothing this mixer can play.
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (state_->sound && (clip->streamed || !clip->samples.empty()))
    return state_->sound->MakePlayer(std::move(clip), volume, pitch, loop, state_->log);
  // The clip is copied here, not moved, because the slot below still needs it: its path is what
  // the later open loads.
  auto silent = audio_backend::MakeSilentPlayer(clip, loop, state_->log, state_->clock);
  if (!state_->openPending) return silent;
  auto slot =
      std::make_shared<LateSlot>(LateSlot{std::move(silent), std::move(clip), volume, pitch, loop});
  state_->latePlayers.push_back(slot);
  return std::make_unique<LatePlayer>(std::move(slot));
}

std::vector<std::string> AudioDevice::PlayLog() const {
  const auto& names = state_->log->Names();
  return {names.begin(), names.end()};
}

void AudioDevice::ClearPlayLog() {
  state_->log->Clear();
}

bool AudioDevice::IsAudible() const {
  return state_->sound != nullptr;
}

void AudioDevice::Advance(double seconds) {
  state_->clock->Advance(seconds);
}

// Resamples by linear interpolation. 100 frames at 22050 Hz, played at 44100 Hz and pitch 1, give
// a step of 0.5 and 200 output frames; output frame 3 lies at 1.5, half of frame 1 and half of
// frame 2. Pitch 2 doubles the step and halves the length.
std::vector<std::int16_t> ResampleClip(const AudioClip& clip, int rate, int channels, float pitch) {
  std::vector<std::int16_t> out;
  if (clip.channels <= 0 || clip.sampleRate <= 0 || rate <= 0 || channels <= 0) return out;
  const std::size_t inFrames = clip.samples.size() / static_cast<std::size_t>(clip.channels);
  if (inFrames == 0) return out;
  // The lower bound keeps the step above zero for a zero or negative pitch, since the output
  // length is divided by it.
  const double speed = std::max(0.01, static_cast<double>(pitch));
  const double step = clip.sampleRate * speed / rate;  // input frames per output frame
  // Rounding down keeps each read position inside the clip.
  const auto outFrames = static_cast<std::size_t>(std::floor(inFrames / step));

  // Input channel(s) feeding each output channel: same layout 1:1, mono spread, or a mixdown.
  auto frameValue = [&](std::size_t frame, int outChannel) -> double {
    const std::int16_t* f = &clip.samples[frame * clip.channels];
    if (clip.channels == channels) return f[outChannel];
    if (channels == 1) {
      double sum = 0;
      for (int c = 0; c < clip.channels; ++c) sum += f[c];
      // An average, not a sum, so equal channels keep their level.
      return sum / clip.channels;
    }
    return f[outChannel % clip.channels];
  };

  out.resize(outFrames * channels);
  for (std::size_t o = 0; o < outFrames; ++o) {
    const double pos = o * step;
    const auto i = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    // The last frame has no successor and blends with itself: with 100 frames, position 99.5 reads
    // frame 99 twice.
    const std::size_t next = std::min(i + 1, inFrames - 1);
    for (int c = 0; c < channels; ++c) {
      const double v = frameValue(i, c) * (1.0 - frac) + frameValue(next, c) * frac;
      out[o * channels + c] =
          static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
  }
  return out;
}

namespace audio_backend {

SilentClock::SilentClock(bool manual) : manual_(manual) {
  origin_ = manual ? 0 : Now();
}

double SilentClock::Now() const {
  if (manual_) return manualSeconds_;
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count() - origin_;
}

void PlayRecord::Add(const std::string& clipName) {
  // The oldest name makes room for the new one once the log is full.
  if (names_.size() == AudioDevice::kPlayLogKept) names_.pop_front();
  names_.push_back(clipName);
}

// The file name without folders and last extension: "sfx/tap.soft.ogg" gives "tap.soft". A leading
// dot does not count as an extension, so ".ogg" stays whole.
std::string ClipName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot != std::string::npos && dot > 0) file.resize(dot);
  return file;
}

}  // namespace audio_backend
}  // namespace kelvo

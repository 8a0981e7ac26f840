#pragma once
// Audio players: one per sound, each with its clip, volume, pitch and looping flag, on one
// audio device that is either real (SDL2_mixer), silent (no device opened) or headless.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

// Decoded sound data, shared by every player made from it.
struct AudioClip {
  std::string name;  // the file's stem ("tile" for ".../tile.wav"): what the play log shows
  std::string path;  // where it was read from
  int sampleRate = 0;
  int channels = 0;
  double seconds = 0;
  // Interleaved 16-bit samples in the device's rate and channel count. Empty when the
  // device decodes nothing (headless, or no device opened): then only the header was read.
  std::vector<std::int16_t> samples;
  // An Ogg Vorbis file (the music) is never held decoded: its player reads it as it plays.
  // One streamed player sounds at a time; its pitch is always 1.
  bool streamed = false;
};

class AudioPlayer {  // one per sound; owns a mixer channel
 public:
  virtual ~AudioPlayer() = default;
  virtual void Play() = 0;  // from the beginning; restarts if playing
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
};

class AudioDevice {
 public:
  // headless = no device at all. With headless false, a device that fails to open leaves
  // the game silent (logs one warning) and everything still works. A second Init replaces
  // the first device. With openLater the real device opens only at OpenPendingDevice: until
  // then everything is silent, as with no device.
  static void Init(bool headless, bool openLater = false);
  // Opens the device an Init with openLater left closed (nothing otherwise). The players made
  // so far move onto it; a looping one that plays goes on playing, from its start. Finding
  // out that there is no sound card can take a tenth of a second, so a window opens its
  // audio only once its first frame is shown.
  static void OpenPendingDevice();
  // The device of the last Init; a headless one if Init was never called.
  static AudioDevice& Instance();
  // Closes the device. Players that outlive it go quiet and stay safe to use and destroy.
  static void Shutdown();

  std::shared_ptr<AudioClip> LoadClip(const std::string& path);  // null on failure, logs a warning
  // Volume 0..1; pitch is the playback speed factor (1 = as recorded), done by resampling.
  std::unique_ptr<AudioPlayer> CreatePlayer(std::shared_ptr<AudioClip> clip, float volume,
                                            float pitch, bool loop);

  // What was started lately, oldest first, for tests: the clip's file name (stem) of each of
  // the last kPlayLogKept Play() calls. Older plays are forgotten, so a long run keeps no
  // trace of every sound it made.
  static constexpr std::size_t kPlayLogKept = 256;
  std::vector<std::string> PlayLog() const;
  void ClearPlayLog();

  // True when sound reaches a real device.
  bool IsAudible() const;
  // Moves the headless device's clock: a one-shot player stops playing once its clip's
  // length has passed. The silent fallback of a failed device follows the wall clock.
  void Advance(double seconds);

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  struct State;

 private:
  AudioDevice(bool headless, bool openLater);
  void OpenSound();
  std::unique_ptr<State> state_;
};

// The clip's samples converted to `rate` and `channels` and sped up by `pitch` (linear
// interpolation; pitch 2 gives half as many frames an octave higher).
std::vector<std::int16_t> ResampleClip(const AudioClip& clip, int rate, int channels, float pitch);

// How the device reaches its backends; the game uses only what is above.
namespace audio_backend {

// The device's record of recent plays, shared with its players.
class PlayRecord {
 public:
  void Add(const std::string& clipName);
  const std::deque<std::string>& Names() const { return names_; }
  void Clear() { names_.clear(); }

 private:
  std::deque<std::string> names_;
};
using PlayLog = std::shared_ptr<PlayRecord>;

// Time for players that make no sound: manual when headless, the wall clock otherwise.
class SilentClock {
 public:
  explicit SilentClock(bool manual);
  double Now() const;
  void Advance(double seconds) { manualSeconds_ += seconds; }

 private:
  bool manual_;
  double manualSeconds_ = 0;
  double origin_ = 0;
};

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Decodes the file into the device's format, or says why it cannot.
  virtual Result<std::shared_ptr<AudioClip>> Load(const std::string& path) = 0;
  virtual std::unique_ptr<AudioPlayer> MakePlayer(std::shared_ptr<AudioClip> clip, float volume,
                                                  float pitch, bool loop, PlayLog log) = 0;
};

// sdl/sdl_audio.cpp: opens the default output device, or says why none opens.
Result<std::unique_ptr<SoundBackend>> OpenSdlBackend();

// headless/headless_audio.cpp: reads only the header of a WAV or Ogg Vorbis file (format and
// length).
Result<std::shared_ptr<AudioClip>> LoadClipHeader(const std::string& path);
std::unique_ptr<AudioPlayer> MakeSilentPlayer(std::shared_ptr<AudioClip> clip, bool loop,
                                              PlayLog log, std::shared_ptr<SilentClock> clock);

// The stem of a path: "a/b/tile.wav" gives "tile".
std::string ClipName(const std::string& path);

}  // namespace audio_backend
}  // namespace kelvo

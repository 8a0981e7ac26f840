#pragma once
// Audio players: one per sound, each with its clip, volume, pitch and looping flag.
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

struct AudioClip;  // decoded sound data, shared

class AudioPlayer {  // one per sound; owns a mixer channel
 public:
  virtual ~AudioPlayer() = default;
  virtual void Play() = 0;  // from the beginning; restarts if playing
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
};

class AudioDevice {
 public:
  // headless = no device at all. A window device that fails to open leaves the game silent.
  static void Init(bool headless);
  static AudioDevice& Instance();
  static void Shutdown();
  std::shared_ptr<AudioClip> LoadClip(const std::string& path);  // null on failure, logs a warning
  std::unique_ptr<AudioPlayer> CreatePlayer(std::shared_ptr<AudioClip>, float volume, float pitch, bool loop);
  // What was started, in order, for tests: clip file name (stem) per Play().
  const std::vector<std::string>& PlayLog() const;
  void ClearPlayLog();
};

}  // namespace kelvo

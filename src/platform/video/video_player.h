#pragma once
// A clip on a UI canvas: plays, pauses where it stopped, resumes from there, and loops. The
// clip is decoded ahead on a worker (platform/video/clip_stream.h); the renderer draws the
// current frame as a texture, fitted inside the object's rectangle and tinted by its colour.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ui.h"

namespace kelvo {

class ClipStream;
struct VideoFrame;

class VideoPlayer : public Graphic {
 public:
  std::string clip;  // the clip's file (animated WebP)
  bool loop = true;
  // A frame waits for its picture to be decoded, so every run shows the same pixels. Headless
  // the clock runs far ahead of the wall clock, so the headless host turns this on for every
  // player; in the window a frame never waits.
  static inline bool waitByDefault = false;
  bool waitForFrames = waitByDefault;

  VideoPlayer();
  ~VideoPlayer() override;

  void Play();
  void Pause();
  bool isPlaying() const { return playing_; }
  // Seconds into the clip (back to 0 at each loop).
  double time() const;
  // The clip's length in seconds; 0 until it is open.
  double length() const;
  // The frame on screen; null before the first is decoded.
  const VideoFrame* frame() const { return frame_; }
  // Why the clip does not play; empty while it does.
  std::string error() const;
  // Unique among the players of a run (the renderer keeps a texture per player).
  std::uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Open();
  std::unique_ptr<ClipStream> stream_;
  double seconds_ = 0;  // on the stream's running timeline
  bool playing_ = false;
  const VideoFrame* frame_ = nullptr;
  std::uint64_t serial_;
};

}  // namespace kelvo

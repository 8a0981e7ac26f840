#pragma once
// A clip decoded ahead of its playback on a worker thread, into a small ring of frames, so
// the frame loop never waits for a decode: when the worker falls behind, the last frame stays
// up a little longer. Frames carry times on one running timeline, so a looping clip's second
// pass follows its first without a seam.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/video/webp_clip.h"

namespace kelvo {

class ClipStream {
 public:
  static constexpr int kRing = 4;

  // Opens the file on the worker and starts decoding its first frames.
  ClipStream(std::string path, bool loop);
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  // The frame that shows at ms on the timeline, dropping the frames before it; null until the
  // first one is decoded. With wait, blocks (at most a second) until that frame is decoded:
  // for recordings and tests, which need the same pixels every run.
  const VideoFrame* FrameAt(std::int64_t ms, bool wait = false);
  // The clip's length; 0 until it is open.
  int durationMs() const;
  // Empty while all is well; else why the clip stopped (it keeps its last frame).
  std::string error() const;

 private:
  void Work();
  bool NextReady(std::int64_t ms) const;  // under the lock

  const std::string path_;
  const bool loop_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::array<VideoFrame, kRing> ring_;
  int head_ = 0, count_ = 0;  // frames [head_, head_ + count_) are the reader's
  bool stop_ = false, done_ = false;
  int durationMs_ = 0;
  std::string error_;
  std::thread worker_;
};

}  // namespace kelvo

/*
 * Keeps a clock in seconds and asks the clip's stream for the frame at that time on each update.
 * The stream is made once, on enabling or on Play, whichever comes first, and lives until
 * OnDestroy; pausing only stops the clock.
 */
#include "platform/video/video_player.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/video/clip_stream.h"

namespace kelvo {

namespace {
std::atomic<std::uint64_t> nextSerial{1};
}

VideoPlayer::VideoPlayer() : serial_(nextSerial++) {
  raycastTarget = false;
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Open() {
  if (!stream_ && !clip.empty()) stream_ = std::make_unique<ClipStream>(clip, loop);
}

void VideoPlayer::OnEnable() {
  Open();  // the first frames decode while the panel slides in
}

void VideoPlayer::OnDestroy() {
  // The frame lies in the stream's ring, so the pointer is cleared before the ring is freed.
  frame_ = nullptr;
  stream_.reset();
}

void VideoPlayer::Play() {
  Open();
  playing_ = true;
}

void VideoPlayer::Pause() {
  playing_ = false;
}

double VideoPlayer::length() const {
  return stream_ ? stream_->durationMs() / 1000.0 : 0;
}

double VideoPlayer::time() const {
  const double d = length();
  if (d <= 0) return seconds_;
  return loop ? std::fmod(seconds_, d) : std::min(seconds_, d);
}

std::string VideoPlayer::error() const {
  if (clip.empty()) return "no clip";
  return stream_ ? stream_->error() : std::string();
}

void VideoPlayer::Update() {
  if (!stream_) return;
  const int d = stream_->durationMs();
  if (playing_) {
    seconds_ += engine().deltaTime();
    if (!loop && d > 0 && seconds_ * 1000 >= d) {
      seconds_ = d / 1000.0;
      playing_ = false;
    }
  }
  auto ms = static_cast<std::int64_t>(std::floor(seconds_ * 1000));
  // Frames end just before their end time: a 3000 ms clip stops at 3.0 s, and 2999 still falls in
  // its last frame.
  if (!loop && d > 0) ms = std::min<std::int64_t>(ms, d - 1);  // the last frame stays up
  frame_ = stream_->FrameAt(ms, waitForFrames);
}

}  // namespace kelvo

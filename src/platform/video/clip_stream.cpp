/*
 * Decodes a clip on a worker thread and hands its frames to a reader through a four-slot ring. The
 * worker fills the slot behind the published ones, shifts its times by the passes already played
 * and raises the count; the reader moves the head past frames that are over. One mutex guards the
 * indices, flags, length and error, and one condition variable wakes either side.
 */
#include "platform/video/clip_stream.h"

#include <chrono>

namespace kelvo {

ClipStream::ClipStream(std::string path, bool loop)
    : path_(std::move(path)), loop_(loop), worker_([this] { Work(); }) {}

ClipStream::~ClipStream() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void ClipStream::Work() {
  auto opened = WebpClip::Load(path_);
  std::unique_lock lock(mutex_);
  if (!opened) {
    error_ = opened.Error();
    done_ = true;
    wake_.notify_all();
    return;
  }
  std::unique_ptr<WebpClip> clip = std::move(opened).Value();
  durationMs_ = clip->durationMs();
  std::int64_t base = 0;  // where the current pass starts on the timeline
  std::uint64_t sequence = 0;
  while (!stop_) {
    if (count_ == kRing) {
      wake_.wait(lock, [this] { return stop_ || count_ < kRing; });
      continue;
    }
    if (clip->AtEnd()) {
      if (!loop_) break;
      clip->Rewind();
      base += durationMs_;
    }
    // The slot after the reader's frames is the worker's alone until it is published.
    VideoFrame& slot = ring_[(head_ + count_) % kRing];
    // Decoding runs unlocked so the reader can go on taking frames. It may move head_ meanwhile,
    // but count_ falls by as much, so the slot being filled stays the next one to publish.
    lock.unlock();
    Result<void> decoded = clip->Next(slot);
    lock.lock();
    if (!decoded) {
      error_ = decoded.Error();
      break;
    }
    slot.startMs += base;
    slot.endMs += base;
    slot.sequence = ++sequence;
    ++count_;
    wake_.notify_all();
  }
  done_ = true;
  wake_.notify_all();
}

bool ClipStream::NextReady(std::int64_t ms) const {
  // The head is dropped only once its successor has started, so one frame always remains. With
  // starts 0, 40 and 80, a request for 90 drops two and keeps the third.
  return count_ >= 2 && ring_[(head_ + 1) % kRing].startMs <= ms;
}

const VideoFrame* ClipStream::FrameAt(std::int64_t ms, bool wait) {
  std::unique_lock lock(mutex_);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (true) {
    bool dropped = false;
    while (NextReady(ms)) head_ = (head_ + 1) % kRing, --count_, dropped = true;
    if (dropped) wake_.notify_all();
    const bool covered = count_ > 0 && ring_[head_].endMs > ms;
    if (!wait || covered || done_ || stop_) break;
    if (wake_.wait_until(lock, until) == std::cv_status::timeout) break;
  }
  return count_ > 0 ? &ring_[head_] : nullptr;
}

int ClipStream::durationMs() const {
  std::lock_guard lock(mutex_);
  return durationMs_;
}

std::string ClipStream::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

}  // namespace kelvo

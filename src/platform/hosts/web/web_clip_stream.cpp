// The tutorial's clips in the browser, which runs the game on one thread: each frame is decoded
// when it is first due, in the frame that shows it (a small clip's frame costs a few
// milliseconds), instead of ahead on a worker.
#include <map>
#include <memory>

#include "platform/video/clip_stream.h"

namespace kelvo {
namespace {

// The open clip of each stream (the stream's own members are the desktop worker's).
struct Decoder {
  std::unique_ptr<WebpClip> clip;
  std::int64_t base = 0;  // where the current pass starts on the timeline
  std::uint64_t sequence = 0;
};
std::map<const ClipStream*, Decoder>& Decoders() {
  static std::map<const ClipStream*, Decoder> decoders;
  return decoders;
}

}  // namespace

ClipStream::ClipStream(std::string path, bool loop) : path_(std::move(path)), loop_(loop) {
  Decoder& d = Decoders()[this];
  auto opened = WebpClip::Load(path_);
  if (!opened) {
    error_ = opened.Error();
    done_ = true;
    return;
  }
  d.clip = std::move(opened).Value();
  durationMs_ = d.clip->durationMs();
}

ClipStream::~ClipStream() {
  Decoders().erase(this);
}

void ClipStream::Work() {}

bool ClipStream::NextReady(std::int64_t ms) const {
  return count_ >= 2 && ring_[(head_ + 1) % kRing].startMs <= ms;
}

const VideoFrame* ClipStream::FrameAt(std::int64_t ms, bool /*wait*/) {
  Decoder& d = Decoders()[this];
  // Decodes until the frame showing at ms is the newest one held.
  while (!done_ && d.clip && (count_ == 0 || ring_[(head_ + count_ - 1) % kRing].endMs <= ms)) {
    if (count_ == kRing) head_ = (head_ + 1) % kRing, --count_;
    if (d.clip->AtEnd()) {
      if (!loop_) {
        done_ = true;
        break;
      }
      d.clip->Rewind();
      d.base += durationMs_;
    }
    VideoFrame& slot = ring_[(head_ + count_) % kRing];
    Result<void> decoded = d.clip->Next(slot);
    if (!decoded) {
      error_ = decoded.Error();
      done_ = true;
      break;
    }
    slot.startMs += d.base;
    slot.endMs += d.base;
    slot.sequence = ++d.sequence;
    ++count_;
  }
  while (NextReady(ms)) head_ = (head_ + 1) % kRing, --count_;
  return count_ > 0 ? &ring_[head_] : nullptr;
}

int ClipStream::durationMs() const {
  return durationMs_;
}

std::string ClipStream::error() const {
  return error_;
}

}  // namespace kelvo

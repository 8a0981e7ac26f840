// The tutorial's clips in the browser, which runs the game on one thread: each frame is decoded
// when it is first due, in the frame that shows it (a small clip's frame costs a few
// milliseconds), instead of ahead on a worker. The clips are not in the page's data file (each
// theme has its own set and a player sees one): a clip not there yet is fetched from the page's
// folder and opens once it has arrived.
#include <emscripten.h>

#include <filesystem>
#include <map>
#include <memory>

#include "platform/video/clip_stream.h"

namespace kelvo {
namespace {

// The open clip of each stream (the stream's own members are the desktop worker's).
struct Decoder {
  bool waiting = false;  // fetching the file
  std::unique_ptr<WebpClip> clip;
  std::int64_t base = 0;  // where the current pass starts on the timeline
  std::uint64_t sequence = 0;
};
std::map<const ClipStream*, Decoder>& Decoders() {
  static std::map<const ClipStream*, Decoder> decoders;
  return decoders;
}

// clang-format off
// The page names each clip's file (kelvoClips: path under /game/assets -> hashed name). Written
// into the file system when it arrives; a clip the page does not name stays missing.
EM_JS(void, FetchClip, (const char* file), {
  const path = UTF8ToString(file);
  const root = "/game/assets/";
  const key = path.startsWith(root) ? path.substring(root.length) : path;
  const name = (window["kelvoClips"] || {})[key];
  if (!name) return;
  fetch(name).then(function(reply) {
    if (!reply.ok) throw new Error("status " + reply.status);
    return reply.arrayBuffer();
  }).then(function(bytes) {
    FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
    FS.writeFile(path, new Uint8Array(bytes));
  }).catch(function(e) { console.warn("clip " + key + ": " + e); });
});
// clang-format on

}  // namespace

ClipStream::ClipStream(std::string path, bool loop) : path_(std::move(path)), loop_(loop) {
  Decoder& d = Decoders()[this];
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) {
    d.waiting = true;
    FetchClip(path_.c_str());
    return;
  }
  Work();
}

// Opens the clip: the desktop's worker does it on its thread, here it runs once the file is in.
void ClipStream::Work() {
  Decoder& d = Decoders()[this];
  d.waiting = false;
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

bool ClipStream::NextReady(std::int64_t ms) const {
  return count_ >= 2 && ring_[(head_ + 1) % kRing].startMs <= ms;
}

const VideoFrame* ClipStream::FrameAt(std::int64_t ms, bool /*wait*/) {
  Decoder& d = Decoders()[this];
  std::error_code ec;
  if (d.waiting && std::filesystem::exists(path_, ec)) Work();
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

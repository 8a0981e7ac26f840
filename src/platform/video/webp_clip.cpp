/*
 * Wraps libwebp's animation decoder. Load reads a whole file and passes it to Open, which checks
 * it, takes the canvas size and adds up the length; after that Next yields frames in order until
 * AtEnd, and Rewind starts over. The decoder keeps its position between calls, so a clip is
 * decoded strictly forwards.
 */
#include "platform/video/webp_clip.h"

#include <webp/demux.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace kelvo {

// Owns the libwebp handle, so a return on any failure path in Open frees it with the clip.
struct WebpClip::Decoder {
  WebPAnimDecoder* dec = nullptr;
  ~Decoder() { WebPAnimDecoderDelete(dec); }
};

// Defined here because destroying decoder_ needs the complete Decoder type.
WebpClip::~WebpClip() = default;

Result<std::unique_ptr<WebpClip>> WebpClip::Open(std::vector<std::uint8_t> bytes,
                                                 std::string name) {
  std::unique_ptr<WebpClip> clip(new WebpClip());
  clip->bytes_ = std::move(bytes);
  clip->name_ = std::move(name);
  if (clip->bytes_.empty()) return Failure{clip->name_ + ": the file is empty"};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return Failure{clip->name_ + ": libwebp too old"};
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  // Points into bytes_, not at a copy, so the bytes must already be in the clip and must stay
  // unchanged while the decoder lives.
  const WebPData data{clip->bytes_.data(), clip->bytes_.size()};
  clip->decoder_ = std::make_unique<Decoder>();
  clip->decoder_->dec = WebPAnimDecoderNew(&data, &options);
  if (!clip->decoder_->dec) return Failure{clip->name_ + ": not a readable animated WebP file"};
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(clip->decoder_->dec, &info) || info.frame_count == 0)
    return Failure{clip->name_ + ": the file holds no frames"};
  clip->width_ = static_cast<int>(info.canvas_width);
  clip->height_ = static_cast<int>(info.canvas_height);
  clip->frameCount_ = static_cast<int>(info.frame_count);
  // The length from the frames' durations, without decoding them.
  const WebPDemuxer* demux = WebPAnimDecoderGetDemuxer(clip->decoder_->dec);
  WebPIterator it;
  if (WebPDemuxGetFrame(demux, 1, &it)) {
    do clip->durationMs_ += it.duration;
    while (WebPDemuxNextFrame(&it));
    WebPDemuxReleaseIterator(&it);
  }
  if (clip->durationMs_ <= 0) return Failure{clip->name_ + ": the frames have no duration"};
  return clip;
}

Result<std::unique_ptr<WebpClip>> WebpClip::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{path + ": cannot be read"};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  return Open(std::move(bytes), path);
}

bool WebpClip::AtEnd() const {
  return !WebPAnimDecoderHasMoreFrames(decoder_->dec);
}

Result<void> WebpClip::Next(VideoFrame& out) {
  if (AtEnd()) return Failure{name_ + ": past the last frame"};
  std::uint8_t* pixels = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder_->dec, &pixels, &timestamp) || !pixels)
    return Failure{name_ + ": a frame does not decode (the file is damaged)"};
  out.width = width_;
  out.height = height_;
  out.startMs = lastEndMs_;
  // libwebp reports the time at which a frame ends, so its start is the previous end. Durations of
  // 100 and 50 give 0 to 100, then 100 to 150.
  out.endMs = timestamp;
  lastEndMs_ = timestamp;
  const std::size_t size = static_cast<std::size_t>(width_) * height_ * 4;
  out.rgba.resize(size);
  // The pixels belong to the decoder, which reuses its canvas for the next frame, so they are
  // copied out.
  std::memcpy(out.rgba.data(), pixels, size);
  return {};
}

void WebpClip::Rewind() {
  WebPAnimDecoderReset(decoder_->dec);
  lastEndMs_ = 0;
}

}  // namespace kelvo

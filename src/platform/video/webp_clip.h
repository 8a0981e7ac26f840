#pragma once
// Animated WebP clips (libwebp's WebPAnimDecoder): opened from the file's bytes, decoded one
// frame after another into RGBA. A damaged file fails to open or fails at the frame that is
// broken, with a sentence saying so; it never crashes the reader.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

struct VideoFrame {
  int width = 0, height = 0;
  std::int64_t startMs = 0, endMs = 0;  // when the frame shows, from the clip's start
  std::uint64_t sequence = 0;           // counts the frames a stream has decoded
  std::vector<std::uint8_t> rgba;       // width * height * 4 bytes, rows top first
};

class WebpClip {
 public:
  static Result<std::unique_ptr<WebpClip>> Open(std::vector<std::uint8_t> bytes,
                                                std::string name = "clip");
  static Result<std::unique_ptr<WebpClip>> Load(const std::string& path);
  ~WebpClip();
  WebpClip(const WebpClip&) = delete;
  WebpClip& operator=(const WebpClip&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int frameCount() const { return frameCount_; }
  int durationMs() const { return durationMs_; }

  bool AtEnd() const;
  // Decodes the next frame into out (its buffer is reused). Fails at the end or on a frame
  // that does not decode.
  Result<void> Next(VideoFrame& out);
  // Back to the first frame.
  void Rewind();

 private:
  struct Decoder;
  WebpClip() = default;
  std::vector<std::uint8_t> bytes_;  // the decoder reads them in place
  std::unique_ptr<Decoder> decoder_;
  std::string name_;
  int width_ = 0, height_ = 0, frameCount_ = 0, durationMs_ = 0;
  std::int64_t lastEndMs_ = 0;
};

}  // namespace kelvo

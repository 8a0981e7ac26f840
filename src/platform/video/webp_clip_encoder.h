#pragma once
// Frames in, an animated WebP file out (libwebp's WebPAnimEncoder), lossy, looping forever.
// The same frames always give the same bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

class ClipEncoder {
 public:
  ClipEncoder(int width, int height, float quality);
  ~ClipEncoder();
  ClipEncoder(const ClipEncoder&) = delete;
  ClipEncoder& operator=(const ClipEncoder&) = delete;

  // One frame of width * height RGBA pixels, shown from timestampMs on.
  Result<void> Add(const std::vector<std::uint8_t>& rgba, int timestampMs);
  // Ends the clip at endMs and returns the file's bytes.
  Result<std::vector<std::uint8_t>> Finish(int endMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelvo

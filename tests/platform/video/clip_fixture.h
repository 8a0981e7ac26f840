#pragma once
// Small clips for tests: 8x8 frames of one plain colour each, 100 ms apiece.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/files.h"
#include "platform/video/webp_clip.h"
#include "platform/video/webp_clip_encoder.h"

namespace kelvo::testing {

inline constexpr int kClipSide = 8;
inline constexpr int kFrameMs = 100;
inline const std::uint8_t kFrameColours[][3] = {
    {230, 30, 30}, {30, 200, 30}, {30, 30, 230}, {230, 230, 30}};

inline std::vector<std::uint8_t> PlainClip(int frames) {
  ClipEncoder encoder(kClipSide, kClipSide, 90);
  for (int k = 0; k < frames; ++k) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < kClipSide * kClipSide; ++i)
      rgba.insert(rgba.end(), {kFrameColours[k][0], kFrameColours[k][1], kFrameColours[k][2], 255});
    EXPECT_TRUE(encoder.Add(rgba, k * kFrameMs));
  }
  auto bytes = encoder.Finish(frames * kFrameMs);
  EXPECT_TRUE(bytes) << bytes.Error();
  return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// Three frames whose second one's picture data, past the picture's own header, is overwritten.
inline std::vector<std::uint8_t> BrokenAtSecondFrame() {
  std::vector<std::uint8_t> bytes = PlainClip(3);
  std::size_t anmf = 0;
  for (int seen = 0; anmf + 4 <= bytes.size(); ++anmf)
    if (std::equal(bytes.begin() + anmf, bytes.begin() + anmf + 4, "ANMF") && ++seen == 2) break;
  const std::size_t picture = anmf + 8 + 16;  // the ANMF header and the frame's fields
  EXPECT_LT(picture + 8, bytes.size());
  if (picture + 8 >= bytes.size()) return bytes;
  EXPECT_TRUE(std::equal(bytes.begin() + picture, bytes.begin() + picture + 4, "VP8 "));
  const std::size_t size = bytes[picture + 4] | bytes[picture + 5] << 8 | bytes[picture + 6] << 16;
  for (std::size_t i = picture + 8 + 10; i < picture + 8 + size && i < bytes.size(); ++i)
    bytes[i] = 0xFF;
  return bytes;
}

// Which of the colours a frame shows (-1: none of them).
inline int ColourOf(const VideoFrame& f) {
  const std::uint8_t* p =
      &f.rgba[(static_cast<std::size_t>(f.height / 2) * f.width + f.width / 2) * 4];
  for (int k = 0; k < 4; ++k) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(int(p[c]) - kFrameColours[k][c]);
    if (d < 60) return k;
  }
  return -1;
}

// The clip as a file in the test's data folder.
inline std::string ClipFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = DataFolderPath() + "/" + name;
  EXPECT_TRUE(WriteFileAtomic(path, bytes));
  return path;
}

}  // namespace kelvo::testing

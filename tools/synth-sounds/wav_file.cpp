/*
 * Builds a whole WAV file in memory, a 44-byte header followed by the samples, then hands it to
 * WriteFileAtomic in one piece and returns that call's result.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/services/files.h"

namespace kelvo::synth {
namespace {

// Emits the lowest byte first, as RIFF requires, whatever the host's byte order.
void PutU32(std::vector<char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::vector<char>& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void PutTag(std::vector<char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

Result<void> WriteWav(const Buffer& buffer, const std::string& path) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.samples.size() * 2);
  std::vector<char> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, kSampleRate);
  // Bytes per second, then bytes per frame: one channel of two bytes.
  PutU32(out, kSampleRate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (float s : buffer.samples) {
    // Clamping before scaling keeps the result within -32767 to 32767, so the narrowing to 16 bits
    // cannot wrap a loud peak to the opposite sign.
    const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
    PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }

  return WriteFileAtomic(path, std::string_view(out.data(), out.size()));
}

}  // namespace kelvo::synth

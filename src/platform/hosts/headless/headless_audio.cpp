// Audio with no device: clips are checked by their WAV header only and players keep time
// without making a sound, so tests and bots run the game's sound logic at no cost.
#include <algorithm>
#include <cstdint>
#include <fstream>

#include "platform/services/audio.h"

namespace kelvo::audio_backend {
namespace {

// Little-endian: bytes 44 AC 00 00 (hex) give 44100. The top byte is widened to unsigned first,
// since shifting it as an int could reach the sign bit.
std::uint32_t U32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xfffe;

// Needs a clip, a log and a clock that are not null, as they are used unchecked. Nothing runs in
// the background: whether it is playing is worked out from the clock when asked.
class SilentPlayer : public AudioPlayer {
 public:
  SilentPlayer(std::shared_ptr<AudioClip> clip, bool loop, PlayLog log,
               std::shared_ptr<SilentClock> clock)
      : clip_(std::move(clip)), loop_(loop), log_(std::move(log)), clock_(std::move(clock)) {}

  void Play() override {
    playing_ = true;
    // Playing again restarts the time and adds another log entry; the rounds of a loop add none.
    startedAt_ = clock_->Now();
    log_->Add(clip_->name);
  }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override {
    // A clip that does not loop ends by itself once its length has passed on the clock; a looping
    // one plays until Stop.
    return playing_ && (loop_ || clock_->Now() - startedAt_ < clip_->seconds);
  }

 private:
  std::shared_ptr<AudioClip> clip_;
  bool loop_;
  PlayLog log_;
  std::shared_ptr<SilentClock> clock_;
  bool playing_ = false;
  double startedAt_ = 0;
};

// An Ogg Vorbis file: the rate and channels from its first page, the length from the granule
// position (samples so far) of its last page.
Result<std::shared_ptr<AudioClip>> ReadOggHeader(std::ifstream& in, const std::string& path) {
  // Room for the fixed page header, the longest segment table (its length is one byte, so 255 at
  // most) and the first 16 bytes of the packet, which reach just past the sample rate.
  unsigned char page[27 + 255 + 16];
  if (!in.read(reinterpret_cast<char*>(page), 27)) return Failure{"not an Ogg file"};
  const int segments = page[26];
  if (!in.read(reinterpret_cast<char*>(page + 27), segments + 16))
    return Failure{"Ogg file without a first packet"};
  // The packet starts right after the segment table, whose length varies.
  const unsigned char* packet = page + 27 + segments;
  if (packet[0] != 1 || std::string(packet + 1, packet + 7) != "vorbis")
    return Failure{"an Ogg file that is not Vorbis"};
  auto clip = std::make_shared<AudioClip>();
  clip->name = ClipName(path);
  clip->channels = packet[11];
  clip->sampleRate = static_cast<int>(U32(packet + 12));
  clip->streamed = true;
  if (clip->channels == 0 || clip->sampleRate == 0) return Failure{"unsupported Vorbis format"};
  // A page is at most 65,307 bytes long, so the last one starts within that of the end.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // A file shorter than one full page is read from its beginning.
  const std::streamoff from = std::max<std::streamoff>(0, size - 65307);
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  in.seekg(from);
  if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size())))
    return Failure{"cannot read the end of the Ogg file"};
  const std::size_t last = tail.rfind("OggS");
  // The granule position takes 8 bytes from offset 6 of the page, so 14 bytes must be present.
  if (last == std::string::npos || last + 14 > tail.size()) return Failure{"Ogg file cut short"};
  const auto* granule = reinterpret_cast<const unsigned char*>(tail.data() + last + 6);
  const std::uint64_t samples = U32(granule) | (static_cast<std::uint64_t>(U32(granule + 4)) << 32);
  // 88,200 samples at 44,100 Hz give 2 seconds.
  clip->seconds = static_cast<double>(samples) / clip->sampleRate;
  return clip;
}

}  // namespace

// Chooses the format by the first four bytes, not by the file name. A file too short to hold them
// ends up as "not a WAV file".
Result<std::shared_ptr<AudioClip>> LoadClipHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{"file not found"};
  char magic[4] = {};
  in.read(magic, 4);
  in.seekg(0);
  if (std::string(magic, 4) == "OggS") return ReadOggHeader(in, path);
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::string(riff, riff + 4) != "RIFF" ||
      std::string(riff + 8, riff + 12) != "WAVE")
    return Failure{"not a WAV file"};
  auto clip = std::make_shared<AudioClip>();
  clip->name = ClipName(path);
  int bytesPerFrame = 0;
  // Walk the chunks up to "data"; the samples themselves are never read.
  unsigned char head[8];
  while (in.read(reinterpret_cast<char*>(head), 8)) {
    const std::string id(head, head + 4);
    const std::uint32_t size = U32(head + 4);
    if (id == "fmt ") {
      unsigned char fmt[16];
      // Leaving the loop here leads to the failure at the end of the function.
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
      const std::uint16_t tag = U16(fmt);
      clip->channels = U16(fmt + 2);
      clip->sampleRate = static_cast<int>(U32(fmt + 4));
      const int bits = U16(fmt + 14);
      if ((tag != kPcm && tag != kFloat && tag != kExtensible) || clip->channels == 0 ||
          clip->sampleRate == 0 || bits == 0)
        return Failure{"unsupported WAV format"};
      // Sample sizes round up to whole bytes: 24-bit stereo takes 2 * 3 = 6 bytes per frame, and
      // 12-bit samples take 2 bytes each.
      bytesPerFrame = clip->channels * ((bits + 7) / 8);
      // Skips what is left of the chunk plus the pad byte that follows an odd size; a chunk of 18
      // bytes leaves 2. Without this the next header would be read from the wrong place.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (id == "data") {
      // The format must come before the data, or the length cannot be worked out.
      if (bytesPerFrame == 0) break;
      // The length comes from the chunk's stated size: 176,400 bytes at 4 per frame are 44,100
      // frames, 1 second at 44,100 Hz.
      clip->seconds = static_cast<double>(size / bytesPerFrame) / clip->sampleRate;
      return clip;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return Failure{"WAV file without format or data"};
}

std::unique_ptr<AudioPlayer> MakeSilentPlayer(std::shared_ptr<AudioClip> clip, bool loop,
                                              PlayLog log, std::shared_ptr<SilentClock> clock) {
  return std::make_unique<SilentPlayer>(std::move(clip), loop, std::move(log), std::move(clock));
}

}  // namespace kelvo::audio_backend

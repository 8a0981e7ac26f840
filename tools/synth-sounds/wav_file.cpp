/*
 * Encodes a mono sample buffer into a complete file image in memory, then hands it to
 * WriteFileAtomic in one call, whose result becomes the caller's. The WAV path appends a fixed
 * header and the samples through the little-endian Put helpers. The Vorbis path passes samples
 * through the encoder to packets, packets to Ogg pages, and pages to the output string.
 */
#include "wav_file.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/services/files.h"

namespace kelvo::synth {
namespace {

// Low byte first, as RIFF requires on any host: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::vector<char>& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
// Copies exactly four characters and no terminator, hence the trailing space in "fmt ".
void PutTag(std::vector<char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

Result<void> WriteWav(const Buffer& buffer, const std::string& path) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.samples.size() * 2);
  std::vector<char> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, kSampleRate);
  // Bytes per second, then bytes per frame and bits per sample; all three must agree with the mono
  // 16-bit layout.
  PutU32(out, kSampleRate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (float s : buffer.samples) {
    // Scaling by 32767 keeps both ends symmetric: 1.0 gives 32767 and -1.0 gives -32767, so -32768
    // is not produced.
    const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
    PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }

  return WriteFileAtomic(path, std::string_view(out.data(), out.size()));
}

Result<void> WriteOggVorbis(const Buffer& buffer, const std::string& path, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, kSampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    return Failure{"the Vorbis encoder refused its settings"};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);  // a fixed serial number keeps the output reproducible

  std::string out;
  // Copies the page at once, since its pointers refer to memory the stream reuses.
  auto put = [&out](const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header),
               static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
  };
  ogg_packet header, commentHeader, codeHeader;
  // A decoder needs these three packets, in this order, before any audio.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) put(page);  // the audio starts on a page of its own

  constexpr long kChunk = 4096;
  const long total = static_cast<long>(buffer.samples.size());
  // The loop runs once more after the last sample to signal the end: 5000 samples give n = 4096,
  // 904, then -3192, which is submitted as 0. An empty buffer signals the end on its first pass.
  for (long at = 0;; at += kChunk) {
    const long n = std::min(kChunk, total - at);
    if (n > 0) {
      float** in = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        in[0][i] = std::clamp(buffer.samples[static_cast<std::size_t>(at + i)], -1.0f, 1.0f);
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(std::max(n, 0L)));  // 0: the end
    // Drain every ready block before submitting more; one chunk may yield none or several.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      // Packets come from the bitrate manager, which is why vorbis_analysis gets no packet of its
      // own.
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) put(page);
      }
    }
    if (n <= 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) put(page);

  // Torn down in reverse order of setup, as the block refers to dsp and dsp to info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return WriteFileAtomic(path, out);
}

}  // namespace kelvo::synth

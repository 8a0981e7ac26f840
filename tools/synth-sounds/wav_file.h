#pragma once
// Writes a mono buffer as a 16-bit PCM WAV file, or as Ogg Vorbis (the music, which the game
// streams from its file instead of holding it decoded).
#include <string>

#include "platform/core/result.h"
#include "synth.h"

namespace kelvo::synth {

// Samples are clamped to [-1, 1]. Written atomically; a failure says why.
Result<void> WriteWav(const Buffer& buffer, const std::string& path);
// `quality` is Vorbis's own scale, -0.1 (smallest) to 1. The same buffer gives the same bytes.
Result<void> WriteOggVorbis(const Buffer& buffer, const std::string& path, float quality);

}  // namespace kelvo::synth

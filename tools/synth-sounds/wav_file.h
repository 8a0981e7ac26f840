#pragma once
// Writes a mono buffer as a 16-bit PCM WAV file.
#include <string>

#include "platform/core/result.h"
#include "synth.h"

namespace kelvo::synth {

// Samples are clamped to [-1, 1]. Written atomically; a failure says why.
Result<void> WriteWav(const Buffer& buffer, const std::string& path);

}  // namespace kelvo::synth

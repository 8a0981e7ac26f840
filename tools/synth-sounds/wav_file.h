#pragma once
// Writes a mono buffer as a 16-bit PCM WAV file.
#include <string>

#include "synth.h"

namespace kelvo::synth {

// Samples are clamped to [-1, 1]. Written to a temporary file and renamed into place.
bool WriteWav(const Buffer& buffer, const std::string& path);

}  // namespace kelvo::synth

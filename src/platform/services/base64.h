#pragma once
// Base64 with the standard alphabet, "=" padding and no line breaks. Decoding is strict: any
// other character, missing padding or trailing bytes make it fail.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view text);
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace kelvo

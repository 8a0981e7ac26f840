#pragma once
// The cryptographically secure source for secrets (never the game's shared generator).
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

// Uniform in [0, upper).
std::uint32_t SecureRandomBelow(std::uint32_t upper);
// `length` characters drawn independently and uniformly from `alphabet`.
std::string SecureRandomString(int length, std::string_view alphabet);

}  // namespace kelvo

#include "platform/services/secure_random.h"

#include <sodium.h>

#include <cstdlib>

namespace kelvo {

std::uint32_t SecureRandomBelow(std::uint32_t upper) {
  if (sodium_init() < 0) std::abort();  // no secure source: never fall back to a weak one
  return randombytes_uniform(upper);
}

std::string SecureRandomString(int length, std::string_view alphabet) {
  std::string out;
  for (int i = 0; i < length; ++i)
    out += alphabet[SecureRandomBelow(static_cast<std::uint32_t>(alphabet.size()))];
  return out;
}

}  // namespace kelvo

// libFuzzer target for the server's strict Base64 (backups and the Basic credential): whatever
// it accepts must be the one canonical encoding of what it decoded, within the size limit.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = sodium_init() >= 0;
  if (!ready) std::abort();
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t limit = size ? data[0] % 64 : 0;
  auto bytes = kelvo::server::DecodeBase64(text, limit);
  if (!bytes) return 0;
  if (bytes->size() > limit) std::abort();
  std::string again(sodium_base64_encoded_len(bytes->size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(again.data(), again.size(),
                    reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(),
                    sodium_base64_VARIANT_ORIGINAL);
  again.pop_back();
  if (again != text) std::abort();
  return 0;
}

// libFuzzer target: any bytes as a link that opened the game. The reader must never crash, and
// a referrer it returns is always a real account number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/referral_link.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    kelvo::SetLogSink([](kelvo::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const auto ref = kelvo::ReferrerFromLink({reinterpret_cast<const char*>(data), size});
  if (ref && *ref <= 0) std::abort();
  return 0;
}

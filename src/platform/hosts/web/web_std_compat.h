#pragma once
// The browser toolchain's C++ library (Emscripten 3.1.6's libc++) lacks std::bit_cast and the
// floating-point std::to_chars, which the game's shared sources use. The browser build forces
// this header into every compile; the desktop never sees it.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

namespace kelvo_compat {
// The shortest %g text that reads back as the same value: what to_chars without a format gives.
template <class T>
to_chars_result Shortest(char* first, char* last, T value, int maxDigits) {
  char text[64];
  int n = 0;
  for (int digits = 1; digits <= maxDigits; ++digits) {
    n = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (static_cast<T>(std::strtod(text, nullptr)) == value || value != value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, errc()};
}
}  // namespace kelvo_compat

inline to_chars_result to_chars(char* first, char* last, double value) {
  return kelvo_compat::Shortest(first, last, value, 17);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return kelvo_compat::Shortest(first, last, value, 9);
}

}  // namespace std

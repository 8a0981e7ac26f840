/*
 * Checks the whole text against a strict decimal grammar, then has the C library convert it under
 * a fixed "C" locale. The check must come first, because the library calls alone would accept
 * leading spaces, '+', hex and "inf".
 */
#include "platform/core/number_text.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <string>

namespace kelvo {
namespace {

// Digits may sit on either side of the point: "5." and ".5" pass, "." and "1e" fail.
bool IsDecimal(std::string_view t) {
  std::size_t i = 0, digits = 0;
  auto run = [&] {
    std::size_t n = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++n;
    return n;
  };
  if (i < t.size() && t[i] == '-') ++i;
  digits += run();
  if (i < t.size() && t[i] == '.') ++i, digits += run();
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    if (run() == 0) return false;
  }
  return i == t.size();
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

// Rounded once, by the C library under the "C" locale; a number too large for T is none.
template <typename T>
std::optional<T> ReadDecimal(std::string_view text, T (*read)(const char*, char**, locale_t)) {
  if (!IsDecimal(text)) return std::nullopt;
  const std::string copy(text);
  // Success leaves errno untouched, so an older ERANGE must be cleared first.
  errno = 0;
  const T parsed = read(copy.c_str(), nullptr, CLocale());
  // ERANGE can also report underflow, so the infinity test rejects "1e400" but keeps the tiny
  // result of "1e-400".
  if (errno == ERANGE && std::isinf(parsed)) return std::nullopt;
  return parsed;
}

}  // namespace

std::optional<float> ParseDecimalFloat(std::string_view text) {
  return ReadDecimal<float>(text, strtof_l);
}

std::optional<double> ParseDecimal(std::string_view text) {
  return ReadDecimal<double>(text, strtod_l);
}

}  // namespace kelvo

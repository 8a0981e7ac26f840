#include "platform/core/number_text.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <string>

namespace kelvo {
namespace {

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

}  // namespace

std::optional<float> ParseDecimalFloat(std::string_view text) {
  if (!IsDecimal(text)) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  const float parsed = strtof_l(copy.c_str(), nullptr, CLocale());
  if (errno == ERANGE && std::isinf(parsed)) return std::nullopt;
  return parsed;
}

std::optional<double> ParseDecimal(std::string_view text) {
  if (!IsDecimal(text)) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  const double parsed = strtod_l(copy.c_str(), nullptr, CLocale());
  if (errno == ERANGE && std::isinf(parsed)) return std::nullopt;
  return parsed;
}

}  // namespace kelvo

#pragma once
// Numbers as people and our files write them: plain digits, no spaces, no '+', no hex, read the
// same whatever the user's locale. Nothing when the whole text is not such a number or does not
// fit the type.
#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace kelvo {

template <std::integral T>
std::optional<T> ParseInteger(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "-0.35", "1e-45", ".5". Rounded once from the text, so a saved float reads back bit for bit
// (std::from_chars for floats is missing from some standard libraries).
std::optional<float> ParseDecimalFloat(std::string_view text);
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace kelvo

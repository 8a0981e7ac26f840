#pragma once
// Reading JSON that comes from outside the program (files, replies, the secret store) by type.
// nlohmann's own accessors throw when a value holds another type than asked for; these never
// do, so a damaged file costs the datum it damaged and never the run.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/result.h"

namespace kelvo {

// The value as a T when it holds one: a text for std::string, true or false for bool, a finite
// number T can hold for a floating T, and for an integral T a whole number T can hold (no
// fraction, no wrap-around: 2^40 is no int).
template <class T>
std::optional<T> JsonAs(const nlohmann::json& value) {
  if constexpr (std::same_as<T, std::string>) {
    if (value.is_string()) return value.get<std::string>();
  } else if constexpr (std::same_as<T, bool>) {
    if (value.is_boolean()) return value.get<bool>();
  } else if constexpr (std::integral<T>) {
    if (value.is_number_unsigned()) {
      const auto n = value.get<std::uint64_t>();
      if (std::in_range<T>(n)) return static_cast<T>(n);
    } else if (value.is_number_integer()) {
      const auto n = value.get<std::int64_t>();
      if (std::in_range<T>(n)) return static_cast<T>(n);
    }
  } else if constexpr (std::floating_point<T>) {
    if (value.is_number()) {
      const double n = value.get<double>();
      if (n >= -std::numeric_limits<T>::max() && n <= std::numeric_limits<T>::max())
        return static_cast<T>(n);
    }
  } else {
    static_assert(sizeof(T) == 0, "no JSON reading for this type");
  }
  return std::nullopt;
}

// What JsonAs<T> takes, for messages: "a text", "a whole number from 0 to 255", ...
template <class T>
std::string JsonKind() {
  if constexpr (std::same_as<T, std::string>) {
    return "a text";
  } else if constexpr (std::same_as<T, bool>) {
    return "true or false";
  } else if constexpr (std::integral<T>) {
    return "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
  } else {
    return "a number";
  }
}

// The members of one object of a file or reply. A member that is absent reads as the caller's
// default; one that holds another type (null included) is a fault of the source: a warning names
// the source, the member and what it should hold, and the default stands.
class JsonFields {
 public:
  // `source` names the file or reply in the warnings; an `object` that is no object reads as
  // one without members (and is reported once).
  JsonFields(const nlohmann::json& object, std::string source);
  JsonFields(const nlohmann::json&& object, std::string source) = delete;  // it keeps a reference

  template <class T>
  T Get(std::string_view key, T fallback) {
    auto read = Optional<T>(key);
    return read ? std::move(*read) : std::move(fallback);
  }
  // The member, or nothing when it is absent or of the wrong type (reported).
  template <class T>
  std::optional<T> Optional(std::string_view key) {
    const nlohmann::json* value = Find(key);
    if (!value) return std::nullopt;
    auto read = JsonAs<T>(*value);
    if (!read) Wrong(key, *value, JsonKind<T>());
    return read;
  }
  std::string String(std::string_view key, std::string fallback = {}) {
    return Get<std::string>(key, std::move(fallback));
  }
  // The member when it is a list; null (and a warning when it holds something else) otherwise.
  const nlohmann::json* Array(std::string_view key);

  // Whether any member read so far held the wrong type.
  bool damaged() const { return damaged_; }

 private:
  const nlohmann::json* Find(std::string_view key) const;
  void Wrong(std::string_view key, const nlohmann::json& value, const std::string& kind);

  const nlohmann::json& object_;
  std::string source_;
  bool damaged_ = false;
};

// A JSON file read through ReadRegularFile (no larger than `maxBytes`) and parsed; a failure
// names the file and says why.
Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace kelvo

#pragma once
// How parsers, loaders and writers report: a value, or the reason there is none. Nothing is
// thrown across this boundary; the reason is a whole sentence a caller can log or show as is.
#include <optional>
#include <string>
#include <utility>

namespace kelvo {

// The reason, as the failing side words it ("levels/level_03.json: layer 2: ...").
struct Failure {
  std::string message;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(std::move(failure.message)) {}

  bool IsOk() const { return value_.has_value(); }
  explicit operator bool() const { return IsOk(); }
  T& Value() & { return *value_; }
  const T& Value() const& { return *value_; }
  T&& Value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  // Empty when it worked.
  const std::string& Error() const { return error_; }
  std::optional<T> ToOptional() && { return std::move(value_); }
  T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
  // A failure equals no value.
  friend bool operator==(const Result& r, const T& v) { return r.IsOk() && *r.value_ == v; }
  // Two failures are equal whatever they say.
  friend bool operator==(const Result& a, const Result& b) { return a.value_ == b.value_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

// Done, or the reason it was not.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), error_(std::move(failure.message)) {}

  bool IsOk() const { return !failed_; }
  explicit operator bool() const { return IsOk(); }
  const std::string& Error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

}  // namespace kelvo

#pragma once
// Maps the members of a decoded record object onto a C++ record by name. A member that is
// missing keeps the record's default, as .NET leaves a field it does not find in the stream;
// a member of another type is a failure that names the record and the member. Null strings and
// lists read as empty, as the game treats them.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/nrbf.h"

namespace kelvo {

class NrbfFields {
 public:
  // Fails at once unless the object is of class `className`.
  NrbfFields(const NrbfObject& object, std::string_view className);

  void Int32(std::string_view name, std::int32_t& out);
  void Boolean(std::string_view name, bool& out);
  void String(std::string_view name, std::string& out);
  void IntList(std::string_view name, std::vector<std::int32_t>& out);
  void BoolList(std::string_view name, std::vector<bool>& out);
  void StringList(std::string_view name, std::vector<std::string>& out);

  // Fails unless every one of these members is in the stream (for records that must be whole).
  void Require(std::initializer_list<std::string_view> names);

  bool IsOk() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  template <typename T>
  Result<T> Finish(T record) const {
    if (!IsOk()) return Failure{error_};
    return record;
  }

 private:
  template <typename T>
  const T* Get(std::string_view name, const char* expected);

  const NrbfObject& object_;
  std::string className_;
  std::string error_;
};

// Decodes a stream into a record type that has `static Result<T> FromNrbf(const NrbfObject&)`.
template <typename T>
Result<T> NrbfDecode(std::span<const std::uint8_t> bytes) {
  auto graph = NrbfRead(bytes);
  if (!graph) return Failure{graph.Error()};
  return T::FromNrbf(graph.Value());
}

}  // namespace kelvo

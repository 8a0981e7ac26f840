#pragma once
// MS-NRBF, the stream format of .NET's BinaryFormatter, as a small object graph: classes whose
// members are primitives, strings, nested objects and List<Int32>, List<Boolean>, List<String>.
// The reader takes any stream .NET writes for such classes; the writer emits what .NET emits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

// The library the game's records name. Readers accept any library name.
inline constexpr std::string_view kNrbfGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Failures say where and what ("offset 0x1b5: ...", "ScoresData.data: ..."); nothing is thrown.

enum class NrbfPrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// A primitive of a type the records do not use (Int64, Double, ...), kept as its stream bytes so
// that it writes back unchanged.
struct NrbfPrimitive {
  NrbfPrimitiveType type = NrbfPrimitiveType::Byte;
  std::string bytes;
  // Decimal text of numbers, UTF-8 of a Char, the text of a Decimal.
  std::string ToText() const;
  bool operator==(const NrbfPrimitive&) const = default;
};

// System.Collections.Generic.List<T>. The stream keeps the list's whole backing array, whose
// length (the capacity) may exceed the number of elements.
template <typename T>
struct NrbfList {
  NrbfList() = default;
  explicit NrbfList(std::vector<T> elements, std::optional<std::int32_t> length = {},
                    std::optional<std::int32_t> changes = {})
      : items(std::move(elements)), capacity(length), version(changes) {}

  std::vector<T> items;
  // Unset: as a list filled by Add has it (0, then 4, doubling until the elements fit).
  std::optional<std::int32_t> capacity;
  // .NET's change counter; unset: the element count, as after one Add per element.
  std::optional<std::int32_t> version;
  bool operator==(const NrbfList&) const = default;
};
using NrbfIntList = NrbfList<std::int32_t>;
using NrbfBoolList = NrbfList<bool>;
using NrbfStringList = NrbfList<std::optional<std::string>>;
// For writing only: a List<String> of strings the caller keeps, written as an NrbfStringList of
// them is, without copying them (a record's long lists, saved often). The strings must live
// until the write returns; the reader never makes one.
using NrbfStringRefList = NrbfList<const std::string*>;

// A null member. It keeps what the member is declared as, so that a writer declares it the same.
struct NrbfNull {
  enum class Of : std::uint8_t {
    Object,
    String,
    IntList,
    BoolList,
    StringList,
    Class,
    SystemClass
  };
  NrbfNull() = default;
  explicit NrbfNull(Of declared, std::string declaredClass = {}, std::string declaredLibrary = {})
      : of(declared),
        className(std::move(declaredClass)),
        libraryName(std::move(declaredLibrary)) {}

  Of of = Of::Object;
  std::string className;    // Class and SystemClass
  std::string libraryName;  // Class
  bool operator==(const NrbfNull&) const = default;
};

// Something well formed that this model does not hold (a bare array, a List<Double>, ...).
// Members the record code does not use may be of this kind; it writes back as null.
struct NrbfUnsupported {
  std::string what;
  bool operator==(const NrbfUnsupported&) const = default;
};

struct NrbfObject;

// A nested object. Two members that refer to one object share it. Compares by contents.
struct NrbfNested {
  std::shared_ptr<NrbfObject> object;
  bool operator==(const NrbfNested& other) const;
};

using NrbfValue =
    std::variant<NrbfNull, std::int32_t, bool, NrbfPrimitive, std::string, NrbfIntList,
                 NrbfBoolList, NrbfStringList, NrbfNested, NrbfUnsupported, NrbfStringRefList>;

// Short name of a value's kind for messages: "Int32", "list of Boolean", "null", ...
std::string NrbfKindName(const NrbfValue& value);

struct NrbfMember {
  std::string name;
  NrbfValue value;
  bool operator==(const NrbfMember&) const = default;
};

struct NrbfObject {
  NrbfObject() = default;
  explicit NrbfObject(std::string name, std::string library = std::string(kNrbfGameLibrary))
      : className(std::move(name)), libraryName(std::move(library)) {}

  std::string className;
  // Empty for a system class (mscorlib).
  std::string libraryName = std::string(kNrbfGameLibrary);
  std::vector<NrbfMember> members;  // in stream order

  // The first member of that name, or nullptr.
  const NrbfValue* Find(std::string_view name) const;
  NrbfObject& Add(std::string name, NrbfValue value);
  bool operator==(const NrbfObject&) const = default;
};

struct NrbfLimits {
  int maxDepth = 64;                             // nested records and objects
  std::size_t maxBytes = std::size_t{64} << 20;  // memory the parse, and the graph, may take
};

// Reads one graph; its root object is returned. Bytes after the end record are ignored.
Result<NrbfObject> NrbfRead(std::span<const std::uint8_t> bytes, const NrbfLimits& limits = {});

// Writes the graph of `root` as .NET does: objects in breadth-first order of their first
// reference, repeated classes by id, the empty string as one shared instance, empty lists of one
// element type sharing one empty array, unused capacity as zeros or null runs.
std::vector<std::uint8_t> NrbfWrite(const NrbfObject& root);

}  // namespace kelvo

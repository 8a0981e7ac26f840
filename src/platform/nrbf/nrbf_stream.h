#pragma once
// The parsed stream, before the graph is built: every object record by id, with its members or
// entries as inline values or ids. Internal to the reader.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/nrbf/nrbf.h"
#include "platform/nrbf/nrbf_format.h"

namespace kelvo::nrbf {

enum class RawKind : std::uint8_t { Null, NullRun, Int32, Boolean, Primitive, Ref };

// A member or array entry as parsed: an inline value or the id of an object.
struct Raw {
  RawKind kind = RawKind::Null;
  std::int32_t value = 0;  // the Int32 or Boolean, the referenced id, the null count, or the
                           // index of a primitive
};

struct MemberType {
  BinaryType type = BinaryType::Object;
  NrbfPrimitiveType primitive = NrbfPrimitiveType::Int32;
  std::string className;
  std::int32_t libraryId = 0;
};

struct ClassMeta {
  std::string name;
  bool system = true;
  std::int32_t libraryId = 0;
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;  // empty when the record carries no types
};

enum class Element : std::uint8_t { Int32, Boolean, String, Object, OtherPrimitive };

struct StreamObject {
  enum class Kind : std::uint8_t { Class, String, Array };
  Kind kind = Kind::Class;
  std::size_t offset = 0;
  // Class
  std::shared_ptr<const ClassMeta> meta;
  std::vector<Raw> values;
  // String
  std::string text;
  // Array
  Element element = Element::Object;
  NrbfPrimitiveType primitive = NrbfPrimitiveType::Int32;
  std::int32_t length = 0;
  bool plain = true;  // one dimension from 0, the only kind a list holds
  std::vector<std::int32_t> ints;
  std::vector<std::uint8_t> bools;
  std::vector<Raw> entries;  // String and Object arrays, null runs kept as runs
};

struct Stream {
  std::int32_t rootId = 0;
  std::unordered_map<std::int32_t, std::string> libraries;
  std::vector<StreamObject> objects;
  std::unordered_map<std::int32_t, std::size_t> byId;
  std::vector<NrbfPrimitive> primitives;
};

// Parses the records up to the end record into `stream`; a failure says at which offset and why.
Result<void> ParseStream(std::span<const std::uint8_t> bytes, const NrbfLimits& limits,
                         Stream& stream);

std::string Hex(std::uint64_t value);
std::string ElementName(const StreamObject& array);

}  // namespace kelvo::nrbf

/*
 * Gives names to the one-byte codes of the stream and answers two questions about primitives:
 * whether a code is valid and how many bytes a value takes. A Record code opens a record, while a
 * BinaryType code describes a class member or the elements of an array. The parser casts stream
 * bytes straight to these enums, so the numbers are part of the format and must not be renumbered.
 */
#pragma once
// Record and type codes of the MS-NRBF stream, shared by the reader and the writer.
#include <cstdint>
#include <string_view>

#include "platform/nrbf/nrbf.h"

namespace kelvo::nrbf {

enum class Record : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// The three full names below begin with this text, so a prefix test matches all of them, whatever
// their element type.
inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1";
inline constexpr std::string_view kIntListName =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kBoolListName =
    "System.Collections.Generic.List`1[[System.Boolean, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kStringListName =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

// Whether the code names a primitive that may stand in a stream (not Null, not String).
inline bool IsValidPrimitive(std::uint8_t code) {
  // Test the byte with this before casting it to NrbfPrimitiveType; the gap at 4 lies inside the
  // range and needs its own check.
  return code >= 1 && code <= 16 && code != 4;
}

// Stream size of a primitive; 0 for the variable-sized Char and Decimal.
inline int PrimitiveSize(NrbfPrimitiveType type) {
  switch (type) {
    case NrbfPrimitiveType::Boolean:
    case NrbfPrimitiveType::Byte:
    case NrbfPrimitiveType::SByte:
      return 1;
    case NrbfPrimitiveType::Int16:
    case NrbfPrimitiveType::UInt16:
      return 2;
    case NrbfPrimitiveType::Int32:
    case NrbfPrimitiveType::UInt32:
    case NrbfPrimitiveType::Single:
      return 4;
    case NrbfPrimitiveType::Int64:
    case NrbfPrimitiveType::UInt64:
    case NrbfPrimitiveType::Double:
    case NrbfPrimitiveType::TimeSpan:
    case NrbfPrimitiveType::DateTime:
      return 8;
    case NrbfPrimitiveType::Char:
    // Zero tells the caller to measure the value in the stream: the parser takes a Char's size
    // from its lead byte and a Decimal's from its length prefix.
    case NrbfPrimitiveType::Decimal:
      return 0;
  }
  return 0;
}

std::string_view PrimitiveName(NrbfPrimitiveType type);

}  // namespace kelvo::nrbf

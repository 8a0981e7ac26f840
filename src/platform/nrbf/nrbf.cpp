/*
 * Turns values of the object graph into text and gives the graph its comparison, lookup and
 * building. A primitive is kept as raw stream bytes plus a type tag, so ToText uses the tag to
 * choose how LittleEndian rebuilds the number and Text then prints it. Kind names for messages
 * take the same tag through PrimitiveName, or the class name of a nested object.
 */
#include "platform/nrbf/nrbf.h"

#include <charconv>
#include <cstring>

#include "platform/nrbf/nrbf_format.h"

namespace kelvo {
namespace {

// Missing bytes count as zero and extra ones are ignored: 2C 01 read as Int16 is 0x012C, or 300.
// The copy from an unsigned integer of the same size keeps the exact bits, which floats and
// negative numbers need, on hosts of either byte order.
template <typename T>
T LittleEndian(const std::string& bytes) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T) && i < bytes.size(); ++i) {
    bits |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  T value;
  if constexpr (sizeof(T) == 8) {
    std::memcpy(&value, &bits, 8);
  } else {
    auto narrow = static_cast<std::uint32_t>(bits);
    if constexpr (sizeof(T) == 4) {
      std::memcpy(&value, &narrow, 4);
    } else if constexpr (sizeof(T) == 2) {
      auto n16 = static_cast<std::uint16_t>(narrow);
      std::memcpy(&value, &n16, 2);
    } else {
      auto n8 = static_cast<std::uint8_t>(narrow);
      std::memcpy(&value, &n8, 1);
    }
  }
  return value;
}

// to_chars ignores the locale and prints 8-bit types as numbers, so a byte of 65 gives "65" and
// not "A". Floating-point values get the shortest text that reads back the same.
template <typename T>
std::string Text(T value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

namespace nrbf {
std::string_view PrimitiveName(NrbfPrimitiveType type) {
  switch (type) {
    case NrbfPrimitiveType::Boolean:
      return "Boolean";
    case NrbfPrimitiveType::Byte:
      return "Byte";
    case NrbfPrimitiveType::Char:
      return "Char";
    case NrbfPrimitiveType::Decimal:
      return "Decimal";
    case NrbfPrimitiveType::Double:
      return "Double";
    case NrbfPrimitiveType::Int16:
      return "Int16";
    case NrbfPrimitiveType::Int32:
      return "Int32";
    case NrbfPrimitiveType::Int64:
      return "Int64";
    case NrbfPrimitiveType::SByte:
      return "SByte";
    case NrbfPrimitiveType::Single:
      return "Single";
    case NrbfPrimitiveType::TimeSpan:
      return "TimeSpan";
    case NrbfPrimitiveType::DateTime:
      return "DateTime";
    case NrbfPrimitiveType::UInt16:
      return "UInt16";
    case NrbfPrimitiveType::UInt32:
      return "UInt32";
    case NrbfPrimitiveType::UInt64:
      return "UInt64";
  }
  // Reached only by a value that matches no enumerator.
  return "?";
}
}  // namespace nrbf

std::string NrbfPrimitive::ToText() const {
  switch (type) {
    case NrbfPrimitiveType::Boolean:
      return LittleEndian<std::uint8_t>(bytes) ? "true" : "false";
    case NrbfPrimitiveType::Byte:
      return Text(LittleEndian<std::uint8_t>(bytes));
    case NrbfPrimitiveType::SByte:
      return Text(LittleEndian<std::int8_t>(bytes));
    case NrbfPrimitiveType::Int16:
      return Text(LittleEndian<std::int16_t>(bytes));
    case NrbfPrimitiveType::UInt16:
      return Text(LittleEndian<std::uint16_t>(bytes));
    case NrbfPrimitiveType::Int32:
      return Text(LittleEndian<std::int32_t>(bytes));
    case NrbfPrimitiveType::UInt32:
      return Text(LittleEndian<std::uint32_t>(bytes));
    case NrbfPrimitiveType::Int64:
    // Times come out as their raw 64-bit integer, not as a date or duration.
    case NrbfPrimitiveType::TimeSpan:
    case NrbfPrimitiveType::DateTime:
      return Text(LittleEndian<std::int64_t>(bytes));
    case NrbfPrimitiveType::UInt64:
      return Text(LittleEndian<std::uint64_t>(bytes));
    case NrbfPrimitiveType::Single:
      return Text(LittleEndian<float>(bytes));
    case NrbfPrimitiveType::Double:
      return Text(LittleEndian<double>(bytes));
    case NrbfPrimitiveType::Char:
      return bytes;
    case NrbfPrimitiveType::Decimal: {
      // A length-prefixed string: skip the 7-bit length.
      std::size_t i = 0;
      while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0x80)) ++i;
      // For 04 31 2E 35 30 the loop stops at i = 0 and the rest is "1.50". The length itself is
      // not compared with the text, and a prefix that never ends gives an empty string.
      return i < bytes.size() ? bytes.substr(i + 1) : std::string();
    }
  }
  return {};
}

// The pointer test makes two nulls equal and spares a shared object the walk through its members.
bool NrbfNested::operator==(const NrbfNested& other) const {
  if (object == other.object) return true;
  if (!object || !other.object) return false;
  return *object == *other.object;
}

// Each alternative of NrbfValue has its own overload; a new one needs its own too, since an
// implicit conversion could otherwise pick a wrong name.
std::string NrbfKindName(const NrbfValue& value) {
  struct Visitor {
    std::string operator()(const NrbfNull&) const { return "null"; }
    std::string operator()(std::int32_t) const { return "Int32"; }
    std::string operator()(bool) const { return "Boolean"; }
    std::string operator()(const NrbfPrimitive& p) const {
      return std::string(nrbf::PrimitiveName(p.type));
    }
    std::string operator()(const std::string&) const { return "String"; }
    std::string operator()(const NrbfIntList&) const { return "list of Int32"; }
    std::string operator()(const NrbfBoolList&) const { return "list of Boolean"; }
    std::string operator()(const NrbfStringList&) const { return "list of String"; }
    std::string operator()(const NrbfStringRefList&) const { return "list of String"; }
    std::string operator()(const NrbfNested& n) const {
      return "object of class " + (n.object ? n.object->className : std::string("?"));
    }
    std::string operator()(const NrbfUnsupported& u) const { return u.what; }
  };
  return std::visit(Visitor{}, value);
}

// The pointer leads into `members`, so a later Add may leave it dangling.
const NrbfValue* NrbfObject::Find(std::string_view name) const {
  for (const auto& member : members) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

// Names are not checked for duplicates: a repeated one is stored, but Find keeps returning the
// first. Returning the object allows chained calls, whose order becomes the stream order.
NrbfObject& NrbfObject::Add(std::string name, NrbfValue value) {
  members.push_back({std::move(name), std::move(value)});
  return *this;
}

}  // namespace kelvo

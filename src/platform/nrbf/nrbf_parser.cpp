// Every count is checked against the bytes left before anything is allocated, and nesting of
// inline records is bounded, so no input makes the parser allocate without bound or recurse deep.
#include <cstdio>

#include "platform/nrbf/nrbf_stream.h"

namespace kelvo::nrbf {

// The longest result is "0x", 16 digits and the terminator, 19 characters, so the buffer cannot be
// overrun. 255 gives "0xff".
std::string Hex(std::uint64_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
  return buffer;
}

// For OtherPrimitive the name comes from array.primitive, which PrimitiveArray sets together with
// the element kind.
std::string ElementName(const StreamObject& array) {
  switch (array.element) {
    case Element::Int32:
      return "Int32";
    case Element::Boolean:
      return "Boolean";
    case Element::String:
      return "String";
    case Element::Object:
      return "Object";
    case Element::OtherPrimitive:
      return std::string(nrbf::PrimitiveName(array.primitive));
  }
  return "?";
}

namespace {

// Invalid UTF-8 becomes U+FFFD, as .NET's decoder does, so strings are always valid text.
void SanitizeUtf8(std::string& text) {
  // Tests the sequence at p, where n must be at least 1. On success length is the size of the
  // whole sequence; on failure it is the size of the part to replace by one U+FFFD, at least 1, so
  // the callers' loops always advance. For E2 82 41 it fails with length 2, and the 41 is then
  // read afresh as "A".
  auto valid = [](const unsigned char* p, std::size_t n, std::size_t& length) {
    unsigned char b = p[0];
    int follow = 0;
    unsigned char lo = 0x80, hi = 0xbf;
    if (b < 0x80) {
      length = 1;
      return true;
    } else if (b >= 0xc2 && b <= 0xdf) {
      follow = 1;
    } else if (b >= 0xe0 && b <= 0xef) {
      follow = 2;
      // Four lead bytes narrow the range of the byte that follows: E0 and F0 to refuse overlong
      // forms, ED to refuse surrogates, F4 to refuse values above U+10FFFF. The loop below goes
      // back to 80..BF after that first byte.
      if (b == 0xe0) lo = 0xa0;
      if (b == 0xed) hi = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
      follow = 3;
      if (b == 0xf0) lo = 0x90;
      if (b == 0xf4) hi = 0x8f;
    } else {
      length = 1;
      return false;
    }
    length = 1;
    for (int i = 1; i <= follow; ++i) {
      if (static_cast<std::size_t>(i) >= n) return false;
      unsigned char c = p[i];
      if (c < lo || c > hi) return false;
      lo = 0x80;
      hi = 0xbf;
      length = static_cast<std::size_t>(i) + 1;
    }
    return true;
  };
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0, length = 0;
  while (i < text.size() && valid(data + i, text.size() - i, length)) i += length;
  // Valid text, the usual case, leaves here without a copy; otherwise the valid start is kept and
  // only the rest is rebuilt.
  if (i == text.size()) return;
  std::string fixed(text, 0, i);
  while (i < text.size()) {
    if (valid(data + i, text.size() - i, length)) {
      fixed.append(text, i, length);
    } else {
      fixed += "\xef\xbf\xbd";
    }
    i += length;
  }
  text = std::move(fixed);
}

// These records carry an object id of their own and are read by Object. Nulls, references and
// typed primitives are not among them, as they may stand only where a value is expected, so Parse
// refuses them at the top level.
bool IsObjectRecord(std::uint8_t code) {
  switch (static_cast<Record>(code)) {
    case Record::ClassWithId:
    case Record::SystemClassWithMembers:
    case Record::ClassWithMembers:
    case Record::SystemClassWithMembersAndTypes:
    case Record::ClassWithMembersAndTypes:
    case Record::BinaryObjectString:
    case Record::BinaryArray:
    case Record::ArraySinglePrimitive:
    case Record::ArraySingleObject:
    case Record::ArraySingleString:
      return true;
    default:
      return false;
  }
}

// A recursive descent over one cursor, pos_. Parse takes the top-level records, Object hands each
// to Class or Array, these read their contents through Value, and Value goes back to Object for a
// record nested inline. The methods return false once error_ is set, and callers must pass that up
// at once, since the cursor and the output are then half advanced. An instance serves for one
// stream.
class Parser {
 public:
  Parser(std::span<const std::uint8_t> in, const NrbfLimits& limits, Stream& stream)
      : in_(in), limits_(limits), stream_(stream) {}

  bool Parse() {
    if (in_.empty()) return Fail(0, "empty stream");
    if (in_[0] != 0) {
      return Fail(0, "not a BinaryFormatter stream: first byte " + Hex(in_[0]) +
                         " is not the stream header");
    }
    pos_ = 1;
    std::int32_t headerId = 0, major = 0, minor = 0;
    if (!Int32(stream_.rootId) || !Int32(headerId) || !Int32(major) || !Int32(minor)) return false;
    if (major != 1 || minor != 0) {
      // Offset 9 is where the major version starts: one byte of record code, then four each for
      // the root id and the header id.
      return Fail(9, "format version " + std::to_string(major) + "." + std::to_string(minor) +
                         " is not 1.0");
    }
    // Only the end record leaves this loop with success; bytes after it are not looked at.
    for (;;) {
      std::size_t at = pos_;
      if (pos_ >= in_.size()) return Fail(at, "stream ends before its end record");
      std::uint8_t code = in_[pos_++];
      if (code == static_cast<std::uint8_t>(Record::MessageEnd)) return true;
      if (code == static_cast<std::uint8_t>(Record::BinaryLibrary)) {
        if (!Library(at)) return false;
      } else if (IsObjectRecord(code)) {
        std::int32_t id = 0;
        if (!Object(code, at, 0, id)) return false;
      } else {
        return Fail(at, "unexpected record type " + Hex(code) + " at the top level");
      }
    }
  }

  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::size_t at, std::string message) {
    // The first message wins, as it is nearest to the cause; a later call cannot replace it.
    if (error_.empty()) error_ = "offset " + Hex(at) + ": " + std::move(message);
    return false;
  }
  // Says once, for the innermost record or member being read, where a failure happened.
  bool Context(const std::string& where) {
    if (!contextGiven_) error_ += " (in " + where + ")";
    contextGiven_ = true;
    return false;
  }
  // Relies on pos_ never passing the end, or the unsigned subtraction would wrap to a huge number.
  // Every read therefore checks first and moves pos_ afterwards.
  std::size_t Left() const { return in_.size() - pos_; }
  // The parsed table may take at most the graph's budget too: tiny records must not add up.
  bool Charge(std::size_t at, std::size_t bytes) {
    // The sum only grows during a parse; nothing is given back.
    used_ += bytes;
    if (used_ <= limits_.maxBytes) return true;
    return Fail(at, "the stream would take more than " + std::to_string(limits_.maxBytes) +
                        " bytes to read");
  }
  bool Truncated() { return Fail(pos_, "stream ends early (truncated)"); }

  bool Byte(std::uint8_t& out) {
    if (pos_ >= in_.size()) return Truncated();
    out = in_[pos_++];
    return true;
  }
  bool Int32(std::int32_t& out) {
    if (Left() < 4) return Truncated();
    // Built from single bytes, lowest first, so the result does not depend on the byte order or
    // alignment rules of the host. The shifts are done unsigned to keep the top byte out of the
    // sign bit of an int.
    std::uint32_t v = std::uint32_t{in_[pos_]} | std::uint32_t{in_[pos_ + 1]} << 8 |
                      std::uint32_t{in_[pos_ + 2]} << 16 | std::uint32_t{in_[pos_ + 3]} << 24;
    out = static_cast<std::int32_t>(v);
    pos_ += 4;
    return true;
  }
  // A count of things that take at least `bytesEach` bytes of the stream.
  bool Count(std::int32_t& out, std::uint64_t bytesEach, const char* what) {
    std::size_t at = pos_;
    if (!Int32(out)) return false;
    if (out < 0) return Fail(at, std::string(what) + " " + std::to_string(out) + " is negative");
    // The product is taken in 64 bits so that a large count cannot wrap past the check. With
    // bytesEach 0 the check never fails, which array lengths need: a null run covers many elements
    // with a few bytes.
    if (static_cast<std::uint64_t>(out) * bytesEach > Left()) {
      return Fail(at, std::string(what) + " " + std::to_string(out) + " exceeds the " +
                          std::to_string(Left()) + " bytes left");
    }
    return true;
  }
  // LengthPrefixedString: a 7-bit length of at most 5 bytes, then UTF-8.
  bool String(std::string& out) {
    std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      // The fifth byte may add only three bits, 28 + 3 = 31. The test also refuses a set
      // continuation bit there, so the loop ends after five bytes at the latest. A shorter
      // example: AC 02 gives 0x2C + (2 << 7) = 300.
      if (shift == 28 && b > 0x07) return Fail(at, "string length does not fit 31 bits");
      length |= std::uint32_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) break;
    }
    if (length > Left()) {
      return Fail(at, "string of " + std::to_string(length) + " bytes exceeds the " +
                          std::to_string(Left()) + " bytes left");
    }
    // The bytes are copied as they stand. Object cleans the text of string objects afterwards,
    // while class, member and library names keep their raw bytes.
    out.assign(reinterpret_cast<const char*>(in_.data() + pos_), length);
    pos_ += length;
    return true;
  }
  bool PrimitiveCode(NrbfPrimitiveType& out) {
    std::size_t at = pos_;
    std::uint8_t code = 0;
    if (!Byte(code)) return false;
    if (!nrbf::IsValidPrimitive(code)) return Fail(at, "invalid primitive type " + Hex(code));
    out = static_cast<NrbfPrimitiveType>(code);
    return true;
  }
  // Skips or keeps one primitive value; `keep` false only checks and skips it.
  bool Primitive(NrbfPrimitiveType type, Raw& out, bool keep = true) {
    std::size_t at = pos_;
    // Int32 and Boolean fit into the Raw itself. The other types are kept as their stream bytes in
    // stream_.primitives, and the Raw holds the index there.
    if (type == NrbfPrimitiveType::Int32) {
      out.kind = RawKind::Int32;
      return Int32(out.value);
    }
    if (type == NrbfPrimitiveType::Boolean) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      out = {RawKind::Boolean, b != 0};
      return true;
    }
    std::size_t size = static_cast<std::size_t>(nrbf::PrimitiveSize(type));
    if (type == NrbfPrimitiveType::Char) {
      std::uint8_t lead = 0;
      if (!Byte(lead)) return false;
      // The lead byte alone gives the size of the character, so E2 means 3 bytes. The cursor then
      // goes back to the start, because the shared code below copies from there and moves on by
      // size.
      size = lead < 0x80                   ? 1
             : lead >= 0xc0 && lead < 0xe0 ? 2
             : lead >= 0xe0 && lead < 0xf0 ? 3
             : lead >= 0xf0 && lead < 0xf8 ? 4
                                           : 0;
      if (size == 0) return Fail(at, "invalid UTF-8 lead byte of a Char");
      pos_ = at;
    } else if (type == NrbfPrimitiveType::Decimal) {
      // A Decimal is a length-prefixed text. String is used only to check and measure it, and the
      // prefix counts: "1.5" takes 4 bytes. The cursor is then rewound as for a Char.
      std::string text;
      if (!String(text)) return false;
      size = pos_ - at;
      pos_ = at;
    }
    if (Left() < size) return Truncated();
    if (keep) {
      // The index is stored in the 32-bit value of a Raw, so the table must stay small enough for
      // it.
      if (stream_.primitives.size() >= 0x7fffffff) return Fail(at, "too many primitive values");
      if (!Charge(at, sizeof(NrbfPrimitive) + size)) return false;
      stream_.primitives.push_back(
          {type, std::string(reinterpret_cast<const char*>(in_.data() + at), size)});
      out = {RawKind::Primitive, static_cast<std::int32_t>(stream_.primitives.size() - 1)};
    }
    pos_ += size;
    return true;
  }

  bool Library(std::size_t at) {
    std::int32_t id = 0;
    std::string name;
    if (!Int32(id) || !String(name)) return false;
    if (!stream_.libraries.emplace(id, std::move(name)).second) {
      return Fail(at, "library id " + std::to_string(id) + " is defined twice");
    }
    return true;
  }

  // Reads what follows the type byte for those types that have more to say; for the others nothing
  // is read and the cursor stays put.
  bool TypeInfo(BinaryType type, MemberType& out) {
    out.type = type;
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        return PrimitiveCode(out.primitive);
      case BinaryType::SystemClass:
        return String(out.className);
      case BinaryType::Class: {
        std::size_t at = pos_;
        if (!String(out.className) || !Int32(out.libraryId)) return false;
        // The library record must already have been read, which is why Value accepts one just
        // before the record that needs it.
        if (!stream_.libraries.count(out.libraryId)) {
          return Fail(at, "class " + out.className + " names library " +
                              std::to_string(out.libraryId) + ", which is not defined");
        }
        return true;
      }
      default:
        return true;
    }
  }

  // A member value or array entry. Primitive members are inline; anything else is a record.
  bool Value(const MemberType* type, int depth, bool inArray, Raw& out) {
    // A null type means that no type is declared, as for array entries and for classes written
    // without a type table. The value must then open with a record code, whereas a declared
    // primitive has no code in front of it.
    if (type && type->type == BinaryType::Primitive) return Primitive(type->primitive, out);
    for (;;) {
      std::size_t at = pos_;
      std::uint8_t code = 0;
      if (!Byte(code)) return false;
      switch (static_cast<Record>(code)) {
        case Record::BinaryLibrary:
          if (!Library(at)) return false;
          continue;  // a library record may precede the record it serves
        case Record::ObjectNull:
          out = {RawKind::Null, 1};
          return true;
        case Record::ObjectNullMultiple256:
        case Record::ObjectNullMultiple: {
          // A class member has room for one Raw only, so a run of several nulls makes sense just
          // in an array.
          if (!inArray) return Fail(at, "null run outside an array");
          std::int32_t count = 0;
          if (code == static_cast<std::uint8_t>(Record::ObjectNullMultiple)) {
            if (!Int32(count)) return false;
          } else {
            std::uint8_t small = 0;
            if (!Byte(small)) return false;
            count = small;
          }
          // Array adds this count to its progress: zero would store an entry without advancing,
          // and a negative count would move it backwards.
          if (count <= 0) return Fail(at, "null run of " + std::to_string(count));
          out = {RawKind::NullRun, count};
          return true;
        }
        case Record::MemberReference:
          // The id is stored unresolved, as the object it names may come later in the stream.
          out.kind = RawKind::Ref;
          return Int32(out.value);
        case Record::MemberPrimitiveTyped: {
          NrbfPrimitiveType primitive{};
          return PrimitiveCode(primitive) && Primitive(primitive, out);
        }
        default:
          if (!IsObjectRecord(code)) {
            return Fail(at, "unexpected record type " + Hex(code) + " for a value");
          }
          out.kind = RawKind::Ref;
          // An inline object ends up as a reference to its own id, just like a MemberReference, so
          // whoever reads the values meets one form for both. This is the one place where depth
          // grows.
          return Object(code, at, depth + 1, out.value);
      }
    }
  }

  bool Object(std::uint8_t code, std::size_t at, int depth, std::int32_t& id) {
    // Top-level records have depth 0, so maxDepth is the number of levels allowed below them. The
    // check comes before anything of the record is read.
    if (depth > limits_.maxDepth) {
      return Fail(at, "records nested deeper than " + std::to_string(limits_.maxDepth));
    }
    StreamObject object;
    object.offset = at;
    auto record = static_cast<Record>(code);
    bool ok = false;
    if (record == Record::BinaryObjectString) {
      object.kind = StreamObject::Kind::String;
      ok = Int32(id) && String(object.text);
      SanitizeUtf8(object.text);
    } else if (record == Record::ArraySinglePrimitive || record == Record::ArraySingleObject ||
               record == Record::ArraySingleString || record == Record::BinaryArray) {
      object.kind = StreamObject::Kind::Array;
      ok = Array(record, at, depth, id, object);
    } else {
      ok = Class(record, at, depth, id, object);
    }
    // A string has no context worth naming, so the message is left open for the caller, which can
    // add the member or the enclosing object.
    if (!ok && record == Record::BinaryObjectString) return false;  // the member says more
    if (!ok) return Context("object " + std::to_string(id) + " at offset " + Hex(at));
    // The index is the position that push_back below will fill, so nothing may be added to
    // stream_.objects in between. Nested objects were stored while this one was being read and
    // come first: if object 1 holds string 2 inline, the string gets index 0 and object 1 gets
    // index 1.
    if (!stream_.byId.emplace(id, stream_.objects.size()).second) {
      return Fail(at, "object id " + std::to_string(id) + " is defined twice");
    }
    std::size_t cost = sizeof(StreamObject) + object.text.size() +
                       object.values.size() * sizeof(Raw) + object.ints.size() * 4 +
                       object.bools.size() + object.entries.size() * sizeof(Raw);
    if (!Charge(at, cost)) return false;
    stream_.objects.push_back(std::move(object));
    return true;
  }

  bool Class(Record record, std::size_t at, int depth, std::int32_t& id, StreamObject& object) {
    if (!Int32(id)) return false;
    // A class that is still reading its members is in metas_ but not yet in byId, so both tables
    // are searched.
    if (stream_.byId.count(id) || metas_.count(id)) {
      return Fail(at, "object id " + std::to_string(id) + " is defined twice");
    }
    if (record == Record::ClassWithId) {
      std::int32_t metaId = 0;
      if (!Int32(metaId)) return false;
      // Only records that spell out a class enter metas_. The id must therefore name such a
      // record, not another ClassWithId.
      auto found = metas_.find(metaId);
      if (found == metas_.end()) {
        return Fail(at, "object " + std::to_string(id) + " reuses the class of object " +
                            std::to_string(metaId) + ", which is not defined before it");
      }
      object.meta = found->second;
    } else {
      auto meta = std::make_shared<ClassMeta>();
      std::int32_t count = 0;
      // Each name takes at least its length byte, so a count above the bytes left is false, and
      // the resize below is bounded by the input.
      if (!String(meta->name) || !Count(count, 1, "member count")) return false;
      meta->memberNames.resize(static_cast<std::size_t>(count));
      for (auto& name : meta->memberNames) {
        if (!String(name)) return false;
      }
      bool typed = record == Record::SystemClassWithMembersAndTypes ||
                   record == Record::ClassWithMembersAndTypes;
      if (typed) {
        if (Left() < static_cast<std::size_t>(count)) return Truncated();
        meta->memberTypes.resize(static_cast<std::size_t>(count));
        // The stream holds the type bytes of all members in one block and then the extra
        // information of those that need it, hence two passes. For Primitive and Class members:
        // two type bytes, then the primitive code, then the class name and library id.
        for (std::size_t i = 0; i < meta->memberTypes.size(); ++i) {
          std::uint8_t type = in_[pos_ + i];
          if (type > 7) {
            return Fail(pos_ + i, "invalid type " + Hex(type) + " of member " +
                                      meta->memberNames[i] + " of class " + meta->name);
          }
          meta->memberTypes[i].type = static_cast<BinaryType>(type);
        }
        pos_ += static_cast<std::size_t>(count);
        for (auto& type : meta->memberTypes) {
          if (!TypeInfo(type.type, type)) return false;
        }
      }
      if (record == Record::ClassWithMembers || record == Record::ClassWithMembersAndTypes) {
        std::size_t libraryAt = pos_;
        if (!Int32(meta->libraryId)) return false;
        if (!stream_.libraries.count(meta->libraryId)) {
          return Fail(libraryAt, "class " + meta->name + " names library " +
                                     std::to_string(meta->libraryId) + ", which is not defined");
        }
        meta->system = false;
      }
      // The object takes its share of the class before the pointer is moved into metas_.
      // Registering it before the members are read lets a member nested inline reuse the class of
      // the object around it.
      object.meta = meta;
      std::size_t cost = sizeof(ClassMeta) + meta->name.size();
      for (const auto& name : meta->memberNames) cost += sizeof(std::string) + name.size();
      if (!Charge(at, cost + meta->memberTypes.size() * sizeof(MemberType))) return false;
      metas_.emplace(id, std::move(meta));
    }
    const ClassMeta& meta = *object.meta;
    object.values.resize(meta.memberNames.size());
    for (std::size_t i = 0; i < object.values.size(); ++i) {
      const MemberType* type = meta.memberTypes.empty() ? nullptr : &meta.memberTypes[i];
      if (!Value(type, depth, false, object.values[i])) {
        return Context("member " + meta.memberNames[i] + " of class " + meta.name);
      }
    }
    return true;
  }

  bool Array(Record record, std::size_t at, int depth, std::int32_t& id, StreamObject& object) {
    if (!Int32(id)) return false;
    MemberType elementType;
    if (record == Record::BinaryArray) {
      // Single, Jagged, Rectangular, and the three with lower bounds; any rank. Elements are
      // stored in a row, as many as the product of the lengths.
      std::uint8_t shape = 0;
      std::int32_t rank = 0;
      // Each dimension has a 4-byte length in the stream, which bounds the rank by the bytes left.
      if (!Byte(shape) || !Count(rank, 4, "array rank")) return false;
      if (shape > 5) return Fail(at, "invalid array shape " + Hex(shape));
      if (rank == 0) return Fail(at, "array of rank 0");
      std::int64_t total = 1;  // stops growing once past 2^31
      for (std::int32_t i = 0; i < rank; ++i) {
        std::int32_t length = 0;
        if (!Count(length, 0, "array length")) return false;
        // Once total is past the limit only a zero length still counts, as it makes the array
        // empty: 65536, 65536, 0 gives 2^32 and then 0. Both factors stay below 2^31 when
        // multiplied otherwise, so the 64-bit product cannot overflow.
        if (length == 0 || total <= 0x7fffffff) total *= length;
      }
      if (total > 0x7fffffff) return Fail(at, "array of more than 2^31 elements");
      object.length = static_cast<std::int32_t>(total);
      object.plain = shape <= 1 && rank == 1;
      // The lower bounds are read just to move the cursor past them; their values are dropped.
      if (shape >= 3) {
        std::int32_t bound = 0;
        for (std::int32_t i = 0; i < rank; ++i) {
          if (!Int32(bound)) return false;
        }
      }
      std::size_t typeAt = pos_;
      std::uint8_t type = 0;
      if (!Byte(type)) return false;
      if (type > 7) return Fail(typeAt, "invalid array element type " + Hex(type));
      if (!TypeInfo(static_cast<BinaryType>(type), elementType)) return false;
    } else if (!Count(object.length, 0, "array length")) {
      return false;
    } else if (record == Record::ArraySinglePrimitive) {
      elementType.type = BinaryType::Primitive;
      if (!PrimitiveCode(elementType.primitive)) return false;
    } else {
      elementType.type =
          record == Record::ArraySingleString ? BinaryType::String : BinaryType::Object;
    }
    if (elementType.type == BinaryType::Primitive) {
      return PrimitiveArray(elementType.primitive, object);
    }
    object.element = elementType.type == BinaryType::String ? Element::String : Element::Object;
    // This counts elements, while object.entries has one item per record read, a null run being a
    // single item. For length 5, a reference, a run of 3 nulls and a reference take filled to 1, 4
    // and 5 but leave 3 entries, so entries cannot be indexed by element.
    std::int64_t filled = 0;
    while (filled < object.length) {
      std::size_t entryAt = pos_;
      Raw entry;
      if (!Value(nullptr, depth, true, entry)) return false;
      if (entry.kind == RawKind::NullRun) {
        if (entry.value > object.length - filled) {
          return Fail(entryAt, "null run of " + std::to_string(entry.value) +
                                   " overruns the array of " + std::to_string(object.length));
        }
        filled += entry.value;
      } else {
        bool primitive = entry.kind == RawKind::Int32 || entry.kind == RawKind::Boolean ||
                         entry.kind == RawKind::Primitive;
        if (primitive && object.element == Element::String) {
          return Fail(entryAt, "a primitive value in an array of strings");
        }
        ++filled;
      }
      object.entries.push_back(entry);
    }
    return true;
  }

  bool PrimitiveArray(NrbfPrimitiveType type, StreamObject& object) {
    std::size_t at = pos_;
    auto length = static_cast<std::size_t>(object.length);
    std::size_t size = static_cast<std::size_t>(nrbf::PrimitiveSize(type));
    // Checked as a whole before the resize. The first test also covers Char and Decimal, whose
    // size is given as 0 though each takes at least one byte. For 1000 Int32 values, 4000 bytes
    // must be left.
    if (length > Left() || (size && length * size > Left())) {
      return Fail(at, "array of " + std::to_string(length) + " " +
                          std::string(nrbf::PrimitiveName(type)) + " exceeds the " +
                          std::to_string(Left()) + " bytes left");
    }
    object.primitive = type;
    const std::uint8_t* data = in_.data() + pos_;
    if (type == NrbfPrimitiveType::Int32) {
      object.element = Element::Int32;
      object.ints.resize(length);
      for (std::size_t i = 0; i < length; ++i, data += 4) {
        object.ints[i] =
            static_cast<std::int32_t>(std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                                      std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24);
      }
      pos_ += length * 4;
    } else if (type == NrbfPrimitiveType::Boolean) {
      object.element = Element::Boolean;
      object.bools.assign(data, data + length);
      pos_ += length;
    } else {
      object.element = Element::OtherPrimitive;
      Raw ignored;
      // Values of the other types are walked through only to check them and find the end of the
      // array; the object keeps their type and number but not the values.
      for (std::size_t i = 0; i < length; ++i) {
        if (!Primitive(type, ignored, false)) return false;
      }
    }
    return true;
  }

  std::span<const std::uint8_t> in_;
  NrbfLimits limits_;
  Stream& stream_;
  std::size_t pos_ = 0;
  std::size_t used_ = 0;
  std::string error_;
  bool contextGiven_ = false;
  // Keyed by the id of the object that spelled the class out. The map goes away with the parser,
  // but the classes live on through the shared pointers in the objects.
  std::unordered_map<std::int32_t, std::shared_ptr<const ClassMeta>> metas_;
};

// Where in the graph a value sits, for messages ("ScoresData.data._items"); built only on error.
}  // namespace

// The caller owns the stream and should pass it in empty, since ids already in it would count as
// duplicates. On failure it keeps whatever was read up to that point, so its contents are not to
// be used.
Result<void> ParseStream(std::span<const std::uint8_t> bytes, const NrbfLimits& limits,
                         Stream& stream) {
  Parser parser(bytes, limits, stream);
  if (parser.Parse()) return {};
  return Failure{parser.Error()};
}

}  // namespace kelvo::nrbf

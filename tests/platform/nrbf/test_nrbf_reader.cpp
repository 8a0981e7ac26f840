// The reader on hand-built streams: what .NET may write that our writer does not, and hostile
// input, which must end in a failure with a message and never in a crash, a hang or a huge
// allocation (the sanitizer configuration runs these too).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "online/user_api_data.h"
#include "platform/nrbf/nrbf.h"
#include "platform/nrbf/nrbf_format.h"
#include "state/save_records.h"

namespace kelvo {
namespace {

// Appends stream pieces: U8(5).I32(1).Str("ScoresData")...
struct Stream {
  // The stream so far. The methods below append to it in place, so every id, count and length has
  // to be right when it is written.
  std::vector<std::uint8_t> bytes;

  // Keeps the low eight bits and returns the stream itself, which is what lets a record be written
  // as one chain.
  Stream& U8(int v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  // Writes four bytes, lowest first: -2 becomes fe ff ff ff. A count or length goes out as given,
  // with no check against what follows, so the hostile cases can lie.
  Stream& I32(std::int64_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<int>((v >> (8 * i)) & 0xff));
    return *this;
  }
  // The length goes first in groups of seven bits, lowest group first, with the high bit set while
  // more groups follow. 10000 becomes 0x90 0x4e. The bytes themselves are not checked, so a test
  // can pass invalid UTF-8.
  Stream& Str(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    for (; n >= 0x80; n >>= 7) U8(static_cast<int>((n & 0x7f) | 0x80));
    U8(static_cast<int>(n));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Header (root 1) and the library (id 2).
  Stream& Start(std::int32_t root = 1) {
    // After the record type come the root id, the header id -1 and version 1.0. That puts the root
    // id at offset 1 and the major version at offset 9, where the patches below expect them.
    U8(0).I32(root).I32(-1).I32(1).I32(0);
    // The class records of type 5 and 3 in these tests name library 2, so it has to be defined
    // ahead of them.
    return U8(12).I32(2).Str("Some.Library, Version=1.2.3.4");
  }
  Stream& End() { return U8(11); }
  // A root class "R" (id 1) with one member `name` declared as List<String>, referring to `list`.
  Stream& RootWithStringList(std::int32_t list = 3) {
    // A class record gives its id, name, member count and member names, then one type byte per
    // member, then the extra type data. Type 3 is a system class and carries the class name; the
    // last number is the library id.
    U8(5).I32(1).Str("R").I32(1).Str("lines").U8(3).Str(nrbf::kStringListName).I32(2);
    // The member's value is a reference, so the list itself may come anywhere later in the stream.
    return U8(9).I32(list);
  }
  // A List<String> record (id `id`) whose _items is `array` and _size is `size`.
  Stream& StringList(std::int32_t id, std::int32_t array, std::int32_t size) {
    // A system class record has the same layout but ends without a library id.
    U8(4).I32(id).Str(nrbf::kStringListName).I32(3).Str("_items").Str("_size").Str("_version");
    // The three type bytes come first: string array, primitive, primitive. The two 8s that follow
    // say Int32 for _size and _version; a string array needs no extra data.
    U8(6).U8(0).U8(0).U8(8).U8(8);
    // _items is a reference record, but the two declared Int32 members are bare four-byte values
    // with no record type in front.
    return U8(9).I32(array).I32(size).I32(0);
  }
  // The root, its List<String> (id 3) of `size` entries, and the head of its string array (id 4)
  // of `length` slots; the slots follow.
  Stream& StringsRoot(std::int32_t size, std::int32_t length) {
    // Size and length are separate arguments because a .NET list may use fewer entries than its
    // array has slots.
    return RootWithStringList().StringList(3, 4, size).U8(17).I32(4).I32(length);
  }
  // A root class "A" (id 1) with a member `next` declared as class A, then the value follows.
  Stream& RootA() { return U8(5).I32(1).Str("A").I32(1).Str("next").U8(4).Str("A").I32(2).I32(2); }
};

Result<NrbfObject> Read(const Stream& s, const NrbfLimits& limits = {}) {
  return NrbfRead(s.bytes, limits);
}

// Call this after the read is known to have succeeded and the root has a "lines" member: the
// pointer is not checked, and std::get throws on another kind of value.
const NrbfStringList& Lines(const NrbfObject& root) {
  return std::get<NrbfStringList>(*root.Find("lines"));
}

// The root refers ahead to list 3, and list 3 refers back to array 4. The reader has to accept
// both directions, so it cannot rely on a target being read before the reference to it.
TEST(NrbfReader, ArrayBeforeTheListAndLibrariesAnywhere) {
  Stream s;
  s.Start().RootWithStringList();
  s.U8(17).I32(4).I32(3).U8(6).I32(5).Str("a").U8(10).U8(10);  // array first, nulls as 0a 0a
  s.U8(12).I32(9).Str("Another.Library");
  s.StringList(3, 4, 3).End();
  s.U8(0xff).U8(0xee);  // bytes after the end record are ignored
  auto root = Read(s);
  ASSERT_TRUE(root) << root.Error();
  EXPECT_EQ(root.Value().libraryName, "Some.Library, Version=1.2.3.4");
  EXPECT_EQ(Lines(root.Value()).items,
            (std::vector<std::optional<std::string>>{"a", std::nullopt, std::nullopt}));
}

TEST(NrbfReader, NullRunsAndSharedStringsInAList) {
  Stream s;
  // Seven entries in an array of eight slots: the last slot counts towards the capacity but must
  // not show up as an item.
  s.Start().StringsRoot(7, 8);
  // "x" fills slot 0, the run with a four-byte count fills slots 1 to 3, the reference repeats "x"
  // in slot 4, and the run with a one-byte count fills slots 5 to 7. That makes 8 slots.
  s.U8(6).I32(5).Str("x").U8(14).I32(3).U8(9).I32(5).U8(13).U8(3);
  s.End();
  auto root = Read(s);
  ASSERT_TRUE(root) << root.Error();
  const auto& list = Lines(root.Value());
  EXPECT_EQ(list.items,
            (std::vector<std::optional<std::string>>{"x", std::nullopt, std::nullopt, std::nullopt,
                                                     "x", std::nullopt, std::nullopt}));
  EXPECT_EQ(list.capacity, 8);
}

TEST(NrbfReader, UntypedClassRecordsWithOtherPrimitives) {
  // ClassWithMembers carries no member types: every value is a record of its own.
  Stream s;
  // Record type 3 lists the member names and then goes straight to the library id, with no type
  // bytes between.
  s.Start().U8(3).I32(1).Str("P").I32(6).Str("d").Str("l").Str("c").Str("m").Str("i").Str("s");
  s.I32(2);
  // Type 8 wraps a primitive as a record: a type code, then the value. The low half of the double
  // comes first, giving the bits 0x4004000000000000.
  s.U8(8).U8(6).I32(0).I32(0x40040000);  // Double 2.5
  s.U8(8).U8(9).I32(-2).I32(-1);         // Int64 -2
  // A Char is stored as UTF-8, so its length depends on the lead byte; here it takes two bytes.
  s.U8(8).U8(3).U8(0xc3).U8(0xa9);       // Char é
  s.U8(8).U8(5).Str("12.50");            // Decimal
  s.U8(8).U8(8).I32(7);                  // Int32 7
  s.U8(6).I32(3).Str("t\xff").End();     // invalid UTF-8 becomes U+FFFD
  auto root = Read(s);
  ASSERT_TRUE(root) << root.Error();
  const NrbfObject& p = root.Value();
  EXPECT_EQ(std::get<NrbfPrimitive>(*p.Find("d")).ToText(), "2.5");
  EXPECT_EQ(std::get<NrbfPrimitive>(*p.Find("l")).ToText(), "-2");
  EXPECT_EQ(std::get<NrbfPrimitive>(*p.Find("c")).ToText(), "\xc3\xa9");
  EXPECT_EQ(std::get<NrbfPrimitive>(*p.Find("m")).ToText(), "12.50");
  // An Int32 and a string come back as plain C++ values, while the other primitives above are
  // wrapped in NrbfPrimitive.
  EXPECT_EQ(std::get<std::int32_t>(*p.Find("i")), 7);
  EXPECT_EQ(std::get<std::string>(*p.Find("s")), "t\xef\xbf\xbd");
  auto again = NrbfRead(NrbfWrite(p));  // and they write back unchanged
  ASSERT_TRUE(again) << again.Error();
  EXPECT_EQ(again.Value(), p);
}

TEST(NrbfReader, SharedNestedObjectStaysShared) {
  Stream s;
  // Both members have type 4, a class from a library, so each adds a class name and a library id
  // to the type data.
  s.Start().U8(5).I32(1).Str("A").I32(2).Str("x").Str("y").U8(4).U8(4).Str("B").I32(2);
  // After the second member's type data comes the root's own library id, then two references to
  // the same object 3, which is defined after them.
  s.Str("B").I32(2).I32(2).U8(9).I32(3).U8(9).I32(3);
  s.U8(5).I32(3).Str("B").I32(1).Str("v").U8(0).U8(8).I32(2).I32(42).End();
  auto root = Read(s);
  ASSERT_TRUE(root) << root.Error();
  const auto& x = std::get<NrbfNested>(*root.Value().Find("x"));
  const auto& y = std::get<NrbfNested>(*root.Value().Find("y"));
  // Two equal copies would lose the sharing, so the handles are compared rather than the values
  // behind them.
  EXPECT_EQ(x.object, y.object);
  EXPECT_EQ(std::get<std::int32_t>(*x.object->Find("v")), 42);
}

TEST(NrbfReader, MembersTheRecordDoesNotUseMayBeUnsupported) {
  Stream s;
  s.Start().U8(5).I32(1).Str("ScoresData").I32(3).Str("data").Str("extra").Str("grid");
  // The type bytes are system class, primitive array and object. The first adds a class name and
  // the second an element type, while object adds nothing, so the next number is already the
  // library id.
  s.U8(3).U8(7).U8(2).Str(nrbf::kIntListName).U8(6).I32(2);  // extra: double[], grid: object
  s.U8(9).I32(3).U8(9).I32(4);
  // The value of grid stands inline. Lengths 1 and 2 are followed by the lower bounds -1 and 5, so
  // there are 1 x 2 = 2 values, 8 and 9. The reader must step over exactly these to find the next
  // record.
  s.U8(7).I32(6).U8(3).I32(2).I32(1).I32(2).I32(-1).I32(5).U8(0).U8(8).I32(8).I32(9);  // int[,]
  s.U8(4).I32(3).Str(nrbf::kIntListName).I32(3).Str("_items").Str("_size").Str("_version");
  s.U8(7).U8(0).U8(0).U8(8).U8(8).U8(8).U8(9).I32(5).I32(1).I32(1);
  s.U8(15).I32(4).I32(1).U8(6).I32(0).I32(0);
  s.U8(15).I32(5).I32(1).U8(8).I32(77).End();
  auto root = Read(s);
  ASSERT_TRUE(root) << root.Error();
  EXPECT_EQ(std::get<NrbfUnsupported>(*root.Value().Find("extra")).what, "array of Double");
  EXPECT_EQ(std::get<NrbfUnsupported>(*root.Value().Find("grid")).what, "array of Int32");
  // ScoresData takes its data member and is not disturbed by the two members it does not know.
  auto scores = ScoresData::FromNrbf(root.Value());
  ASSERT_TRUE(scores) << scores.Error();
  EXPECT_EQ(scores.Value().data, std::vector<std::int32_t>{77});
}

// Offsets in the 475 bytes of ScoresData {120, 340, 0, 75, 990}, as .NET lays them out.
constexpr std::size_t kMemberCount = 0x6d, kMemberType = 0x76, kLibraryOfRoot = 0xf6,
                      kListRecord = 0xff, kItemsRef = 0x1a4, kSize = 0x1a8, kArrayId = 0x1b1,
                      kArrayLength = 0x1b5, kArrayType = 0x1b9, kVersion = 0x09, kRootId = 0x01;

// The offsets above hold for this stream. Its array has 8 slots for the 5 scores: 32 bytes from
// 0x1ba, then the end record at 0x1da, which makes 475 bytes.
std::vector<std::uint8_t> Scores() {
  return ScoresData{{120, 340, 0, 75, 990}}.Encode();
}

// Overwrites bytes in place, so the stream keeps its length and the other offsets stay valid.
struct Patch {
  std::size_t at;
  std::vector<std::uint8_t> bytes;
};

struct HostileCase {
  const char* name;
  std::vector<std::uint8_t> input;
  const char* error;  // a part of the message
};

// The copy has no bounds check: a patch must end within the 475 bytes.
std::vector<std::uint8_t> Patched(std::vector<Patch> patches) {
  auto bytes = Scores();
  for (const auto& p : patches) std::copy(p.bytes.begin(), p.bytes.end(), bytes.begin() + p.at);
  return bytes;
}

// The cast to unsigned comes first so that the shifts work on the bit pattern: -5 gives fb ff ff
// ff.
std::vector<std::uint8_t> Le(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

std::vector<std::uint8_t> Text(std::string_view s) {
  return {s.begin(), s.end()};
}

// The patched cases break one field of a valid stream, so the error can come from that field
// alone. The cases after them need a layout that the writer would not produce and are built by
// hand.
std::vector<HostileCase> HostileCases() {
  std::vector<HostileCase> cases = {
      {"empty input", {}, "empty stream"},
      {"text", Text("hello"), "not a BinaryFormatter stream"},
      {"JSON", Text("{\"data\":[1]}"), "not a BinaryFormatter stream"},
      {"header only", Stream().Start().bytes, "ends before its end record"},
      {"no root object", Stream().Start().End().bytes, "root object 1 is not in the stream"},
      {"root id points nowhere", Patched({{kRootId, Le(7)}}), "root object 7 is not in the stream"},
      {"version 2.0", Patched({{kVersion, Le(2)}}), "is not 1.0"},
      {"member count beyond the input", Patched({{kMemberCount, Le(0x7fffffff)}}),
       "member count 2147483647 exceeds"},
      {"negative member count", Patched({{kMemberCount, Le(-5)}}), "is negative"},
      {"invalid member type", Patched({{kMemberType, {9}}}), "invalid type 0x9 of member data"},
      {"library not defined", Patched({{kLibraryOfRoot, Le(9)}}), "names library 9"},
      {"method call record", Patched({{kListRecord, {0x15}}}), "unexpected record type 0x15"},
      {"_items points nowhere", Patched({{kItemsRef, Le(99)}}),
       "refers to object 99, which is not"},
      {"_items is the root", Patched({{kItemsRef, Le(1)}}), "which is not a one-dimensional array"},
      {"_size beyond the array", Patched({{kSize, Le(9)}}), "_size 9 is outside its array of 8"},
      {"negative _size", Patched({{kSize, Le(-1)}}), "_size -1 is outside"},
      {"array id taken", Patched({{kArrayId, Le(3)}}), "object id 3 is defined twice"},
      {"huge array length", Patched({{kArrayLength, Le(0x7fffffff)}}),
       "array of 2147483647 Int32 exceeds"},
      {"negative array length", Patched({{kArrayLength, Le(-1)}}), "array length -1 is negative"},
      {"String as array element type", Patched({{kArrayType, {18}}}),
       "invalid primitive type 0x12"},
  };
  // The stream is taken by value: the chains return a reference to a temporary, which is copied
  // here before it goes away.
  auto add = [&](const char* name, Stream s, const char* error) {
    cases.push_back({name, std::move(s.bytes), error});
  };
  // Four full groups of seven bits plus three more bits give 31 ones, the largest length that
  // fits.
  add("string length beyond the input",
      Stream().Start().U8(5).I32(1).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0x07),
      "string of 2147483647 bytes exceeds");
  add("string length of six bytes",
      Stream().Start().U8(5).I32(1).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(1),
      "does not fit 31 bits");
  add("reference at the top level", Stream().Start().U8(9).I32(1),
      "unexpected record type 0x9 at the top");
  add("library defined twice", Stream().Start().U8(12).I32(2).Str("x"),
      "library id 2 is defined twice");
  add("self reference", Stream().Start().RootA().U8(9).I32(1).End(),
      "reference cycle through object 1");
  // Record type 1 gives a new id, 3, and borrows the class of object 1, so only the member value
  // follows. Object 1 leads to 3 and 3 back to 1.
  add("cycle of two", Stream().Start().RootA().U8(9).I32(3).U8(1).I32(3).I32(1).U8(9).I32(1).End(),
      "reference cycle through object 1");
  add("class of an unknown record", Stream().Start().U8(1).I32(3).I32(1).End(),
      "reuses the class of object 1, which is not defined before it");
  add("null run as a member", Stream().Start().RootA().U8(13).U8(2).End(),
      "null run outside an array");
  add("null run overrunning its array", Stream().Start().StringsRoot(1, 2).U8(13).U8(3).End(),
      "null run of 3 overruns the array of 2");
  add("primitive in a string array", Stream().Start().StringsRoot(1, 1).U8(8).U8(8).I32(1).End(),
      "a primitive value in an array of strings");
  add("string array holding a class", Stream().Start().StringsRoot(1, 1).U8(9).I32(1).End(),
      "element 0 refers to object 1, which is not a string");
  add("unknown array shape", Stream().Start().RootA().U8(7).I32(3).U8(9).I32(1).I32(1).End(),
      "invalid array shape 0x9");
  // 0x10000 x 0x10000 is 2^32, which would wrap to 0 in 32 bits and pass for an empty array.
  add("array elements beyond the input",
      Stream()
          .Start()
          .RootA()
          .U8(7)
          .I32(3)
          .U8(2)
          .I32(2)
          .I32(0x10000)
          .I32(0x10000)
          .U8(0)
          .U8(8)
          .End(),
      "array of more than 2^31 elements");
  add("invalid Char",
      Stream().Start().U8(5).I32(1).Str("C").I32(1).Str("c").U8(0).U8(3).I32(2).U8(0xff).End(),
      "invalid UTF-8 lead byte of a Char");
  // 2^31 - 1 nulls take six bytes of input and would take 64 GiB as a list.
  add("null run bomb",
      Stream().Start().StringsRoot(0x7fffffff, 0x7fffffff).U8(14).I32(0x7fffffff).End(),
      "would take more than");
  {
    Stream deep;  // inline records nested ten thousand deep
    deep.Start().RootA();
    // Each record is the inline value of `next` in the one before. No value ends the nesting and
    // no end record follows, so the depth limit has to stop the read first.
    for (int i = 0; i < 10000; ++i) deep.U8(1).I32(i + 3).I32(1);
    add("deeply nested records", std::move(deep), "records nested deeper than 64");
  }
  {
    Stream chain;  // ten thousand objects, each referring to the next
    chain.Start().RootA().U8(9).I32(3);
    // These records lie flat at the top level, so reading them nests nothing; the depth appears
    // when the references are followed. The last one holds null, so this is a long chain and not a
    // cycle.
    for (int i = 0; i < 10000; ++i) chain.U8(1).I32(i + 3).I32(1).U8(9).I32(i + 4);
    chain.U8(1).I32(10003).I32(1).U8(10).End();
    add("long reference chain", std::move(chain), "objects nested deeper than 64");
  }
  {
    Stream shared;  // one 10 KB string in 10,000 list entries: 50 KB in, 100 MB out
    shared.Start().StringsRoot(10000, 10000);
    shared.U8(6).I32(5).Str(std::string(10000, 'z'));
    // Starts at 1 because the string record itself fills the first slot. Each further entry costs
    // five bytes of input.
    for (int i = 1; i < 10000; ++i) shared.U8(9).I32(5);
    add("shared string bomb", std::move(shared.End()), "would take more than");
  }
  {
    Stream tiny;  // 600,000 six-byte strings: each costs far more in memory than in the file
    tiny.Start();
    // The ids start at 3 to keep clear of root id 1 and library 2. Nothing refers to these
    // strings, so the limit has to count records as they are read, not just what the root reaches.
    for (int i = 0; i < 600000; ++i) tiny.U8(6).I32(i + 3).U8(0);
    add("many tiny records", std::move(tiny.End()), "the stream would take more than");
  }
  return cases;
}

// An accepted input ends the test at once, since there is then no message to look at. A wrong
// message is reported and the remaining cases still run.
TEST(NrbfReader, HostileInputFailsWithAMessage) {
  for (const auto& c : HostileCases()) {
    auto result = NrbfRead(c.input);
    ASSERT_FALSE(result) << c.name;
    EXPECT_NE(result.Error().find(c.error), std::string::npos)
        << c.name << ": the message is \"" << result.Error() << "\"";
  }
}

TEST(NrbfReader, EveryTruncationFails) {
  UserApiData account;
  account.password = "secret";
  account.analyticsData = {"a", "", "b"};
  for (const auto& full : {Scores(), account.Encode()}) {
    // Stops one byte short of the full stream, so each input lacks at least its last byte.
    for (std::size_t n = 0; n < full.size(); ++n) {
      auto result = NrbfRead(std::span(full.data(), n));
      ASSERT_FALSE(result) << "prefix of " << n << " bytes";
      EXPECT_FALSE(result.Error().empty());
    }
  }
}

TEST(NrbfReader, CorruptedBytesFailOrReadBackTheSame) {
  // The fixed seed gives the same 3000 inputs on each run, so a failing round can be repeated.
  std::mt19937 random(1234);
  CloudData2 cloud{12, 480, std::vector<bool>(210, true), std::vector<std::int32_t>(40, 900)};
  auto valid = cloud.Encode();
  for (int round = 0; round < 3000; ++round) {
    auto bytes = valid;
    int flips = 1 + static_cast<int>(random() % 4);
    // Two writes may hit the same place, or put back the value that was there, so a round can
    // leave the stream valid.
    for (int i = 0; i < flips; ++i)
      bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    auto graph = NrbfRead(bytes);
    if (!graph) continue;
    // A damaged graph that still reads must be one the writer can handle, and its output must read
    // again.
    auto again = NrbfRead(NrbfWrite(graph.Value()));
    ASSERT_TRUE(again) << again.Error();
  }
}

}  // namespace
}  // namespace kelvo

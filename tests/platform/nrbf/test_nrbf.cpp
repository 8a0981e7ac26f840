// The writer's choices that .NET makes the same way (measured with Mono's BinaryFormatter; the
// interop tests compare whole files), and graphs that must read back as they were written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/nrbf/nrbf.h"

namespace kelvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, the order of the integers in the file: Le(256) is 0, 1, 0, 0. The unsigned copy
// keeps the shifts free of sign bits.
Bytes Le(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

// Joins record pieces in order, so an expected record can be spelled as literal bytes with Le()
// for its ids and counts. A braced {0x06} is one byte of that value, not a size.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// Sends the object through the writer and then the reader, so a test sees what the file really
// holds. A failed read is reported without ending the test, and an empty object comes back.
NrbfObject ReadBack(const NrbfObject& object) {
  auto result = NrbfRead(NrbfWrite(object));
  EXPECT_TRUE(result) << result.Error();
  return result ? std::move(result).Value() : NrbfObject();
}

TEST(NrbfWriter, ListCapacityGrowsAsAddGrowsIt) {
  struct Case {
    std::size_t count;
    std::int32_t capacity;
  };
  // The capacity starts at 4 and doubles whenever the count passes it: 4 entries fit in 4, 5 need
  // 8, 100 need 128 and 300 need 512. An empty list keeps 0.
  for (auto [count, capacity] : {Case{0, 0}, Case{1, 4}, Case{3, 4}, Case{4, 4}, Case{5, 8},
                                 Case{100, 128}, Case{200, 256}, Case{210, 256}, Case{300, 512}}) {
    NrbfObject object("R");
    // The two empty fields are capacity and version. Left unset, the writer chooses them; the
    // version comes out as the count, as if each entry had been added singly.
    object.Add("data", NrbfIntList{std::vector<std::int32_t>(count, 7), {}, {}});
    NrbfObject back = ReadBack(object);
    const auto& list = std::get<NrbfIntList>(*back.Find("data"));
    EXPECT_EQ(list.capacity, capacity) << count << " entries";
    EXPECT_EQ(list.version, static_cast<std::int32_t>(count)) << count << " entries";
    EXPECT_EQ(list.items.size(), count);
  }
}

TEST(NrbfWriter, KeepsAGivenCapacityAndVersion) {
  NrbfObject object("R");
  // A given version of 0 is a value and not the same as an unset one, which would be written as 3
  // here.
  object.Add("data", NrbfBoolList{{true, false, true}, 100, 0});
  object.Add("small", NrbfIntList{{1, 2, 3}, 1, {}});  // below the count: the count wins
  NrbfObject back = ReadBack(object);
  EXPECT_EQ(std::get<NrbfBoolList>(*back.Find("data")),
            (NrbfBoolList{{true, false, true}, 100, 0}));
  EXPECT_EQ(std::get<NrbfIntList>(*back.Find("small")).capacity, 3);
}

TEST(NrbfWriter, UnusedStringCapacityIsWrittenAsNullRuns) {
  struct Case {
    std::int32_t spare;
    Bytes nulls;
  };
  // One null has a record of its own, a run of up to 255 takes a one-byte count, and from 256 on
  // another record with a four-byte count is used. 255 and 256 sit on either side of that switch.
  const Case cases[] = {{1, {0x0a}},
                        {3, {0x0d, 3}},
                        {255, {0x0d, 0xff}},
                        {256, Cat({{0x0e}, Le(256)})},
                        {298, Cat({{0x0e}, Le(298)})}};
  for (const auto& c : cases) {
    NrbfObject object("R");
    object.Add("lines", NrbfStringList{{"a"}, 1 + c.spare, {}});
    Bytes bytes = NrbfWrite(object);
    // The array's last entry, "a" (id 5), then the null run and the end record.
    Bytes tail = Cat({{0x06}, Le(5), {1, 'a'}, c.nulls, {0x0b}});
    // Must stay fatal: the next line steps back from the end by the tail's length, which a shorter
    // file would not have.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size())) << c.spare;
  }
}

TEST(NrbfWriter, NullsInsideAListJoinIntoRuns) {
  NrbfObject object("R");
  object.Add("lines",
             NrbfStringList{{"a", std::nullopt, "b", std::nullopt, std::nullopt, "c"}, {}, {}});
  Bytes bytes = NrbfWrite(object);
  // Nulls use up no ids, so the strings are numbered 5, 6, 7. Six entries give a capacity of 8,
  // which is why two more nulls follow "c".
  Bytes entries = Cat({{0x06},
                       Le(5),
                       {1, 'a', 0x0a, 0x06},
                       Le(6),
                       {1, 'b', 0x0d, 2, 0x06},
                       Le(7),
                       {1, 'c', 0x0d, 2, 0x0b}});
  EXPECT_TRUE(std::equal(entries.begin(), entries.end(), bytes.end() - entries.size()));
}

TEST(NrbfWriter, EmptyStringIsOneInstanceAndRepeatedLookupsSkipIds) {
  // .NET: "" gets id 3 and "tok" id 4; the second "" refers back to 3 but uses up id 5, so the
  // lists get 6 and 7; inside the list, "x" follows two lookups and gets id 11.
  NrbfObject object("U");
  object.Add("password", std::string()).Add("token", std::string("tok"));
  object.Add("refreshToken", std::string());
  object.Add("lines", NrbfStringList{{"", "x", ""}, {}, {}});
  object.Add("more", NrbfStringList{});
  Bytes bytes = NrbfWrite(object);
  // Record 0x06 holds a new string with its id, length and bytes; 0x09 only points to an id. The
  // second empty string is thus a pointer to 3, and the jump from 4 to 6 shows the id it used up.
  EXPECT_TRUE(Contains(bytes, Cat({{0x06},
                                   Le(3),
                                   {0},
                                   {0x06},
                                   Le(4),
                                   {3, 't', 'o', 'k', 0x09},
                                   Le(3),
                                   {0x09},
                                   Le(6),
                                   {0x09},
                                   Le(7)})));
  // The closing 0x0a is the one unused slot: three entries in a capacity of 4.
  EXPECT_TRUE(Contains(bytes, Cat({{0x09}, Le(3), {0x06}, Le(11), {1, 'x', 0x09}, Le(3), {0x0a}})));
}

// Strings written by reference give the bytes their copies give, whatever the lists hold: the
// account file is written that way.
TEST(NrbfWriter, StringReferencesWriteAsTheirCopies) {
  std::vector<std::string> thousand;
  for (int i = 0; i < 1000; ++i) thousand.push_back("0:4242:lc:" + std::to_string(i));
  // The lists cover the growth steps of the capacity, shared and empty strings, and the length
  // prefix, which takes two bytes for 200 characters and three for 20000.
  const struct Case {
    const char* name;
    std::vector<std::string> first, second;
  } cases[] = {
      {"both empty", {}, {}},
      {"one line", {"0:0:ls:1"}, {}},
      {"a full first block of four", {"a", "b", "c", "d"}, {"e"}},
      {"five, past the first block", {"a", "b", "c", "d", "e"}, {}},
      {"empty strings among them", {"", "x", ""}, {"", ""}},
      {"a line past 127 bytes", {std::string(200, 'l'), "y"}, {std::string(20000, 'z')}},
      {"a thousand lines", thousand, {"sent"}},
      {"the same strings in both", {"same", "same"}, {"same"}},
  };
  for (const Case& c : cases) {
    auto refs = [](const std::vector<std::string>& lines) {
      NrbfStringRefList list;
      // Stores addresses of the case's own strings, so the loop variable must be a reference and
      // the cases must outlive the write. A copy would leave pointers to dead strings.
      for (const std::string& line : lines) list.items.push_back(&line);
      return list;
    };
    auto copies = [](const std::vector<std::string>& lines) {
      return NrbfStringList{{lines.begin(), lines.end()}};
    };
    NrbfObject byRef("U"), byCopy("U");
    // Both objects start with the same members, so ids and the empty string are already in use
    // when the lists are written.
    for (NrbfObject* o : {&byRef, &byCopy}) o->Add("id", 7).Add("token", std::string());
    byRef.Add("lines", refs(c.first)).Add("sent", refs(c.second));
    byCopy.Add("lines", copies(c.first)).Add("sent", copies(c.second));
    EXPECT_EQ(NrbfWrite(byRef), NrbfWrite(byCopy)) << c.name;
  }
}

TEST(NrbfWriter, RepeatedListClassIsWrittenById) {
  NrbfObject object("Save");
  for (const char* name : {"stars", "time", "undo"}) object.Add(name, NrbfIntList{});
  Bytes bytes = NrbfWrite(object);
  // Lists 3, 4, 5: the first in full, then ClassWithId naming 3. All share one empty Int32[].
  EXPECT_TRUE(Contains(bytes, Cat({{0x01}, Le(4), Le(3), {0x09}, Le(6), Le(0), Le(0)})));
  // The third list also names 3, the list that carries the full class description, and not the one
  // just before it.
  EXPECT_TRUE(Contains(bytes, Cat({{0x01}, Le(5), Le(3), {0x09}, Le(6), Le(0), Le(0)})));
  // The shared array gets id 6, after the three lists, and is written once, as the last record
  // before the end.
  EXPECT_TRUE(Contains(bytes, Cat({{0x0f}, Le(6), Le(0), {0x08, 0x0b}})));
}

TEST(NrbfWriter, GraphsReadBackAsWritten) {
  auto shared = std::make_shared<NrbfObject>("Child");
  shared->Add("n", std::int32_t{5}).Add("name", std::string("\xf0\x9f\x98\x80 emoji"));
  NrbfObject root("Root");
  // Two members hold one object, which must be written once and referred to, not copied.
  root.Add("a", NrbfNested{shared}).Add("b", NrbfNested{shared});
  root.Add("system", NrbfNested{std::make_shared<NrbfObject>("System.Guid", "")});
  root.Add("nullString", NrbfNull{NrbfNull::Of::String});
  root.Add("nullInts", NrbfNull{NrbfNull::Of::IntList});
  root.Add("nullBools", NrbfNull{NrbfNull::Of::BoolList});
  root.Add("nullStrings", NrbfNull{NrbfNull::Of::StringList});
  // A null keeps the declared type of its member, here class and library name, so the kinds of
  // null stay distinct after reading.
  root.Add("nullChild", NrbfNull{NrbfNull::Of::Class, "Child", "Other.Library"});
  root.Add("nullSystem", NrbfNull{NrbfNull::Of::SystemClass, "System.Version", ""});
  root.Add("nullObject", NrbfNull{});
  root.Add("long", std::string(300, 'L'));  // two-byte length prefix
  root.Add("min", std::int32_t{INT32_MIN}).Add("flag", true);
  // Capacity and version are given because unset ones would read back as the numbers the writer
  // chose, and the comparison with root would fail.
  root.Add("lines", NrbfStringList{{"", std::nullopt, "z"}, 40, 9});

  NrbfObject back = ReadBack(root);
  EXPECT_EQ(back, root);
  const auto& a = std::get<NrbfNested>(*back.Find("a"));
  // The comparison above matches separate objects by content, so two equal copies would pass it;
  // only comparing the pointers shows that sharing survived.
  EXPECT_EQ(a.object, std::get<NrbfNested>(*back.Find("b")).object) << "one object, shared";
  EXPECT_EQ(NrbfWrite(back), NrbfWrite(root));
}

TEST(NrbfWriter, UnsupportedValuesWriteAsNull) {
  NrbfObject object("R");
  object.Add("odd", NrbfUnsupported{"array of Double"});
  // The member itself stays, under its name, and reads back as a null with no particular type.
  EXPECT_EQ(*ReadBack(object).Find("odd"), NrbfValue(NrbfNull{}));
}

}  // namespace
}  // namespace kelvo

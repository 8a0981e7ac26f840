// The account record of uad.save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/user_api_data.h"
#include "platform/nrbf/nrbf.h"

namespace kelvo {
namespace {

// What Mono 6.8's BinaryFormatter writes for a new UserApiData (the uad_empty case of
// tests/interop): one "" for all three strings, one empty String[] for both lists.
constexpr std::string_view kMonoEmpty =
    "0001000000ffffffff01000000000000000c0200000046417373656d626c792d4353686172702c20"
    "56657273696f6e3d302e302e302e302c2043756c747572653d6e65757472616c2c205075626c6963"
    "4b6579546f6b656e3d6e756c6c05010000000b557365724170694461746109000000026964087265"
    "6665727265640a7265666572726564546f0a726566657272656442790870617373776f726405746f"
    "6b656e0c72656672657368546f6b656e0d616e616c79746963734461746112736176696e416e616c"
    "797469637344617461000000000101010303080108087f53797374656d2e436f6c6c656374696f6e"
    "732e47656e657269632e4c69737460315b5b53797374656d2e537472696e672c206d73636f726c69"
    "622c2056657273696f6e3d342e302e302e302c2043756c747572653d6e65757472616c2c20507562"
    "6c69634b6579546f6b656e3d623737613563353631393334653038395d5d7f53797374656d2e436f"
    "6c6c656374696f6e732e47656e657269632e4c69737460315b5b53797374656d2e537472696e672c"
    "206d73636f726c69622c2056657273696f6e3d342e302e302e302c2043756c747572653d6e657574"
    "72616c2c205075626c69634b6579546f6b656e3d623737613563353631393334653038395d5d0200"
    "00000000000000000000000000000006030000000009030000000903000000090400000009050000"
    "0004040000007f53797374656d2e436f6c6c656374696f6e732e47656e657269632e4c6973746031"
    "5b5b53797374656d2e537472696e672c206d73636f726c69622c2056657273696f6e3d342e302e30"
    "2e302c2043756c747572653d6e65757472616c2c205075626c69634b6579546f6b656e3d62373761"
    "3563353631393334653038395d5d03000000065f6974656d73055f73697a65085f76657273696f6e"
    "06000008080906000000000000000000000001050000000400000009060000000000000000000000"
    "1106000000000000000b";

// Takes two digits at a time, so "0b" becomes 11; an odd digit at the end is ignored. The pairs
// are not validated beyond what stoi does, which throws when a pair has no digit to read.
std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Compares bytes, not just values: a change of layout that our own decoder still reads would pass
// the round trip below and fail here. The second half reads the same bytes back into a default
// record.
TEST(UserApiData, NewRecordEncodesWhatMonoWrites) {
  EXPECT_EQ(UserApiData{}.Encode(), FromHex(kMonoEmpty));
  auto decoded = UserApiData::Decode(FromHex(kMonoEmpty));
  ASSERT_TRUE(decoded) << decoded.Error();
  EXPECT_EQ(decoded.Value(), UserApiData{});
}

TEST(UserApiData, RoundTrip) {
  // The values are positional, so they depend on the member order of UserApiData. The last list
  // has empty strings on both sides of one that holds a four-byte UTF-8 character.
  UserApiData full{4242,
                   true,
                   3,
                   17,
                   "Ab3dE5gH7jK9",
                   "eyJhbGciOiJIUzI1NiJ9.e30.sig",
                   "r-01",
                   {},
                   {"", "tap|\xf0\x9f\x8d\x8e", ""}};
  // Three hundred entries are more than a single byte can count.
  for (int i = 0; i < 300; ++i) full.analyticsData.push_back("level_start|" + std::to_string(i));
  // Equal empty strings may share one stored object, as in the bytes above. The list must still
  // come back with three entries, not one or none.
  UserApiData empties;
  empties.token = "t";
  empties.analyticsData = {"", "", ""};
  for (const auto& record : {UserApiData{}, full, empties}) {
    auto decoded = UserApiData::Decode(record.Encode());
    ASSERT_TRUE(decoded) << decoded.Error();
    EXPECT_EQ(decoded.Value(), record);
  }
}

// Covers three kinds of null: a string member, an entry in a list and a whole list. The null entry
// keeps its place, so the list reads as "a", "", "b" with three entries. Members that are not in
// the object at all, such as refreshToken, keep their defaults.
TEST(UserApiData, NullsReadAsEmpty) {
  NrbfObject object("UserApiData");
  object.Add("id", std::int32_t{9}).Add("password", NrbfNull{NrbfNull::Of::String});
  object.Add("token", std::string("tok"));
  object.Add("analyticsData", NrbfStringList{{"a", std::nullopt, "b"}, {}, {}});
  object.Add("savinAnalyticsData", NrbfNull{NrbfNull::Of::StringList});
  auto decoded = UserApiData::Decode(NrbfWrite(object));
  ASSERT_TRUE(decoded) << decoded.Error();
  UserApiData expected;
  expected.id = 9;
  expected.token = "tok";
  expected.analyticsData = {"a", "", "b"};
  EXPECT_EQ(decoded.Value(), expected);
}

// An Int32 of 1 is not converted to true. Decoding fails and the error names the class, the member
// and both types, so the exact text matters here. The members left out are not the cause, as the
// test above shows.
TEST(UserApiData, MemberOfAnotherTypeFails) {
  NrbfObject object("UserApiData");
  object.Add("referred", std::int32_t{1});
  auto decoded = UserApiData::Decode(NrbfWrite(object));
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.Error(), "UserApiData.referred: expected Boolean, found Int32");
}

}  // namespace
}  // namespace kelvo

// The save and cloud records: Mono's bytes, round trips, and what a decode does with files that
// are not quite the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nrbf/nrbf.h"
#include "state/save_records.h"

namespace kelvo {
namespace {

// What Mono 6.8's BinaryFormatter writes for ScoresData { data = [120, 340, 0, 75, 990] } filled
// by Add (the scores_basic case of tests/interop).
constexpr std::string_view kMonoScores =
    "0001000000ffffffff01000000000000000c0200000046417373656d626c792d4353686172702c20"
    "56657273696f6e3d302e302e302e302c2043756c747572653d6e65757472616c2c205075626c6963"
    "4b6579546f6b656e3d6e756c6c05010000000a53636f72657344617461010000000464617461037e"
    "53797374656d2e436f6c6c656374696f6e732e47656e657269632e4c69737460315b5b5379737465"
    "6d2e496e7433322c206d73636f726c69622c2056657273696f6e3d342e302e302e302c2043756c74"
    "7572653d6e65757472616c2c205075626c69634b6579546f6b656e3d623737613563353631393334"
    "653038395d5d02000000090300000004030000007e53797374656d2e436f6c6c656374696f6e732e"
    "47656e657269632e4c69737460315b5b53797374656d2e496e7433322c206d73636f726c69622c20"
    "56657273696f6e3d342e302e302e302c2043756c747572653d6e65757472616c2c205075626c6963"
    "4b6579546f6b656e3d623737613563353631393334653038395d5d03000000065f6974656d73055f"
    "73697a65085f76657273696f6e070000080808090400000005000000050000000f04000000080000"
    "00087800000054010000000000004b000000de0300000000000000000000000000000b";

// Takes two digits per byte, so "0f10" gives 15 and 16. The bound i + 1 < size keeps substr on
// whole pairs: an odd digit at the end is dropped, and an empty string gives no bytes. std::stoi
// throws on a pair that does not begin with a hex digit.
std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Serialises an object put together by hand, so a test can give a decoder members in another
// order, of another type, or not at all, which Encode on the record structs does not offer.
std::vector<std::uint8_t> Write(const NrbfObject& object) {
  return NrbfWrite(object);
}

TEST(ScoresData, EncodesWhatMonoWrites) {
  // Compared byte for byte against the Mono stream. A round trip alone would let through a mistake
  // that Encode and Decode share.
  EXPECT_EQ((ScoresData{{120, 340, 0, 75, 990}}.Encode()), FromHex(kMonoScores));
}

TEST(ScoresData, DecodesMonoBytes) {
  auto scores = ScoresData::Decode(FromHex(kMonoScores));
  // Value() is read only after this check; when decoding fails, the test stops here and prints the
  // decoder's message.
  ASSERT_TRUE(scores) << scores.Error();
  EXPECT_EQ(scores.Value().data, (std::vector<std::int32_t>{120, 340, 0, 75, 990}));
}

TEST(SaveRecords, RoundTrip) {
  std::vector<std::int32_t> scores200(200);
  // Gives a list that rises, wraps and goes below zero: index 0 is -20, 40 is 1460, 41 is -3 (1517
  // % 1500 - 20).
  for (int i = 0; i < 200; ++i) scores200[i] = i * 37 % 1500 - 20;
  std::vector<bool> icons210(210), icons300(300);
  // One loop fills both lists, each index going to just one of them. icons210 takes 0 to 209, and
  // icons300 takes 210 to 299 with its first 210 entries left false.
  for (int i = 0; i < 300; ++i) (i < 210 ? icons210[i] : icons300[i]) = i % 3 == 0;
  // The default record is in each of these loops because an empty list must come back as an empty
  // list.
  for (const auto& record : {ScoresData{}, ScoresData{scores200}}) {
    EXPECT_EQ(ScoresData::Decode(record.Encode()).Value(), record);
  }
  for (const auto& record :
       {TileUnlockData{}, TileUnlockData{icons210}, TileUnlockData{icons300}}) {
    EXPECT_EQ(TileUnlockData::Decode(record.Encode()).Value(), record);
  }
  // The -5 for coins must survive as it is: the record carries numbers unchanged and holds them to
  // no range.
  for (const auto& record : {CloudData2{}, CloudData2{199, -5, icons210, scores200}}) {
    EXPECT_EQ(CloudData2::Decode(record.Encode()).Value(), record);
  }
}

// Builds Save and CloudData member by member, since only their Decode is under test here.
TEST(SaveRecords, ReadOnlyRecordsDecode) {
  NrbfObject legacy("Save");
  legacy.Add("stars", NrbfIntList{{3, 1, 0}, {}, {}}).Add("time", NrbfIntList{{40, 0, 0}, {}, {}});
  for (const char* name : {"undo", "hint", "shuffle"})
    legacy.Add(name, NrbfIntList{{0, 0, 0}, {}, {}});
  auto save = Save::Decode(Write(legacy));
  ASSERT_TRUE(save) << save.Error();
  EXPECT_EQ(save.Value(), (Save{{3, 1, 0}, {40, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));

  NrbfObject older("CloudData");
  // This older class carries iconsUnlocked and totalScore, which CloudData2 does without, and has
  // no coins.
  older.Add("levelCompleted", std::int32_t{7}).Add("iconsUnlocked", std::int32_t{50});
  older.Add("totalScore", std::int32_t{9000})
      .Add("unlockedIcons", NrbfBoolList{{true, false}, {}, {}});
  older.Add("scores", NrbfIntList{{1200}, {}, {}});
  auto cloud = CloudData::Decode(Write(older));
  ASSERT_TRUE(cloud) << cloud.Error();
  EXPECT_EQ(cloud.Value(), (CloudData{7, 50, 9000, {true, false}, {1200}}));
}

// Members are found by name: missing ones keep their defaults, unknown ones are skipped, null
// lists read as empty, and the order does not matter.
TEST(SaveRecords, MembersByName) {
  NrbfObject object("CloudData2");
  object.Add("scores", NrbfIntList{{5, 6}, {}, {}});
  object.Add("somethingNew", std::string("ignored"));
  // A null list still counts as a member that is present. Leaving unlockedIcons out altogether is
  // an error, as the "without icons" case of the next test shows.
  object.Add("unlockedIcons", NrbfNull{NrbfNull::Of::BoolList});
  object.Add("coins", std::int32_t{75});
  object.Add("levelCompleted", std::int32_t{4});
  auto cloud = CloudData2::Decode(Write(object));
  ASSERT_TRUE(cloud) << cloud.Error();
  EXPECT_EQ(cloud.Value(), (CloudData2{4, 75, {}, {5, 6}}));
}

TEST(SaveRecords, DecodeFailuresSayWhatIsWrong) {
  NrbfObject wrongList("ScoresData");
  wrongList.Add("data", NrbfBoolList{{true}, {}, {}});
  NrbfObject wrongInt("CloudData2");
  wrongInt.Add("coins", std::string("500"));
  NrbfObject older("CloudData");
  older.Add("levelCompleted", std::int32_t{3});
  // Whole records but for one member: a merge would take it as 0 coins or no scores.
  auto without = [](const char* className, const char* member) {
    NrbfObject whole(className);
    whole.Add("levelCompleted", std::int32_t{3})
        .Add("coins", std::int32_t{5})
        .Add("iconsUnlocked", std::int32_t{50})
        .Add("totalScore", std::int32_t{0})
        .Add("unlockedIcons", NrbfBoolList{{true}, {}, {}})
        .Add("scores", NrbfIntList{{1, 2, 3}, {}, {}});
    // The object starts with the members of both cloud classes. For CloudData2 the two that only
    // CloudData has go as well, so without("CloudData2", "coins") keeps levelCompleted,
    // unlockedIcons and scores. For CloudData the extra coins stays in as an unknown member.
    std::erase_if(whole.members, [className, member](const NrbfMember& m) {
      return m.name == member || (std::string(className) == "CloudData2" &&
                                  (m.name == "iconsUnlocked" || m.name == "totalScore"));
    });
    return whole;
  };
  auto truncated = ScoresData{{1, 2}}.Encode();
  // The 10 bytes cut here and the "7 bytes left" expected below belong together: change one and
  // the other has to follow.
  truncated.resize(truncated.size() - 10);
  std::string text = "{\"levelCompleted\":3}";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {"list of another type", Write(wrongList),
       "ScoresData.data: expected list of Int32, found list of Boolean"},
      {"member of another type", Write(wrongInt), "CloudData2.coins: expected Int32, found String"},
      {"the older record", Write(older), "of class CloudData, not CloudData2"},
      {"truncated", truncated, "exceeds the 7 bytes left"},
      {"text", {text.begin(), text.end()}, "not a BinaryFormatter stream"},
      {"without coins", Write(without("CloudData2", "coins")), "CloudData2 lacks its member coins"},
      {"without scores", Write(without("CloudData2", "scores")),
       "CloudData2 lacks its member scores"},
      {"without a level", Write(without("CloudData2", "levelCompleted")),
       "CloudData2 lacks its member levelCompleted"},
      {"without icons", Write(without("CloudData2", "unlockedIcons")),
       "CloudData2 lacks its member unlockedIcons"},
      {"older without scores", Write(without("CloudData", "scores")),
       "CloudData lacks its member scores"},
  };
  for (const auto& c : cases) {
    const std::string name = c.name;
    // The case name picks the decoder, so renaming a case can change what it tests. "older without
    // scores" goes to CloudData by its prefix. "the older record" does not start with "older" and
    // so reaches CloudData2, which has to refuse the other class.
    auto decoded = name == "list of another type" ? ScoresData::Decode(c.bytes).Error()
                   : name.starts_with("older")    ? CloudData::Decode(c.bytes).Error()
                                                  : CloudData2::Decode(c.bytes).Error();
    // Each expected text is a part of the message, so words around it may change. A decode that
    // succeeds should not contain it and fails here too.
    EXPECT_NE(decoded.find(c.error), std::string::npos) << c.name << ": " << decoded;
  }
}

}  // namespace
}  // namespace kelvo

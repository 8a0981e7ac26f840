/*
 * Converts the save and cloud records to and from NRBF objects. Decode hands the bytes to
 * NrbfDecode, whose result passes through the record's FromNrbf; Encode writes what ToNrbf builds.
 * Save and CloudData are only read here, the other three go both ways. The class and member names
 * in quotes are part of the stored format, so renaming one makes existing files unreadable.
 */
#include "state/save_records.h"

#include "platform/nrbf/nrbf_fields.h"

namespace kelvo {
namespace {

// Only the items are given; the list's other two parts stay empty.
NrbfIntList Ints(const std::vector<std::int32_t>& items) {
  return NrbfIntList{items, {}, {}};
}
NrbfBoolList Bools(const std::vector<bool>& items) {
  return NrbfBoolList{items, {}, {}};
}

}  // namespace

// The reads return nothing that is checked here: fields gathers the outcome, and Finish turns it
// into the record or a failure. The other FromNrbf methods work the same way.
Result<ScoresData> ScoresData::FromNrbf(const NrbfObject& object) {
  NrbfFields fields(object, "ScoresData");
  ScoresData record;
  fields.IntList("data", record.data);
  return fields.Finish(std::move(record));
}

Result<ScoresData> ScoresData::Decode(std::span<const std::uint8_t> bytes) {
  return NrbfDecode<ScoresData>(bytes);
}

// The member name has to match the one FromNrbf reads, or a record written here would not load
// back.
NrbfObject ScoresData::ToNrbf() const {
  NrbfObject object{"ScoresData"};
  object.Add("data", Ints(data));
  return object;
}

std::vector<std::uint8_t> ScoresData::Encode() const {
  return NrbfWrite(ToNrbf());
}

// The member is called "data" as in ScoresData but holds booleans, so the class name tells the two
// records apart.
Result<TileUnlockData> TileUnlockData::FromNrbf(const NrbfObject& object) {
  NrbfFields fields(object, "TileUnlockData");
  TileUnlockData record;
  fields.BoolList("data", record.data);
  return fields.Finish(std::move(record));
}

Result<TileUnlockData> TileUnlockData::Decode(std::span<const std::uint8_t> bytes) {
  return NrbfDecode<TileUnlockData>(bytes);
}

NrbfObject TileUnlockData::ToNrbf() const {
  NrbfObject object{"TileUnlockData"};
  object.Add("data", Bools(data));
  return object;
}

std::vector<std::uint8_t> TileUnlockData::Encode() const {
  return NrbfWrite(ToNrbf());
}

// Five separate integer lists, read by name, so their order in the file does not matter here.
Result<Save> Save::FromNrbf(const NrbfObject& object) {
  NrbfFields fields(object, "Save");
  Save record;
  fields.IntList("stars", record.stars);
  fields.IntList("time", record.time);
  fields.IntList("undo", record.undo);
  fields.IntList("hint", record.hint);
  fields.IntList("shuffle", record.shuffle);
  return fields.Finish(std::move(record));
}

Result<Save> Save::Decode(std::span<const std::uint8_t> bytes) {
  return NrbfDecode<Save>(bytes);
}

// All four members are required. That also lets GPGSManager try this form first: a CloudData
// record has no coins, fails here and is then decoded as CloudData.
Result<CloudData2> CloudData2::FromNrbf(const NrbfObject& object) {
  NrbfFields fields(object, "CloudData2");
  CloudData2 record;
  fields.Int32("levelCompleted", record.levelCompleted);
  fields.Int32("coins", record.coins);
  fields.BoolList("unlockedIcons", record.unlockedIcons);
  fields.IntList("scores", record.scores);
  // A record without a member would merge as zero coins or no scores.
  fields.Require({"levelCompleted", "coins", "unlockedIcons", "scores"});
  return fields.Finish(std::move(record));
}

Result<CloudData2> CloudData2::Decode(std::span<const std::uint8_t> bytes) {
  return NrbfDecode<CloudData2>(bytes);
}

// Writes exactly the four members FromNrbf requires; leaving one out would make the record fail
// its own decoding.
NrbfObject CloudData2::ToNrbf() const {
  NrbfObject object{"CloudData2"};
  object.Add("levelCompleted", levelCompleted)
      .Add("coins", coins)
      .Add("unlockedIcons", Bools(unlockedIcons))
      .Add("scores", Ints(scores));
  return object;
}

std::vector<std::uint8_t> CloudData2::Encode() const {
  return NrbfWrite(ToNrbf());
}

// Differs from CloudData2 in carrying iconsUnlocked and totalScore and no coins, so GPGSManager
// passes it to GameManager through PutData instead of UpdateGameData.
Result<CloudData> CloudData::FromNrbf(const NrbfObject& object) {
  NrbfFields fields(object, "CloudData");
  CloudData record;
  fields.Int32("levelCompleted", record.levelCompleted);
  fields.Int32("iconsUnlocked", record.iconsUnlocked);
  fields.Int32("totalScore", record.totalScore);
  fields.BoolList("unlockedIcons", record.unlockedIcons);
  fields.IntList("scores", record.scores);
  fields.Require({"levelCompleted", "iconsUnlocked", "totalScore", "unlockedIcons", "scores"});
  return fields.Finish(std::move(record));
}

Result<CloudData> CloudData::Decode(std::span<const std::uint8_t> bytes) {
  return NrbfDecode<CloudData>(bytes);
}

}  // namespace kelvo

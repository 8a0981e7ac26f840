/*
 * Converts between decoded save records and JSON, driven by one table that lists each known class
 * with its members, their kinds, a check and sometimes an encoder. Going out, GraphToJson walks
 * whatever object it gets and doesn't consult the table, so unknown classes print too. Coming in,
 * EncodeRecord looks the class up, refuses names the table lacks, fills an object member by member
 * and turns it into bytes. CheckRecord uses the same table to run a record's own parser over an
 * object.
 */
#include "save_json.h"

#include <functional>

#include "online/user_api_data.h"
#include "state/save_records.h"

namespace kelvo::save_tool {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A new kind needs a case in both MemberFromJson and DefaultValue, which switch over this list.
enum class Kind { Int32, Boolean, String, IntList, BoolList, StringList };

struct MemberSchema {
  const char* name;
  Kind kind;
};

// The order of `members` is the order in which EncodeRecord adds them to the object, so for a
// class without an encoder it is also the order handed to NrbfWrite.
struct RecordSchema {
  const char* className;
  std::vector<MemberSchema> members;
  // The record's own check and, for the records the game writes, its encoder.
  std::function<std::string(const NrbfObject&)> check;
  // Null for Save and CloudData; EncodeRecord then passes the object to NrbfWrite directly.
  std::function<std::vector<std::uint8_t>(const NrbfObject&)> encode;
};

// Runs the record's real parser and keeps only its error text, so a dump is judged by the same
// rules as the game's own reading.
template <typename T>
std::string Check(const NrbfObject& object) {
  auto record = T::FromNrbf(object);
  return record ? std::string() : record.Error();
}

template <typename T>
std::vector<std::uint8_t> Encode(const NrbfObject& object) {
  return T::FromNrbf(object).Value().Encode();
}

const std::vector<RecordSchema>& Records() {
  using K = Kind;
  // Built once, on the first call, and const from then on, which is why FindRecord can hand out
  // pointers into it.
  static const std::vector<RecordSchema> records = {
      {"ScoresData", {{"data", K::IntList}}, Check<ScoresData>, Encode<ScoresData>},
      {"TileUnlockData", {{"data", K::BoolList}}, Check<TileUnlockData>, Encode<TileUnlockData>},
      {"Save",
       {{"stars", K::IntList},
        {"time", K::IntList},
        {"undo", K::IntList},
        {"hint", K::IntList},
        {"shuffle", K::IntList}},
       Check<Save>,
       nullptr},
      {"CloudData2",
       {{"levelCompleted", K::Int32},
        {"coins", K::Int32},
        {"unlockedIcons", K::BoolList},
        {"scores", K::IntList}},
       Check<CloudData2>,
       Encode<CloudData2>},
      {"CloudData",
       {{"levelCompleted", K::Int32},
        {"iconsUnlocked", K::Int32},
        {"totalScore", K::Int32},
        {"unlockedIcons", K::BoolList},
        {"scores", K::IntList}},
       Check<CloudData>,
       nullptr},
      {"UserApiData",
       {{"id", K::Int32},
        {"referred", K::Boolean},
        {"referredTo", K::Int32},
        {"referredBy", K::Int32},
        {"password", K::String},
        {"token", K::String},
        {"refreshToken", K::String},
        {"analyticsData", K::StringList},
        {"savinAnalyticsData", K::StringList}},
       Check<UserApiData>,
       Encode<UserApiData>},
  };
  return records;
}

const RecordSchema* FindRecord(std::string_view className) {
  for (const auto& record : Records()) {
    if (className == record.className) return &record;
  }
  return nullptr;
}

OrderedJson ValueToJson(const NrbfValue& value);

struct ToJson {
  OrderedJson operator()(const NrbfNull&) const { return nullptr; }
  OrderedJson operator()(std::int32_t v) const { return v; }
  OrderedJson operator()(bool v) const { return v; }
  OrderedJson operator()(const NrbfPrimitive& p) const {
    std::string text = p.ToText();
    // Char and Decimal stay text: the character 7 would otherwise turn into the number 7, and a
    // long decimal would lose digits as a double. Other primitives become numbers if their text
    // parses as one, and fall back to text if not.
    bool numeric = p.type != NrbfPrimitiveType::Char && p.type != NrbfPrimitiveType::Decimal;
    if (numeric) {
      Json number = Json::parse(text, nullptr, false);
      if (number.is_number()) return number;
    }
    return text;
  }
  OrderedJson operator()(const std::string& s) const { return s; }
  OrderedJson operator()(const NrbfIntList& l) const { return l.items; }
  OrderedJson operator()(const NrbfBoolList& l) const {
    OrderedJson items = OrderedJson::array();
    for (bool b : l.items) items.push_back(b);
    return items;
  }
  OrderedJson operator()(const NrbfStringList& l) const {
    OrderedJson items = OrderedJson::array();
    for (const auto& s : l.items) items.push_back(s ? OrderedJson(*s) : OrderedJson(nullptr));
    return items;
  }
  OrderedJson operator()(const NrbfStringRefList& l) const {
    OrderedJson items = OrderedJson::array();
    for (const std::string* s : l.items) items.push_back(*s);
    return items;
  }
  OrderedJson operator()(const NrbfNested& n) const {
    // A nested object goes back through GraphToJson, so it appears with its own "class" and
    // "members" at any depth.
    return n.object ? GraphToJson(*n.object) : OrderedJson(nullptr);
  }
  OrderedJson operator()(const NrbfUnsupported& u) const { return {{"unsupported", u.what}}; }
};

OrderedJson ValueToJson(const NrbfValue& value) {
  return std::visit(ToJson{}, value);
}

bool IsInt32(const Json& v) {
  // Large unsigned values must be caught here, before the signed read below: 18446744073709551615
  // read as int64 would become -1 and pass. Negative numbers take the second path, and 1.0 is
  // refused because it is stored as a float.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= 0x7fffffffu;
  if (!v.is_number_integer()) return false;
  auto i = v.get<std::int64_t>();
  return i >= -0x80000000ll && i <= 0x7fffffffll;
}

// One member from JSON; "" or what is wrong with it.
std::string MemberFromJson(Kind kind, const Json& v, NrbfValue& out) {
  if (v.is_null()) return "null is not allowed (the game never writes null)";
  // Shared by the three list kinds: it tests each entry before adding it and stops at the first
  // bad one. For [1, "x"] as an IntList it adds 1, then returns "entry 1 is not a 32-bit integer",
  // counting from 0.
  auto each = [&](auto test, const char* what, auto add) -> std::string {
    if (!v.is_array()) return std::string("expected an array of ") + what;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!test(v[i])) return "entry " + std::to_string(i) + " is not " + what;
      add(v[i]);
    }
    return {};
  };
  switch (kind) {
    case Kind::Int32:
      if (!IsInt32(v)) return "expected a 32-bit integer";
      out = static_cast<std::int32_t>(v.get<std::int64_t>());
      return {};
    case Kind::Boolean:
      if (!v.is_boolean()) return "expected true or false";
      out = v.get<bool>();
      return {};
    case Kind::String:
      if (!v.is_string()) return "expected a string";
      out = v.get<std::string>();
      return {};
    case Kind::IntList: {
      NrbfIntList list;
      auto error = each(IsInt32, "a 32-bit integer", [&](const Json& e) {
        list.items.push_back(static_cast<std::int32_t>(e.get<std::int64_t>()));
      });
      // `out` is set even when an entry failed and then holds only the entries before it;
      // EncodeRecord returns on the error before using it.
      out = std::move(list);
      return error;
    }
    case Kind::BoolList: {
      NrbfBoolList list;
      auto error = each([](const Json& e) { return e.is_boolean(); }, "true or false",
                        [&](const Json& e) { list.items.push_back(e.get<bool>()); });
      out = std::move(list);
      return error;
    }
    case Kind::StringList: {
      NrbfStringList list;
      auto error = each([](const Json& e) { return e.is_string(); }, "a string",
                        [&](const Json& e) { list.items.emplace_back(e.get<std::string>()); });
      out = std::move(list);
      return error;
    }
  }
  return "unknown member kind";
}

// What an absent member becomes: zero, false or something empty, but not null, in line with
// MemberFromJson refusing null.
NrbfValue DefaultValue(Kind kind) {
  switch (kind) {
    case Kind::Int32:
      return std::int32_t{0};
    case Kind::Boolean:
      return false;
    case Kind::String:
      return std::string();
    case Kind::IntList:
      return NrbfIntList{};
    case Kind::BoolList:
      return NrbfBoolList{};
    case Kind::StringList:
      return NrbfStringList{};
  }
  return NrbfNull{};
}

}  // namespace

OrderedJson GraphToJson(const NrbfObject& object) {
  OrderedJson members = OrderedJson::object();
  // ordered_json keeps insertion order, so members print in the order the object holds them.
  for (const auto& member : object.members) members[member.name] = ValueToJson(member.value);
  return {{"class", object.className}, {"members", members}};
}

std::string CheckRecord(const NrbfObject& object, bool& known) {
  const RecordSchema* record = FindRecord(object.className);
  known = record != nullptr;
  return record ? record->check(object) : std::string();
}

Result<std::vector<std::uint8_t>> EncodeRecord(std::string_view className, const Json& members) {
  const RecordSchema* record = FindRecord(className);
  if (!record) {
    return Failure{"unknown record class " + std::string(className) +
                   " (ScoresData, TileUnlockData, Save, CloudData2, CloudData, UserApiData)"};
  }
  if (!members.is_object()) return Failure{"the members must be a JSON object"};
  // Names are checked first so that a typo is reported instead of quietly leaving the real member
  // at its default: {"dat": [1]} for ScoresData fails with "ScoresData has no member dat".
  for (const auto& [name, value] : members.items()) {
    bool found = false;
    for (const auto& schema : record->members) found = found || name == schema.name;
    if (!found) return Failure{std::string(className) + " has no member " + name};
  }
  NrbfObject object(record->className);
  // Looping over the schema, not the JSON, gives every record its full set of members in a fixed
  // order, however the input was arranged.
  for (const auto& schema : record->members) {
    NrbfValue value = DefaultValue(schema.kind);
    auto given = members.find(schema.name);
    if (given != members.end()) {
      std::string error = MemberFromJson(schema.kind, *given, value);
      if (!error.empty()) {
        return Failure{std::string(className) + "." + schema.name + ": " + error};
      }
    }
    object.Add(schema.name, std::move(value));
  }
  return record->encode ? record->encode(object) : NrbfWrite(object);
}

}  // namespace kelvo::save_tool

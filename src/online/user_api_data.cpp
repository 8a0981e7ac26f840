/*
 * Converts the account record to and from an NRBF object. Reading and writing name the members
 * separately, so a name changed in FromNrbf must change in Encode too, or saved records no longer
 * match. The two line lists are deques in memory and pass through helpers that adapt them to the
 * list types used for NRBF.
 */
#include "online/user_api_data.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "platform/nrbf/nrbf_fields.h"

namespace kelvo {
namespace {

// The lines by reference: the account is saved with every fifth of them, up to a thousand.
NrbfStringRefList Strings(const std::deque<std::string>& items) {
  // The list holds pointers into the deque, so the deque must stay alive and unchanged until the
  // bytes are written.
  NrbfStringRefList list;
  list.items.reserve(items.size());
  for (const std::string& item : items) list.items.push_back(&item);
  return list;
}

// StringList works on a vector, so the deque's lines are copied in first and the outcome is moved
// back, replacing what out held.
void Lines(NrbfFields& fields, std::string_view name, std::deque<std::string>& out) {
  std::vector<std::string> read(out.begin(), out.end());
  fields.StringList(name, read);
  out.assign(std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

}  // namespace

Result<UserApiData> UserApiData::FromNrbf(const NrbfObject& object) {
  NrbfFields fields(object, "UserApiData");
  UserApiData record;
  fields.Int32("id", record.id);
  fields.Boolean("referred", record.referred);
  fields.Int32("referredTo", record.referredTo);
  fields.Int32("referredBy", record.referredBy);
  fields.String("password", record.password);
  fields.String("token", record.token);
  fields.String("refreshToken", record.refreshToken);
  Lines(fields, "analyticsData", record.analyticsData);
  Lines(fields, "savinAnalyticsData", record.savinAnalyticsData);
  // The reads above are not checked one by one; Finish decides what the caller gets.
  return fields.Finish(std::move(record));
}

Result<UserApiData> UserApiData::Decode(std::span<const std::uint8_t> bytes) {
  return NrbfDecode<UserApiData>(bytes);
}

std::vector<std::uint8_t> UserApiData::Encode(bool withCredentials) const {
  // A named const string gives both arms of the conditionals below the same type, so choosing a
  // credential makes no temporary copy.
  static const std::string kNone;
  NrbfObject object{"UserApiData"};
  object.Add("id", id)
      .Add("referred", referred)
      .Add("referredTo", referredTo)
      .Add("referredBy", referredBy)
      .Add("password", withCredentials ? password : kNone)
      .Add("token", withCredentials ? token : kNone)
      .Add("refreshToken", withCredentials ? refreshToken : kNone)
      .Add("analyticsData", Strings(analyticsData))
      .Add("savinAnalyticsData", Strings(savinAnalyticsData));
  return NrbfWrite(object);
}

}  // namespace kelvo

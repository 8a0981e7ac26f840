/*
 * Copies the members of a decoded object into the caller's variables, one call per member. Each
 * reader looks its member up by name and overwrites the variable only if the value holds the
 * expected type. The first failure, starting with the class check in the constructor, stays in
 * error_ and turns later calls into no-ops, so a record can call the readers in a row and test
 * once at the end. The object is held by reference and must outlive this reader.
 */
#include "platform/nrbf/nrbf_fields.h"

namespace kelvo {

NrbfFields::NrbfFields(const NrbfObject& object, std::string_view className)
    : object_(object), className_(className) {
  if (object.className != className) {
    error_ = "the root object is of class " + object.className + ", not " + className_;
  }
}

// Null: the member is absent or null (the caller keeps or clears its value).
template <typename T>
const T* NrbfFields::Get(std::string_view name, const char* expected) {
  if (!IsOk()) return nullptr;
  const NrbfValue* value = object_.Find(name);
  if (!value || std::holds_alternative<NrbfNull>(*value)) return nullptr;
  if (const T* typed = std::get_if<T>(value)) return typed;
  error_ = className_ + "." + std::string(name) + ": expected " + expected + ", found " +
           NrbfKindName(*value);
  return nullptr;
}

void NrbfFields::Require(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (!IsOk()) return;
    if (!object_.Find(name)) error_ = className_ + " lacks its member " + std::string(name);
  }
}

void NrbfFields::Int32(std::string_view name, std::int32_t& out) {
  if (const auto* v = Get<std::int32_t>(name, "Int32")) out = *v;
}

void NrbfFields::Boolean(std::string_view name, bool& out) {
  if (const auto* v = Get<bool>(name, "Boolean")) out = *v;
}

void NrbfFields::String(std::string_view name, std::string& out) {
  // Get returns nullptr for an absent member and for a null one alike, so the null case is told
  // apart here: null clears the old value, absent keeps it. The list readers do the same.
  const NrbfValue* value = IsOk() ? object_.Find(name) : nullptr;
  if (value && std::holds_alternative<NrbfNull>(*value)) out.clear();
  if (const auto* v = Get<std::string>(name, "String")) out = *v;
}

void NrbfFields::IntList(std::string_view name, std::vector<std::int32_t>& out) {
  const NrbfValue* value = IsOk() ? object_.Find(name) : nullptr;
  if (value && std::holds_alternative<NrbfNull>(*value)) out.clear();
  if (const auto* v = Get<NrbfIntList>(name, "list of Int32")) out = v->items;
}

void NrbfFields::BoolList(std::string_view name, std::vector<bool>& out) {
  const NrbfValue* value = IsOk() ? object_.Find(name) : nullptr;
  if (value && std::holds_alternative<NrbfNull>(*value)) out.clear();
  if (const auto* v = Get<NrbfBoolList>(name, "list of Boolean")) out = v->items;
}

void NrbfFields::StringList(std::string_view name, std::vector<std::string>& out) {
  const NrbfValue* value = IsOk() ? object_.Find(name) : nullptr;
  if (value && std::holds_alternative<NrbfNull>(*value)) out.clear();
  if (const auto* v = Get<NrbfStringList>(name, "list of String")) {
    // A null item becomes an empty string rather than being dropped, so the positions of the items
    // after it do not shift.
    out.clear();
    out.reserve(v->items.size());
    for (const auto& item : v->items) out.push_back(item.value_or(std::string()));
  }
}

}  // namespace kelvo

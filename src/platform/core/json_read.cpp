/*
 * Turns JSON text into a value and reads an object's members without throwing on a wrong type.
 * Absent members pass silently; mistyped ones go through Wrong, which logs them and sets
 * `damaged_` for good, so callers can check it after their last read.
 */
#include "platform/core/json_read.h"

#include "platform/core/file_read.h"
#include "platform/core/log.h"

namespace kelvo {
namespace {
// How a message shows what a member holds: small values as they are, texts and lists by kind.
std::string Shown(const nlohmann::json& value) {
  // dump() throws on a text that is not valid UTF-8, and a list may be any length, so neither gets
  // that far.
  if (value.is_string()) return "a text";
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  return value.dump();
}
}  // namespace

JsonFields::JsonFields(const nlohmann::json& object, std::string source)
    : object_(object), source_(std::move(source)) {
  if (!object_.is_object()) {
    damaged_ = true;
    LogWarning(source_ + " is " + Shown(object_) +
               ", not an object; every member reads as its default");
  }
}

const nlohmann::json* JsonFields::Find(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  const auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

const nlohmann::json* JsonFields::Array(std::string_view key) {
  const nlohmann::json* value = Find(key);
  // An absent member returns null here without a warning.
  if (!value || value->is_array()) return value;
  Wrong(key, *value, "a list");
  return nullptr;
}

void JsonFields::Wrong(std::string_view key, const nlohmann::json& value, const std::string& kind) {
  damaged_ = true;
  LogWarning(source_ + ": \"" + std::string(key) + "\" is " + Shown(value) + ", not " + kind +
             "; it reads as its default");
}

Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::size_t maxBytes) {
  auto text = ReadRegularTextFile(file, maxBytes);
  if (!text) return Failure{text.Error()};
  // With exceptions off, a syntax error yields a discarded value, which must be checked before
  // use.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) return Failure{file.string() + ": not valid JSON"};
  return j;
}

}  // namespace kelvo

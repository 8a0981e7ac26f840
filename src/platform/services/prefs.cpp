#include "platform/services/prefs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/services/files.h"
#include "platform/services/kept_file.h"
#include "platform/services/save_health.h"

namespace kelvo {
namespace {

// The ordered form would search its keys one by one on every insert: a large file would take
// quadratic time to parse and to write.
using Json = nlohmann::json;

constexpr int kFormat = 1;

std::unique_ptr<Prefs>& Shared() {
  static std::unique_ptr<Prefs> instance;
  return instance;
}

// Floats are kept as their shortest exact text ("0.35", "nan", "-inf"): a JSON number would be
// read back as a double and rounded again, which need not give the same float.
std::string FloatText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<int> ParseInt(const Json& value) {
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(v);
  } else if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v >= kMin && v <= kMax) return static_cast<int>(v);
  }
  return std::nullopt;
}

std::optional<float> ParseFloat(const Json& value) {
  if (value.is_number()) {
    double v = value.get<double>();
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(v);
  }
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (text == "inf") return std::numeric_limits<float>::infinity();
  if (text == "-inf") return -std::numeric_limits<float>::infinity();
  return ParseDecimalFloat(text);
}

// A JSON string as nlohmann writes it (UTF-8 kept, a broken sequence replaced); plain
// printable ASCII, nearly every key and value, is copied as it is.
void AppendJsonString(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
  });
  if (!plain) {
    out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// One section's object, the values of type T in key order, as dump(2) indents it.
template <class T, class Put>
void AppendSection(std::string& out, const Prefs::Values& values, Put put) {
  bool first = true;
  for (const auto& [key, value] : values) {
    const T* v = std::get_if<T>(&value);
    if (!v) continue;
    out += first ? "{\n    " : ",\n    ";
    first = false;
    AppendJsonString(out, key);
    out += ": ";
    put(*v);
  }
  out += first ? "{}" : "\n  }";
}

// Floats compare by their bits: -0 is not 0, and a NaN is the NaN it was.
bool SameValue(const Prefs::Value& a, const Prefs::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

Prefs& Prefs::Instance() {
  auto& instance = Shared();
  if (!instance) instance = std::make_unique<Prefs>(DefaultFile());
  return *instance;
}

void Prefs::ResetInstance() {
  Shared().reset();
}

std::filesystem::path Prefs::DefaultFile() {
  return DataFolderPath() + "/" + std::string(kFileName);
}

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
  Load();
}

Result<Prefs> Prefs::ReadFrom(const std::filesystem::path& file) {
  Prefs prefs;
  prefs.file_ = file;
  if (!FileExists(file)) return prefs;
  auto bytes = ReadWholeFile(file, kMaxKeptFileBytes);
  if (!bytes) return Failure{bytes.Error()};
  auto values =
      Decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!values) return Failure{file.string() + ": " + values.Error()};
  prefs.values_ = std::move(*values);
  return prefs;
}

void Prefs::Reload() {
  file_ = DefaultFile();
  Load();
}

void Prefs::Load() {
  values_.clear();
  std::string text;
  const KeptFileRead read =
      ReadKeptFile(file_, [this, &text](std::span<const std::uint8_t> bytes) -> Result<void> {
        text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto values = Decode(text);
        if (!values) return Failure{values.Error()};
        values_ = std::move(*values);
        return {};
      });
  found_ = read == KeptFileRead::Loaded || read == KeptFileRead::Recovered;
  // The file as read is what a save of an unchanged store would write.
  saved_ = read == KeptFileRead::Loaded ? std::move(text) : std::string();
  savedTo_ = file_;
  clean_ = false;  // the file's text need not be what Encode writes
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const int* value = std::get_if<int>(&found->second);
  return value ? *value : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const float* value = std::get_if<float>(&found->second);
  return value ? *value : defaultValue;
}

std::string Prefs::GetString(std::string_view key, const std::string& defaultValue) const {
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&found->second);
  return value ? *value : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
  Put(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
  Put(key, value);
}

void Prefs::SetString(std::string_view key, std::string value) {
  Put(key, std::move(value));
}

void Prefs::Put(std::string_view key, Value value) {
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else if (SameValue(found->second, value)) {
    return;
  } else {
    found->second = std::move(value);
  }
  clean_ = false;
}

bool Prefs::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
  auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  clean_ = false;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  clean_ = false;
}

bool Prefs::Save(KeptCommit commit) const {
  // Nothing set since the last good save: the file holds this store, unless it went away.
  // (A held write that failed at its commit leaves the file behind: it is written again.)
  const bool fileHolds =
      savedTo_ == file_ && FileExists(file_) && !SaveHealth::Instance().FailingFor(file_);
  if (clean_ && fileHolds) return true;
  std::string text = Encode(values_);
  if (fileHolds && text == saved_) {
    clean_ = true;
    return true;
  }
  if (!WriteKeptFile(file_, text, commit)) {
    saved_.clear();  // what the file holds is not known now
    clean_ = false;
    return false;
  }
  saved_ = std::move(text);
  savedTo_ = file_;
  clean_ = true;
  return true;
}

std::string Prefs::Encode(const Values& values) {
  // The text nlohmann's dump(2) gives, written directly: the game saves after every few
  // changes, and building a JSON tree first cost several times more.
  std::string out = "{\n  \"floats\": ";
  AppendSection<float>(out, values, [&out](float f) { AppendJsonString(out, FloatText(f)); });
  out += ",\n  \"format\": ";
  out += std::to_string(kFormat);
  out += ",\n  \"ints\": ";
  AppendSection<int>(out, values, [&out](int i) { out += std::to_string(i); });
  out += ",\n  \"strings\": ";
  AppendSection<std::string>(out, values,
                             [&out](const std::string& text) { AppendJsonString(out, text); });
  out += "\n}\n";
  return out;
}

Result<Prefs::Values> Prefs::Decode(std::string_view text) {
  Json file = Json::parse(text, nullptr, false);
  if (file.is_discarded()) return Failure{"not JSON"};
  if (!file.is_object()) return Failure{"not a JSON object"};
  auto format = file.find("format");
  if (format == file.end() || !format->is_number_integer() || format->get<int>() != kFormat) {
    return Failure{"missing or unknown \"format\""};
  }
  Values values;
  for (const char* section : {"ints", "floats", "strings"}) {
    auto entries = file.find(section);
    if (entries == file.end()) continue;
    if (!entries->is_object()) {
      return Failure{std::string("\"") + section + "\" is not an object"};
    }
    for (const auto& [key, value] : entries->items()) {
      // One value of the wrong kind costs only its own key.
      const char* wrong = nullptr;
      if (section[0] == 'i') {
        if (auto parsed = ParseInt(value)) {
          values.insert_or_assign(key, *parsed);
        } else {
          wrong = "a 32-bit integer";
        }
      } else if (section[0] == 'f') {
        if (auto parsed = ParseFloat(value)) {
          values.insert_or_assign(key, *parsed);
        } else {
          wrong = "a float";
        }
      } else if (value.is_string()) {
        values.insert_or_assign(key, value.get<std::string>());
      } else {
        wrong = "a string";
      }
      if (wrong) {
        LogWarning("Preferences: " + std::string(section) + "." + key + " is not " + wrong +
                   "; it reads as its default");
      }
    }
  }
  return values;
}

}  // namespace kelvo

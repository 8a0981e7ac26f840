#pragma once
// The key-value preference store: int, float and string values by key, kept in memory and
// written to "prefs.json" in the data folder by Save(). A file that does not decode is moved
// aside and its last good copy is loaded instead; a value of the wrong kind reads as the default
// of its key, and the rest of the file is kept.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/result.h"
#include "platform/services/kept_file.h"

namespace kelvo {

class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  // The store of the current data folder, loaded on first use.
  static Prefs& Instance();
  // Drops the process-wide store unsaved; the next Instance() loads from the current data folder.
  static void ResetInstance();

  static constexpr std::string_view kFileName = "prefs.json";
  static std::filesystem::path DefaultFile();  // the data folder's "prefs.json"

  // Loads `file`; a missing file gives an empty store, a broken one is moved aside.
  explicit Prefs(std::filesystem::path file);
  // Reads `file` without changing anything on disk: nothing, with the reason, when it is broken.
  static Result<Prefs> ReadFrom(const std::filesystem::path& file);

  // Loads again from the current data folder (after SetDataFolder), dropping unsaved changes.
  void Reload();

  // A key that is absent or holds another type reads as the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the store to its file atomically; false (and a warning in the log) when that fails.
  // A store that has not changed since its last good save is not written again (the game
  // saves at quit what every change already stored, and a write costs several disk syncs).
  bool Save(KeptCommit commit = KeptCommit::Synced) const;

  const Values& All() const { return values_; }
  // Whether the load found anything: false at a first start, and when the file and its last good
  // copy are both lost.
  bool FoundStoredValues() const { return found_; }
  const std::filesystem::path& File() const { return file_; }

  // The file's text for the store, and back; Decode fails with the reason.
  static std::string Encode(const Values& values);
  static Result<Values> Decode(std::string_view text);

 private:
  Prefs() = default;
  void Load();
  void Put(std::string_view key, Value value);

  std::filesystem::path file_;
  Values values_;
  bool found_ = false;
  mutable std::string saved_;  // the text of the last good save to file_
  mutable std::filesystem::path savedTo_;
  // Nothing changed since the last good save to savedTo_, so Save need not encode.
  mutable bool clean_ = false;
};

}  // namespace kelvo

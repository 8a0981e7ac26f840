/*
 * Typed access to the Prefs singleton. The checked readers replace an unusable number in what they
 * return and leave the stored one as it is. The SaveData and LoadData overloads choose the store's
 * int, float or string form from the argument's type, so a key should be loaded with the type it
 * was saved with.
 */
#include "state/stored_prefs.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/services/prefs.h"

namespace kelvo {
namespace {

void Outside(const char* key, const std::string& value, const std::string& reads) {
  LogWarning(std::string("Preferences: ") + key + " " + value + " is out of range; it reads as " +
             reads);
}

}  // namespace

// Both bounds are included: with a range of 0 to 2, a stored 2 is returned and a stored 3 gives
// `outside`. The default passes through the same check.
int CheckedInt(const char* key, int defaultValue, int low, int high, int outside) {
  const int value = Prefs::Instance().GetInt(key, defaultValue);
  if (value >= low && value <= high) return value;
  Outside(key, std::to_string(value), std::to_string(outside));
  return outside;
}

float CheckedFloat(const char* key, float defaultValue, float low, float high, float outside) {
  const float value = Prefs::Instance().GetFloat(key, defaultValue);
  // NaN would fail the comparisons anyway; isfinite also turns away an infinity when a bound is
  // itself infinite.
  if (std::isfinite(value) && value >= low && value <= high) return value;
  Outside(key, std::to_string(value), std::to_string(outside));
  return outside;
}

void SaveData(std::string_view name, int value) {
  Prefs::Instance().SetInt(name, value);
}

void SaveData(std::string_view name, float value) {
  Prefs::Instance().SetFloat(name, value);
}

void SaveData(std::string_view name, const std::string& value) {
  Prefs::Instance().SetString(name, value);
}

// Without this overload a string literal would convert to bool ahead of std::string and be stored
// as 1.
void SaveData(std::string_view name, const char* value) {
  Prefs::Instance().SetString(name, value);
}

void SaveData(std::string_view name, bool value) {
  Prefs::Instance().SetInt(name, value ? 1 : 0);
}

int LoadData(std::string_view name, int defaultValue) {
  return Prefs::Instance().GetInt(name, defaultValue);
}

float LoadData(std::string_view name, float defaultValue) {
  return Prefs::Instance().GetFloat(name, defaultValue);
}

std::string LoadData(std::string_view name, const std::string& defaultValue) {
  return Prefs::Instance().GetString(name, defaultValue);
}

std::string LoadData(std::string_view name, const char* defaultValue) {
  return Prefs::Instance().GetString(name, defaultValue);
}

bool LoadData(std::string_view name, bool defaultValue) {
  Prefs& prefs = Prefs::Instance();
  // Tells a missing key, which gives the default, from a stored 0, which is false even when the
  // default is true.
  if (!prefs.HasKey(name)) return defaultValue;
  return prefs.GetInt(name, 0) == 1;
}

}  // namespace kelvo

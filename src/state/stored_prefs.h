#pragma once
// Values of the preference store as the game's state reads and writes them: numbers checked
// against their range, flags stored as 1 or 0, and any key by its type.
#include <string>
#include <string_view>

namespace kelvo {

// A stored int outside [low, high] reads as `outside`, and the log says so.
int CheckedInt(const char* key, int defaultValue, int low, int high, int outside);
// A stored float that is not finite or lies outside [low, high] reads as `outside`.
float CheckedFloat(const char* key, float defaultValue, float low, float high, float outside);

// Any key of the preference store. A bool is stored as 1 or 0 and reads true only as 1.
void SaveData(std::string_view name, int value);
void SaveData(std::string_view name, float value);
void SaveData(std::string_view name, const std::string& value);
void SaveData(std::string_view name, const char* value);  // text, not the bool form
void SaveData(std::string_view name, bool value);
int LoadData(std::string_view name, int defaultValue);
float LoadData(std::string_view name, float defaultValue);
std::string LoadData(std::string_view name, const std::string& defaultValue);
std::string LoadData(std::string_view name, const char* defaultValue);
bool LoadData(std::string_view name, bool defaultValue);

}  // namespace kelvo

/*
 * Reads the colours of the seven themes from a JSON file into a Palette, or returns a message that
 * says what is wrong. Two local helpers check and copy the keys, one for a single colour and one
 * for an array with one entry per theme, and both parse text through ParseHexColor. The first bad
 * key ends the load, so a caller gets a complete palette or none.
 */
#include "state/palette.h"

#include <nlohmann/json.hpp>

#include "platform/core/file_read.h"
#include "platform/core/json_read.h"

namespace kelvo {

std::optional<Color> ParseHexColor(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  // Alpha starts at 255, so the short form is opaque.
  unsigned v[4] = {0, 0, 0, 255};
  // i is 0, 2, 4 and, in the long form, 6; each step reads the two digits after it into v[i / 2].
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const std::string byte = text.substr(i + 1, 2);
    // Checked first because stoul throws on non-digits and would accept a sign or a space, as in
    // "+5".
    if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    v[i / 2] = static_cast<unsigned>(std::stoul(byte, nullptr, 16));
  }
  // "#FF8000" becomes 1, about 0.502, 0 and 1.
  return Color{v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
}

Result<Palette> LoadPalette(const std::string& path) {
  auto read = ReadJsonFile(path, kMaxDesignFileBytes);
  if (!read) return Failure{read.Error()};
  const nlohmann::json& j = *read;
  if (!j.is_object()) return Failure{path + ": not a JSON object"};
  Palette p;
  std::string error;
  auto one = [&](const char* key, Color& out) {
    // The order matters: indexing a const object by an absent key is undefined, and get throws on
    // a non-string.
    if (!j.contains(key) || !j[key].is_string() || !ParseHexColor(j[key].get<std::string>())) {
      error = path + ": \"" + key + "\" is missing or not a colour";
      return false;
    }
    out = *ParseHexColor(j[key].get<std::string>());
    return true;
  };
  auto seven = [&](const char* key, Palette::PerTheme& out) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != kThemeCount) {
      error = path + ": \"" + key + "\" needs one colour per theme (7)";
      return false;
    }
    for (int i = 0; i < kThemeCount; ++i) {
      auto c = j[key][i].is_string() ? ParseHexColor(j[key][i].get<std::string>()) : std::nullopt;
      if (!c) {
        error = path + ": \"" + key + "\" entry " + std::to_string(i) + " is not a colour";
        return false;
      }
      out[i] = *c;
    }
    return true;
  };
  // && stops at the first failure, so error keeps the message for that key.
  const bool ok = seven("LightColor", p.LightColor) && seven("MediumColor", p.MediumColor) &&
                  seven("DarkColor", p.DarkColor) && seven("TileDotsColors", p.TileDotsColors) &&
                  seven("rewardBackColors", p.rewardBackColors) &&
                  one("backgroudWhite", p.backgroundLight) &&
                  one("backgroudDark", p.backgroundDark) && one("Dark12", p.Dark12) &&
                  one("Dark26", p.Dark26) && one("Dark39", p.Dark39) && one("DarkC6", p.DarkC6) &&
                  one("white", p.white) && one("whiteBack", p.whiteBack) &&
                  one("whiteShadow", p.whiteShadow) && one("darkShadow", p.darkShadow) &&
                  one("whiteText", p.whiteText) && one("blackText", p.blackText);
  if (!ok) return Failure{error};
  return p;
}

}  // namespace kelvo

/*
 * Resolves fontconfig patterns to font files and remembers the answers for the whole run. FindFont
 * looks in its map and calls Match on a miss; Match parses the pattern, applies the
 * configuration's substitutions, and copies the results out before the fontconfig objects that own
 * the strings are destroyed.
 */
#include "platform/render/sdl_fonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>

namespace kelvo::sdl {
namespace {

const FcChar8* Text(const std::string& s) {
  return reinterpret_cast<const FcChar8*>(s.c_str());
}

bool HasFamily(FcPattern* font, const FcChar8* family) {
  FcChar8* name = nullptr;
  // A font can list several family names, such as localised ones, so the index runs until
  // fontconfig reports no more.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, family) == 0) return true;
  return false;
}

FontFile Match(const std::string& pattern) {
  FontFile found;
  // The default configuration stays loaded for the whole run, lookups reuse it, and it is
  // released at exit (so a leak checker sees nothing of it).
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);
    return true;
  }();
  if (!ready) return found;
  FcPattern* wanted = FcNameParse(Text(pattern));
  if (wanted == nullptr) return found;
  FcChar8* family = nullptr;
  const bool named = FcPatternGetString(wanted, FC_FAMILY, 0, &family) == FcResultMatch;
  // Copied now because substitution can add other families to the pattern, and the pattern is
  // destroyed before the comparison that sets exact.
  const std::string wantedFamily = named ? reinterpret_cast<const char*>(family) : "";
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  if (font == nullptr) return found;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
    found.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &found.index);
    FcChar8* name = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
      found.family = reinterpret_cast<const char*>(name);
    found.exact = named && HasFamily(font, Text(wantedFamily));
    FcBool colour = FcFalse;
    found.colour = FcPatternGetBool(font, FC_COLOR, 0, &colour) == FcResultMatch && colour;
  }
  FcPatternDestroy(font);
  return found;
}

}  // namespace

const FontFile& FindFont(const std::string& pattern) {
  // Map nodes do not move and none is erased, so returned references stay valid as entries are
  // added. Failed lookups are kept too, and are not retried.
  static std::map<std::string, FontFile> found;
  auto it = found.find(pattern);
  if (it == found.end()) it = found.emplace(pattern, Match(pattern)).first;
  return it->second;
}

}  // namespace kelvo::sdl

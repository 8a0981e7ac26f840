/*
 * Reads the build's settings from a JSON file into one object shared by the whole program. Both
 * accessors return that same object, so a change made through MutableSettings shows in Settings.
 */
#include "state/build_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "state/game_config.h"

namespace kelvo {

BuildSettings& MutableSettings() {
  // Filled on the first call to either accessor, so dataDir must be set before then; later changes
  // to it have no effect here.
  static BuildSettings settings = [] {
    BuildSettings s;
    const std::string path = Config().dataDir + "/settings.json";
    std::ifstream in(path);
    // Parses without exceptions: a missing or broken file yields a discarded value, which fails
    // the object check below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
      LogWarning(path + ": missing or not valid JSON; build settings are empty");
      return s;
    }
    auto get = [&](const char* key, std::string& out) {
      if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
    };
    get("appPackageId", s.appPackageId);
    get("storePageUrl", s.storePageUrl);
    get("apiBaseUrl", s.apiBaseUrl);
    get("apiToken", s.apiToken);
    get("gameName", s.gameName);
    get("caFile", s.caFile);
    get("gameServicesFolder", s.gameServicesFolder);
    get("adAppKey", s.adAppKey);
    get("privacyPolicyUrl", s.privacyPolicyUrl);
    get("termsOfServiceUrl", s.termsOfServiceUrl);
    get("dynamicLinkHost", s.dynamicLinkHost);
    get("deepLinkHost", s.deepLinkHost);
    get("leaderboardId", s.leaderboardId);
    get("dataFolderName", s.dataFolderName);
    return s;
  }();
  return settings;
}

const BuildSettings& Settings() {
  return MutableSettings();
}

}  // namespace kelvo

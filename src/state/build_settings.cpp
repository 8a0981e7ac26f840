/*
 * Reads settings.json once into a single BuildSettings that both accessors share, so a change made
 * through MutableSettings() shows in Settings() too. The first call of either does the reading:
 * Config().dataDir must be set before it, and changing the folder later has no effect.
 */
#include "state/build_settings.h"

#include "platform/core/file_read.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "state/game_config.h"

namespace kelvo {

BuildSettings& MutableSettings() {
  static BuildSettings settings = [] {
    BuildSettings s;
    const std::string path = Config().dataDir + "/settings.json";
    auto read = ReadJsonFile(path, kMaxDesignFileBytes);
    if (!read || !read->is_object()) {
      LogWarning((read ? path + ": not a JSON object" : read.Error()) +
                 "; build settings are empty");
      return s;
    }
    JsonFields fields(*read, path);
    // The field's present value is passed as the default, so a missing key leaves it as it was.
    auto get = [&fields](const char* key, std::string& out) { out = fields.String(key, out); };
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

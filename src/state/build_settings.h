#pragma once
// Settings fixed per build (addresses, identifiers, keys), read from the build's settings file.
#include <string>

namespace kelvo {

struct BuildSettings {
  std::string appPackageId;
  std::string storePageUrl;
  std::string apiBaseUrl;
  std::string apiToken;
  std::string gameName;
  std::string caFile;              // CA certificates to trust for the backend; empty: the system's
  std::string gameServicesFolder;  // the local game-services folder; empty: beside the data folder
  std::string adAppKey;
  std::string privacyPolicyUrl;
  std::string termsOfServiceUrl;
  std::string dynamicLinkHost;
  std::string deepLinkHost;
  std::string leaderboardId;
  std::string dataFolderName;  // the player's data folder under the user's data home
};

// Loaded once from <dataDir>/settings.json; a missing key keeps an empty value.
const BuildSettings& Settings();
// Tools and tests point a run elsewhere (the bot's --server, --ca and --services).
BuildSettings& MutableSettings();

}  // namespace kelvo

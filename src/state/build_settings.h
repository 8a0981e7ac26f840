#pragma once
// Settings fixed per build (addresses, identifiers, keys), read from the build's settings file.
#include <string>

namespace kelvo {

struct BuildSettings {
  std::string appPackageId;
  std::string storePageUrl;
  std::string apiBaseUrl;
  std::string apiToken;
  std::string adAppKey;
  std::string privacyPolicyUrl;
  std::string termsOfServiceUrl;
  std::string dynamicLinkHost;
  std::string deepLinkHost;
  std::string leaderboardId;
};

// Loaded once from <dataDir>/settings.json; a missing key keeps an empty value.
const BuildSettings& Settings();

}  // namespace kelvo

#pragma once
// Where the tests find the design data and the assets baked by the kelvo_assets target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "state/game_config.h"

namespace kelvo::testing {

inline std::string DataPath(const std::string& file) {
  return Config().dataDir + "/" + file;
}
inline std::string AssetPath(const std::string& file) {
  return Config().assetDir + "/" + file;
}

inline nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path << " cannot be opened";
  return nlohmann::json::parse(in, nullptr, false);
}

// Baked assets exist only after the build's kelvo_assets step has run.
#define KELVO_REQUIRE_ASSET(path)            \
  ASSERT_TRUE(std::filesystem::exists(path)) \
      << path << " is missing: build the kelvo_assets target (it runs with the default build)"

}  // namespace kelvo::testing

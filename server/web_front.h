// The browser game beside the API: the folder scripts/build-web.sh made, served at "/", and the
// API's answers to pages of other origins (CORS), for the origins configured only.
#pragma once

#include <string>
#include <vector>

#include "http.h"

namespace kelvo::server {

struct WebFrontSettings {
  std::string folder;                // empty: no game is served
  std::vector<std::string> origins;  // "https://host[:port]" that may call the API from a page
};

// Reads the folder's files once (a missing or unreadable folder throws) and mounts them at
// their names, and the page at "/": mounted before the API, the game's page takes "/" from the
// referral link page (the game reads the link's ?ref= itself).
void MountWebFront(Router& router, const WebFrontSettings& settings);

// The Content-Type of a file of the game's folder, by its extension.
std::string WebContentType(const std::string& name);

}  // namespace kelvo::server

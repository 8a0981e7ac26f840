#pragma once
// Opens an address in the system browser or store. Headless runs only record it.
#include <string>
#include <vector>

namespace kelvo {

void OpenUrl(const std::string& url);
// The window host turns the real browser on; tests read what would have opened.
void EnableSystemBrowser(bool on);
const std::vector<std::string>& OpenedUrls();

}  // namespace kelvo

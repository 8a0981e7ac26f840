// Kelvo in the browser: the page's address is the game's link (a referral opens it as
// "https://HOST/?ref=ID"), and the game lives as long as the page does.
#include <iostream>

#include "app/game_app.h"
#include "app/web_probe.h"
#include "platform/hosts/web/web_storage.h"
#include "platform/services/deep_links.h"
#include "platform/services/paths.h"

int main(int argc, char** argv) {
  kelvo::SetGameIdentity();
  if (const kelvo::ResourceFolders& found = kelvo::Resources(); !found.error.empty()) {
    std::cerr << "kelvo: " << found.error << "\n";
    return 1;
  }
  kelvo::WebStorage::Install();
  if (argc > 1) kelvo::DeepLinks::SetLaunchLink(argv[1]);
  kelvo::HostOptions host;
  host.headless = false;
  // The page keeps the game: the browser calls its frames after main has returned.
  auto* app = new kelvo::GameApp(host);
  kelvo::ProbeEngine(app->engine());
  return app->Run();
}

// Kelvo: the desktop game window.
#include "app/game_app.h"

int main() {
  kelvo::HostOptions options;
  options.headless = false;
  kelvo::GameApp app(options);
  return app.Run();
}

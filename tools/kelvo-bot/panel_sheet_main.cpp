// kelvo-panel-sheet OUT.png: every menu panel in all seven themes, drawn headless, on one
// contact sheet (one row per panel, the themes from Red to Dark left to right).
#include <iostream>
#include <string>

#include "panel_look.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  using namespace kelvo;
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::cerr << "usage: kelvo-panel-sheet OUT.png\n"
                 "Draws every menu panel in the seven themes and writes them side by side.\n";
    return argc == 2 ? 0 : 2;
  }
  SetLogSink([](LogLevel, std::string_view) {});  // the game's own log is not this tool's output
  PanelLooker looker;
  std::vector<PanelLook> looks;
  for (const std::string& panel : PanelLooker::MenuPanels())
    for (int theme = 0; theme < kThemeCount; ++theme) {
      auto look = looker.Look(panel, static_cast<UIColor>(theme));
      if (!look) {
        std::cerr << "cannot open " << panel << '\n';
        return 1;
      }
      looks.push_back(std::move(*look));
    }
  if (auto r = SavePng(ContactSheet(looks, kThemeCount, 6), argv[1]); !r) {
    std::cerr << r.Error() << '\n';
    return 1;
  }
  return 0;
}

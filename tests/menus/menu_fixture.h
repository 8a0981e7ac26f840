#pragma once
// The main menu's switcher with the state hub, and the shipped panel templates (or a folder
// of test templates): the same objects the game builds, without a renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/component_registry.h"
#include "board/board_fixture.h"
#include "menus/menu_panel_switcher.h"
#include "platform/core/log.h"
#include "platform/ui/ui_template.h"
#include "state/game_config.h"

namespace kelvo::testing {

class MenuTest : public BoardTest {
 protected:
  std::vector<std::string> warnings;

  MenuTest() {
    InstallGameTemplates(Config().dataDir + "/panels");
    SetLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
  }
  ~MenuTest() override { SetLogSink({}); }

  // Scene 0 is the menu with its switcher; scene 1 a bare level, for leaving the menu.
  void LoadMenu(bool acceptConsent = true) {
    engine.SetSceneList({{"Menu",
                          [](Engine& e) {
                            CreateManagers(e);
                            e.CreateObject("MainCanvas").AddComponent<MenuPanelSwitcher>();
                          }},
                         {"Level", [](Engine&) {}}});
    engine.LoadScene(0);
    engine.ApplyPendingLoads();
    engine.Step();
    // A first start asks for ad consent over everything: the player accepts.
    if (GameObject* accept = engine.FindObject("AcceptButton"); accept && acceptConsent) {
      engine.StepSeconds(1);
      TapUi(*accept);
      engine.Step();
    }
  }

  void Back() {
    engine.input().KeyDown(Key::Back);
    engine.Step();
  }
  // Live panel roots, by their root object's name.
  int Count(std::string_view rootName) {
    int n = 0;
    for (const auto& o : engine.objects())
      if (!o->destroyed() && o->activeInHierarchy() && o->name() == rootName) ++n;
    return n;
  }
  std::vector<PanelType>& stack() { return hub().panelTypes; }
  // Templates written for one test into a folder of its own, installed as the library.
  void InstallTestTemplates(const std::vector<std::pair<std::string, std::string>>& files) {
    const auto folder = dataDir / "panels";
    std::filesystem::create_directories(folder);
    for (auto& [name, json] : files) std::ofstream(folder / (name + ".json")) << json;
    InstallGameTemplates(folder.string());
  }
};

}  // namespace kelvo::testing

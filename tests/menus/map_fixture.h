#pragma once
// The real main screen over a generated set of levels (empty scenes, as many as a test
// needs), with the shipped panel templates.
#include <string>

#include "app/scenes.h"
#include "menus/menu_fixture.h"

namespace kelvo::testing {

class MapTest : public MenuTest {
 protected:
  // The main menu of a game with this many levels; the player may play up to currentLevel.
  void LoadMainScreen(int levels, int currentLevel = 1) {
    std::vector<SceneInfo> scenes{{"MainMenu", BuildStartScene}};
    for (int i = 1; i <= levels; ++i)
      scenes.push_back({"Level " + std::to_string(i), [](Engine&) {}});
    scenes.push_back({"UI", [](Engine&) {}});
    engine.SetSceneList(std::move(scenes));
    engine.LoadScene(0);
    engine.ApplyPendingLoads();
    engine.Step();
    if (GameObject* accept = engine.FindObject("AcceptButton")) {
      engine.StepSeconds(1);
      TapUi(*accept);
    }
    progress().currentLevel = currentLevel;
    engine.StepSeconds(1.2f);  // the play button has grown in
  }
  GameObject& Named(std::string_view name) {
    for (const auto& o : engine.objects())
      if (!o->destroyed() && o->activeInHierarchy() && o->name() == name) return *o;
    ADD_FAILURE() << "nothing named " << name << " is shown";
    static GameObject* none = nullptr;
    return *none;
  }
  bool IsShown(std::string_view name) {
    for (const auto& o : engine.objects())
      if (!o->destroyed() && o->activeInHierarchy() && o->name() == name) return true;
    return false;
  }
  // Opens the map and waits until every button has grown in.
  void OpenMap() {
    hub().OpenPanel.Raise(PanelType::Levels);
    engine.StepSeconds(2.5f);
  }
  static std::string ButtonName(int k) {
    return std::string("LevelButton") + (k < 10 ? "0" : "") + std::to_string(k);
  }
};

}  // namespace kelvo::testing

#include "app/scenes.h"

#include <memory>
#include <optional>

#include "app/component_registry.h"
#include "app/managers.h"
#include "board/level_file.h"
#include "board/level_scene.h"
#include "board/level_unavailable.h"
#include "board/ui_scene.h"
#include "menus/main_menu_scene.h"
#include "platform/core/log.h"

namespace kelvo {

void BuildStartScene(Engine& engine) {
  BuildManagers(engine);
  BuildMainMenuScene(engine);
}

std::vector<SceneInfo> BuildSceneList(const std::string& dataDir,
                                      std::vector<std::string>* errors) {
  // Panels are created from templates while these scenes run.
  InstallGameTemplates(dataDir + "/panels");
  std::vector<SceneInfo> scenes;
  scenes.push_back({"MainMenu", BuildStartScene});
  // A level's number is its file's: one that is missing or does not load keeps its place,
  // so later levels, stored scores and the unlocked level still point at the right boards.
  const LevelFiles levels = FindLevelFiles(dataDir);
  auto refuse = [errors](const std::string& fault) {
    LogWarning("level refused: " + fault);
    if (errors) errors->push_back(fault);
  };
  for (const std::string& fault : levels.faults) refuse(fault);
  for (std::size_t i = 0; i < levels.files.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::string name = "Level " + std::to_string(number);
    std::optional<LevelLayout> layout;
    if (!levels.files[i].empty()) {
      auto loaded = LoadLevelFile(levels.files[i]);
      if (loaded) {
        layout = std::move(loaded).Value();
      } else {
        refuse(loaded.Error());
      }
    }
    if (!layout) {
      scenes.push_back({name, [number](Engine& e) { BuildUnavailableLevelScene(e, number); }});
      continue;
    }
    auto shared = std::make_shared<LevelLayout>(std::move(*layout));
    scenes.push_back({name, [shared](Engine& e) { BuildLevelScene(e, *shared); }});
  }
  scenes.push_back({"UI", BuildLevelUiScene});
  return scenes;
}

}  // namespace kelvo

#include "app/scenes.h"

#include <memory>

#include "app/component_registry.h"
#include "board/level_file.h"
#include "board/level_scene.h"
#include "board/ui_scene.h"
#include "menus/main_menu_scene.h"
#include "platform/services/log.h"

namespace kelvo {

std::vector<SceneInfo> BuildSceneList(const std::string& dataDir,
                                      std::vector<std::string>* errors) {
  // Panels are created from templates while these scenes run.
  InstallGameTemplates(dataDir + "/panels");
  std::vector<SceneInfo> scenes;
  scenes.push_back({"MainMenu", BuildMainMenuScene});
  for (const std::string& path : ListLevelFiles(dataDir)) {
    std::string error;
    auto layout = LoadLevelFile(path, error);
    if (!layout) {
      LogWarning("level refused: " + error);
      if (errors) errors->push_back(error);
      continue;
    }
    auto shared = std::make_shared<LevelLayout>(std::move(*layout));
    const std::string name = "Level " + std::to_string(scenes.size());
    scenes.push_back({name, [shared](Engine& e) { BuildLevelScene(e, *shared); }});
  }
  scenes.push_back({"UI", BuildLevelUiScene});
  return scenes;
}

}  // namespace kelvo

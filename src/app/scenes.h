#pragma once
// The app's scene list: the main menu, one scene per shipped level, and the "UI" scene.
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace kelvo {

// Scene 0: the managers on the first load (app/managers.h), then the main menu.
void BuildStartScene(Engine& engine);

// Level files that do not load are left out, each with a warning naming the file and the fault.
std::vector<SceneInfo> BuildSceneList(const std::string& dataDir,
                                      std::vector<std::string>* errors = nullptr);

}  // namespace kelvo

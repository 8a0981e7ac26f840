#pragma once
// Every component a panel template may carry, by type name, and the game's colour names
// ("theme:light|medium|dark|background|card|text|ink|reward", "palette:<member>") for the
// templates.
#include <string>

#include "platform/ui/ui_template.h"

namespace kelvo {

ComponentRegistry BuildComponentRegistry();
// Makes the templates in folder the ones the game creates its panels from.
void InstallGameTemplates(const std::string& folder);

}  // namespace kelvo

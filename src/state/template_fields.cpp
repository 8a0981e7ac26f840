/*
 * Finds a panel type by comparing the field's text with the ToString name of each value.
 */
#include "state/template_fields.h"

namespace kelvo {

PanelType PanelTypeField(const ComponentContext& ctx, std::string_view field) {
  const std::string name = ctx.Required(field);
  // AskReminders must remain the last value, or the names after it would be refused.
  for (int i = 0; i <= static_cast<int>(PanelType::AskReminders); ++i)
    if (name == ToString(static_cast<PanelType>(i))) return static_cast<PanelType>(i);
  throw TemplateFault{"'" + std::string(field) + "' is no panel type: '" + name + "'"};
}

}  // namespace kelvo

#pragma once
// UI templates: trees of UI objects described in design data (one JSON file per template,
// named after the template), created on demand. A template's components are named by type
// and built by factories of a ComponentRegistry, so the engine knows none of the game's
// components.
//
// A node:
//   { "name": "Window",
//     "rect": { "anchor": [0.5, 0.5] | "anchorMin"/"anchorMax", "pivot": [x, y],
//               "pos": [x, y], "size": [w, h], "stretch": inset, "scale": [x, y],
//               "fitWidth": 0.94 (shrinks the node, whole, to that share of a narrow canvas) },
//     "canvas": { "sortingOrder": 50 },            (the root of a panel)
//     "canvasGroup": { "alpha": 1, "blocksRaycasts": true },
//     "image": { "sprite": "RoundRectShadow", "color": "#RRGGBB[AA]" | "theme:light" | ...,
//                "radius": 40, "fill": "horizontal", "fillAmount": 0, "raycast": false,
//                "alpha": 0.5 },
//     "text": { "text": "PLAY", "size": 64, "color": "...", "align": "left|center|right",
//               "minSize": 40 (one line: smaller down to this size, then cut; see Text) },
//     "button": true,
//     "inputField": { "text": "NodeWithText", "placeholder": "NodeWithText",
//                     "digitsOnly": true, "characterLimit": 10 },  (see input_field.h)
//     "repeat": 40,  (this node 40 times: "{n}" in its texts reads 1..40, "{nn}" 01..40, and a
//                     field that is "{number}" becomes that number)
//     "active": false,
//     "components": [ { "type": "PopupScript", "timeDelay": 0.2, "target": "OtherNode" } ],
//     "children": [ ... ] }
// Fields that name other nodes hold the node's name, unique within the template.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/result.h"
#include "platform/ui/ui.h"

namespace kelvo {

// Thrown by factories and helpers while a template is built; the loader adds the file and
// node to the message and reports it as a failed creation.
struct TemplateFault {
  std::string message;
};

// Colours the design data names by role ("theme:light", "palette:Dark12"): the game answers
// them for the engine the panel is built in (none while a template is read); nothing means the
// name is unknown. Plain "#RRGGBB[AA]" needs no resolver.
using ColorResolver =
    std::function<std::optional<Color>(const Engine* engine, std::string_view name)>;

class ComponentContext {
 public:
  ComponentContext(GameObject& object, const nlohmann::json& fields,
                   const std::map<std::string, GameObject*, std::less<>>& nodes,
                   const ColorResolver& colors)
      : object_(object), fields_(fields), nodes_(nodes), colors_(colors) {}

  GameObject& object() const { return object_; }
  const nlohmann::json& fields() const { return fields_; }
  bool Has(std::string_view field) const { return fields_.contains(field); }

  // Typed fields: a wrong type faults; a missing field gives the fallback.
  float Float(std::string_view field, float fallback = 0) const;
  int Int(std::string_view field, int fallback = 0) const;
  bool Bool(std::string_view field, bool fallback = false) const;
  std::string String(std::string_view field, std::string fallback = {}) const;
  Vec2 Vector(std::string_view field, Vec2 fallback = {}) const;
  Color ColorField(std::string_view field, Color fallback = {}) const;
  // A field that must be there.
  std::string Required(std::string_view field) const;

  // The node a field names; faults when the field is missing or names no node.
  GameObject& Node(std::string_view field) const;
  GameObject* OptionalNode(std::string_view field) const;
  // A component on the node a field names; faults when that node has none.
  template <class T>
  T& NodeComponent(std::string_view field) const {
    if (T* c = Node(field).template GetComponent<T>()) return *c;
    throw TemplateFault{"node '" + String(field) + "' named by '" + std::string(field) +
                        "' lacks the needed component"};
  }
  // Nodes named by an array field.
  std::vector<GameObject*> Nodes(std::string_view field) const;
  // The component on the node an optional field names; null when the field is not there.
  template <class T>
  T* OptionalNodeComponent(std::string_view field) const {
    return OptionalNode(field) ? &NodeComponent<T>(field) : nullptr;
  }
  // The components on the nodes an optional array field names; faults when one has none.
  template <class T>
  std::vector<T*> NodeComponents(std::string_view field) const {
    std::vector<T*> out;
    if (!Has(field)) return out;
    for (GameObject* o : Nodes(field)) {
      T* t = o->template GetComponent<T>();
      if (!t)
        throw TemplateFault{"'" + std::string(field) + "' names '" + o->name() +
                            "', which lacks the needed component"};
      out.push_back(t);
    }
    return out;
  }

  Color ResolveColor(const std::string& text) const;

 private:
  GameObject& object_;
  const nlohmann::json& fields_;
  const std::map<std::string, GameObject*, std::less<>>& nodes_;
  const ColorResolver& colors_;
};

using ComponentFactory = std::function<void(ComponentContext&)>;

class ComponentRegistry {
 public:
  void Register(std::string type, ComponentFactory factory);
  const ComponentFactory* Find(std::string_view type) const;
  bool Has(std::string_view type) const { return Find(type) != nullptr; }
  ColorResolver colors;
  // Runs on every built template's root before it wakes (the game adds what all panels share).
  std::function<void(GameObject& root)> onBuilt;

 private:
  std::map<std::string, ComponentFactory, std::less<>> factories_;
};

// The button on an object, added when it has none: factories of clickable components use it.
Button& EnsureButton(GameObject& object);
// The same, and the button plays the click sound itself before its handlers.
Button& ClickingButton(GameObject& object);

struct UiTemplate {
  std::string name;
  std::string path;
  nlohmann::json root;
};

// A template in the form its objects are built from.
struct TemplateNode;

// Reads "<folder>/<name>.json"; a failure says why.
Result<UiTemplate> LoadUiTemplate(const std::string& folder, std::string_view name);

// Creates the template's tree at the root of the scene being built (or the active one),
// inside one batch, and returns its root. On a fault nothing stays in the scene and the
// failure names the file and the fault.
Result<GameObject*> InstantiateUiTemplate(Engine& engine, const UiTemplate& tmpl,
                                          const ComponentRegistry& registry,
                                          GameObject* parent = nullptr);

// The templates the running game creates its panels from.
class UiTemplateLibrary {
 public:
  UiTemplateLibrary(std::string folder, ComponentRegistry registry);
  const std::string& folder() const { return folder_; }
  const ComponentRegistry& registry() const { return registry_; }
  bool Exists(std::string_view name) const;
  // Creates the named template. A missing file or a faulty template logs a warning and
  // creates nothing.
  GameObject* Create(Engine& engine, std::string_view name, GameObject* parent = nullptr);

  // The library the game uses; set once at start-up (tests set their own).
  static UiTemplateLibrary* current;

 private:
  std::string folder_;
  ComponentRegistry registry_;
  // Each template is read and checked once; a faulty one keeps its fault.
  struct Compiled {
    std::string path;
    std::shared_ptr<const TemplateNode> root;
    std::string error;
  };
  std::map<std::string, Compiled, std::less<>> cache_;
};

// Creates a template from the current library; null (with a warning) when none is set.
GameObject* CreateUiTemplate(Engine& engine, std::string_view name, GameObject* parent = nullptr);

}  // namespace kelvo

#include "platform/ui/ui_template.h"

#include <fstream>
#include <list>

#include "platform/core/log.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_builder.h"

namespace kelvo {

namespace {
using Json = nlohmann::json;
using NodeMap = std::map<std::string, GameObject*, std::less<>>;

const std::pair<const char*, Shape> kShapes[] = {
    {"RoundRect", Shape::RoundRect}, {"RoundRectShadow", Shape::RoundRectShadow},
    {"Circle", Shape::Circle},       {"Star", Shape::Star},
    {"Pill", Shape::Pill},           {"Coin", Shape::Coin},
    {"Heart", Shape::Heart},         {"Tray", Shape::Tray},
    {"TraySlot", Shape::TraySlot},   {"Ring", Shape::Ring},
    {"Lock", Shape::Lock},
};

[[noreturn]] void Fault(std::string message) {
  throw TemplateFault{std::move(message)};
}

Vec2 ReadVec2(const Json& j, std::string_view what) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    Fault(std::string("'").append(what).append("' is not a pair of numbers"));
  return {j[0].get<float>(), j[1].get<float>()};
}

float ReadFloat(const Json& j, std::string_view what) {
  if (!j.is_number()) Fault(std::string("'").append(what).append("' is not a number"));
  return j.get<float>();
}

std::optional<Color> ParseHex(const std::string& s) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const std::string part = s.substr(1 + i * 2, 2);
    if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    v[i] = static_cast<unsigned>(std::stoul(part, nullptr, 16));
  }
  return Color{v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
}

Color Resolve(const std::string& text, const ColorResolver& colors) {
  if (auto c = ParseHex(text)) return *c;
  if (text.find(':') != std::string::npos && colors)
    if (auto c = colors(text)) return *c;
  Fault("bad colour '" + text + "'");
}

class Builder {
 public:
  Builder(Engine& engine, const ComponentRegistry& registry)
      : engine_(engine), registry_(registry) {}
  GameObject* root() const { return root_; }

  GameObject& Objects(const Json& node, GameObject* parent, const std::string& path) {
    if (!node.is_object()) Fault(path + ": a node is not an object");
    const std::string name = node.value("name", std::string());
    if (name.empty()) Fault(path + ": a node has no name");
    const std::string here = path.empty() ? name : path + "/" + name;
    GameObject& o = engine_.CreateObject(name, parent);
    if (!root_) {
      // Built hidden, so that a fault half-way leaves nothing that ever woke.
      root_ = &o;
      o.SetActive(false);
    }
    // A name used twice (labels, say) is fine until a field refers to it.
    auto [it, fresh] = nodes_.emplace(name, &o);
    if (!fresh) it->second = nullptr;
    order_.push_back({&node, &o, here});
    try {
      Rect(node, o);
      Widgets(node, o);
    } catch (TemplateFault& f) {
      Fault(here + ": " + f.message);
    }
    if (node.contains("children")) {
      if (!node["children"].is_array()) Fault(here + ": 'children' is not a list");
      for (const Json& child : node["children"]) {
        if (!child.is_object() || !child.contains("repeat")) {
          Objects(child, &o, here);
          continue;
        }
        if (!child["repeat"].is_number_integer() || child["repeat"].get<int>() < 1)
          Fault(here + ": 'repeat' is not a count");
        for (int k = 1; k <= child["repeat"].get<int>(); ++k) {
          Json& copy = copies_.emplace_back(child);
          copy.erase("repeat");
          Number(copy, k);
          Objects(copy, &o, here);
        }
      }
    }
    if (node.contains("active") && !node["active"].get<bool>()) inactive_.push_back(&o);
    return o;
  }

  void Components() {
    // Text fields name their texts, which lie below them: resolved once every node exists.
    for (auto& [field, text, placeholder, path] : fields_) {
      try {
        field->textComponent = &TextNamed(text);
        if (!placeholder.empty()) field->placeholder = &TextNamed(placeholder);
      } catch (TemplateFault& f) {
        Fault(path + ": inputField: " + f.message);
      }
    }
    for (auto& [node, obj, path] : order_) {
      if (!node->contains("components")) continue;
      const Json& list = (*node)["components"];
      if (!list.is_array()) Fault(path + ": 'components' is not a list");
      for (const Json& fields : list) {
        const std::string type = fields.value("type", std::string());
        const ComponentFactory* factory = registry_.Find(type);
        if (!factory) Fault(path + ": unknown component '" + type + "'");
        ComponentContext ctx(*obj, fields, nodes_, registry_.colors);
        try {
          (*factory)(ctx);
        } catch (TemplateFault& f) {
          Fault(path + ": " + type + ": " + f.message);
        } catch (Json::exception& e) {
          Fault(path + ": " + type + ": " + e.what());
        }
      }
    }
    for (GameObject* o : inactive_) o->SetActive(false);
  }

 private:
  void Rect(const Json& node, GameObject& o) {
    RectTransform& r = o.AddRectTransform();
    if (!node.contains("rect")) return;
    const Json& j = node["rect"];
    if (j.contains("stretch")) r.Stretch(ReadFloat(j["stretch"], "stretch"));
    if (j.contains("anchor")) r.SetAnchor(ReadVec2(j["anchor"], "anchor"));
    if (j.contains("anchorMin")) r.anchorMin = ReadVec2(j["anchorMin"], "anchorMin");
    if (j.contains("anchorMax")) r.anchorMax = ReadVec2(j["anchorMax"], "anchorMax");
    if (j.contains("pivot")) r.pivot = ReadVec2(j["pivot"], "pivot");
    if (j.contains("pos")) r.anchoredPosition = ReadVec2(j["pos"], "pos");
    if (j.contains("size")) r.sizeDelta = ReadVec2(j["size"], "size");
    if (j.contains("scale")) {
      const Vec2 s = ReadVec2(j["scale"], "scale");
      o.transform().SetLocalScale({s.x, s.y, 1});
    }
    // Narrow phones: a window wider than this share of the canvas shrinks to it, whole.
    if (j.contains("fitWidth") && r.sizeDelta.x > 0) {
      const float room = ReadFloat(j["fitWidth"], "fitWidth") * Canvas::Width(engine_);
      if (r.sizeDelta.x > room) {
        const float k = room / r.sizeDelta.x;
        const Vec3 s = o.transform().localScale();
        o.transform().SetLocalScale({s.x * k, s.y * k, s.z});
      }
    }
  }

  static void Remember(Graphic& g, const std::string& color, float alpha) {
    if (!color.empty() && color[0] == '#') return;
    g.colorRole = color;
    g.roleAlpha = alpha;
  }

  void Widgets(const Json& node, GameObject& o) {
    if (node.contains("canvas"))
      o.AddComponent<Canvas>().sortingOrder = node["canvas"].value("sortingOrder", 0);
    if (node.contains("canvasGroup")) {
      auto& g = o.AddComponent<CanvasGroup>();
      g.alpha = node["canvasGroup"].value("alpha", 1.f);
      g.blocksRaycasts = node["canvasGroup"].value("blocksRaycasts", true);
    }
    if (node.contains("image")) {
      const Json& j = node["image"];
      Sprite sprite = Sprite::Of(Shape::RoundRect);
      if (j.contains("sprite")) {
        const std::string s = j["sprite"].get<std::string>();
        bool found = false;
        for (auto& [n, shape] : kShapes)
          if (s == n) sprite = Sprite::Of(shape), found = true;
        if (!found) Fault("unknown sprite '" + s + "'");
      }
      const std::string role = j.value("color", std::string("#FFFFFF"));
      Color c = Resolve(role, registry_.colors);
      if (j.contains("alpha")) c.a = ReadFloat(j["alpha"], "alpha");
      Image& img = AddImage(o, c, sprite, j.value("radius", 24.f));
      Remember(img, role, j.contains("alpha") ? c.a : -1);
      img.raycastTarget = j.value("raycast", true);
      if (j.contains("fill")) {
        const std::string f = j["fill"].get<std::string>();
        if (f == "horizontal")
          img.fill = Image::Fill::Horizontal;
        else if (f == "vertical")
          img.fill = Image::Fill::Vertical;
        else if (f == "radial")
          img.fill = Image::Fill::Radial;
        else
          Fault("unknown fill '" + f + "'");
        img.fillAmount = j.value("fillAmount", 1.f);
      }
    }
    if (node.contains("text")) {
      const Json& j = node["text"];
      const std::string role = j.value("color", std::string("#000000"));
      Color c = Resolve(role, registry_.colors);
      if (j.contains("alpha")) c.a = ReadFloat(j["alpha"], "alpha");
      Text& t = AddText(o, j.value("text", std::string()), j.value("size", 64.f), c);
      Remember(t, role, j.contains("alpha") ? c.a : -1);
      const std::string align = j.value("align", std::string("center"));
      if (align == "left")
        t.align = Text::Align::Left;
      else if (align == "right")
        t.align = Text::Align::Right;
      else if (align != "center")
        Fault("unknown align '" + align + "'");
    }
    if (node.value("button", false)) EnsureButton(o);
    if (node.contains("inputField")) {
      const Json& j = node["inputField"];
      if (!j.is_object()) Fault("'inputField' is not an object");
      auto& f = o.AddComponent<InputField>();
      f.digitsOnly = j.value("digitsOnly", false);
      f.characterLimit = j.value("characterLimit", 0);
      if (f.characterLimit < 0) Fault("'characterLimit' is below 0");
      f.interactable = j.value("interactable", true);
      if (!j.contains("text")) Fault("'inputField' names no 'text'");
      fields_.push_back({&f, j["text"].get<std::string>(), j.value("placeholder", std::string()),
                         order_.back().path});
    }
  }

  Text& TextNamed(const std::string& name) {
    auto it = nodes_.find(name);
    if (it == nodes_.end() || !it->second) Fault("'" + name + "' names no single node");
    Text* t = it->second->GetComponent<Text>();
    if (!t) Fault("'" + name + "' has no text");
    return *t;
  }

  // A repeated node's k-th copy, numbered in place: "{n}" in its texts reads k, "{nn}" k with
  // two digits, and a field that is "{number}" becomes the number k.
  static void Number(Json& j, int k) {
    if (j.is_array() || j.is_object()) {
      for (Json& v : j) Number(v, k);
      return;
    }
    if (!j.is_string()) return;
    std::string& t = j.get_ref<std::string&>();
    if (t.find('{') == std::string::npos) return;
    if (t == "{number}") {
      j = k;
      return;
    }
    const std::string n = std::to_string(k), nn = (k < 10 ? "0" : "") + n;
    for (auto [key, with] : {std::pair{"{nn}", &nn}, std::pair{"{n}", &n}})
      for (auto at = t.find(key); at != std::string::npos; at = t.find(key, at + with->size()))
        t.replace(at, std::string_view(key).size(), *with);
  }

  struct Pending {
    const Json* node;
    GameObject* obj;
    std::string path;
  };
  Engine& engine_;
  const ComponentRegistry& registry_;
  NodeMap nodes_;
  std::vector<Pending> order_;
  std::vector<GameObject*> inactive_;
  struct Field {
    InputField* field;
    std::string text, placeholder, path;
  };
  std::vector<Field> fields_;
  std::list<Json> copies_;  // the expanded copies of repeated nodes, kept while building
  GameObject* root_ = nullptr;
};
}  // namespace

// --- ComponentContext ---

float ComponentContext::Float(std::string_view f, float fallback) const {
  return Has(f) ? ReadFloat(fields_[std::string(f)], f) : fallback;
}
int ComponentContext::Int(std::string_view f, int fallback) const {
  if (!Has(f)) return fallback;
  const Json& j = fields_[std::string(f)];
  if (!j.is_number_integer()) Fault("'" + std::string(f) + "' is not a whole number");
  return j.get<int>();
}
bool ComponentContext::Bool(std::string_view f, bool fallback) const {
  if (!Has(f)) return fallback;
  const Json& j = fields_[std::string(f)];
  if (!j.is_boolean()) Fault("'" + std::string(f) + "' is not true or false");
  return j.get<bool>();
}
std::string ComponentContext::String(std::string_view f, std::string fallback) const {
  if (!Has(f)) return fallback;
  const Json& j = fields_[std::string(f)];
  if (!j.is_string()) Fault("'" + std::string(f) + "' is not a text");
  return j.get<std::string>();
}
std::string ComponentContext::Required(std::string_view f) const {
  if (!Has(f)) Fault("'" + std::string(f) + "' is missing");
  return String(f);
}
Vec2 ComponentContext::Vector(std::string_view f, Vec2 fallback) const {
  return Has(f) ? ReadVec2(fields_[std::string(f)], f) : fallback;
}
Color ComponentContext::ColorField(std::string_view f, Color fallback) const {
  return Has(f) ? ResolveColor(String(f)) : fallback;
}
Color ComponentContext::ResolveColor(const std::string& text) const {
  return Resolve(text, colors_);
}

GameObject* ComponentContext::OptionalNode(std::string_view f) const {
  if (!Has(f)) return nullptr;
  const std::string name = String(f);
  auto it = nodes_.find(name);
  if (it == nodes_.end()) Fault("'" + std::string(f) + "' names no node: '" + name + "'");
  if (!it->second) Fault("'" + std::string(f) + "' names two nodes: '" + name + "'");
  return it->second;
}
GameObject& ComponentContext::Node(std::string_view f) const {
  GameObject* o = OptionalNode(f);
  if (!o) Fault("'" + std::string(f) + "' is missing");
  return *o;
}
std::vector<GameObject*> ComponentContext::Nodes(std::string_view f) const {
  if (!Has(f) || !fields_[std::string(f)].is_array())
    Fault("'" + std::string(f) + "' is not a list");
  std::vector<GameObject*> out;
  for (const Json& n : fields_[std::string(f)]) {
    if (!n.is_string()) Fault("'" + std::string(f) + "' holds a non-text");
    auto it = nodes_.find(n.get<std::string>());
    if (it == nodes_.end() || !it->second)
      Fault("'" + std::string(f) + "' names no single node: '" + n.get<std::string>() + "'");
    out.push_back(it->second);
  }
  return out;
}

// --- registry ---

void ComponentRegistry::Register(std::string type, ComponentFactory factory) {
  factories_[std::move(type)] = std::move(factory);
}
const ComponentFactory* ComponentRegistry::Find(std::string_view type) const {
  auto it = factories_.find(type);
  return it == factories_.end() ? nullptr : &it->second;
}

Button& EnsureButton(GameObject& object) {
  if (Button* b = object.GetComponent<Button>()) return *b;
  return object.AddComponent<Button>();
}

// --- loading and creation ---

Result<UiTemplate> LoadUiTemplate(const std::string& folder, std::string_view name) {
  UiTemplate t{std::string(name), folder + "/" + std::string(name) + ".json", {}};
  std::ifstream in(t.path);
  if (!in) return Failure{t.path + ": no such template"};
  t.root = Json::parse(in, nullptr, false);
  if (t.root.is_discarded()) return Failure{t.path + ": not valid JSON"};
  return t;
}

// The builder reports a fault by throwing from deep inside a field; it stops here.
Result<GameObject*> InstantiateUiTemplate(Engine& engine, const UiTemplate& tmpl,
                                          const ComponentRegistry& registry, GameObject* parent) {
  std::string error;
  engine.BeginBatch();
  Builder builder(engine, registry);
  GameObject* root = nullptr;
  try {
    builder.Objects(tmpl.root, parent, "");
    builder.Components();
    root = builder.root();
    if (registry.onBuilt) registry.onBuilt(*root);
    root->SetActive(tmpl.root.value("active", true));
  } catch (TemplateFault& f) {
    error = tmpl.path + ": " + f.message;
  } catch (Json::exception& e) {
    error = tmpl.path + ": " + e.what();
  }
  if (!error.empty()) engine.Destroy(builder.root());
  engine.EndBatch();
  if (!error.empty()) return Failure{error};
  return root;
}

// --- the library ---

UiTemplateLibrary* UiTemplateLibrary::current = nullptr;

UiTemplateLibrary::UiTemplateLibrary(std::string folder, ComponentRegistry registry)
    : folder_(std::move(folder)), registry_(std::move(registry)) {}

bool UiTemplateLibrary::Exists(std::string_view name) const {
  return std::ifstream(folder_ + "/" + std::string(name) + ".json").good();
}

GameObject* UiTemplateLibrary::Create(Engine& engine, std::string_view name, GameObject* parent) {
  auto it = cache_.find(name);
  if (it == cache_.end()) {
    auto t = LoadUiTemplate(folder_, name);
    if (!t) {
      LogWarning("template \"" + std::string(name) + "\" not created: " + t.Error());
      return nullptr;
    }
    it = cache_.emplace(std::string(name), std::move(t).Value()).first;
  }
  auto root = InstantiateUiTemplate(engine, it->second, registry_, parent);
  if (!root) {
    LogWarning("template \"" + std::string(name) + "\" not created: " + root.Error());
    return nullptr;
  }
  return *root;
}

GameObject* CreateUiTemplate(Engine& engine, std::string_view name, GameObject* parent) {
  if (!UiTemplateLibrary::current) {
    LogWarning("no template library: \"" + std::string(name) + "\" not created");
    return nullptr;
  }
  return UiTemplateLibrary::current->Create(engine, name, parent);
}

}  // namespace kelvo

/*
 * Turns JSON descriptions of panels into live trees of UI objects, in two passes. Compiler checks
 * the JSON and makes TemplateNodes of it; Builder then creates the objects and widgets from those,
 * and attaches the components last, because they may refer to nodes by name. A fault in either
 * pass is thrown as a TemplateFault, picks up a node path on its way out and becomes a failed
 * Result in Compile or Build. The library keeps compiled templates by name, so creating a panel
 * again skips the file and the checks. Builder holds pointers into the compiled nodes, which must
 * therefore outlive it.
 */
#include "platform/ui/ui_template.h"

#include <filesystem>
#include <memory>

#include "platform/core/file_read.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/core/shapes.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_builder.h"

namespace kelvo {

namespace {
using Json = nlohmann::json;
using NodeMap = std::map<std::string, GameObject*, std::less<>>;

[[noreturn]] void Fault(std::string message) {
  throw TemplateFault{std::move(message)};
}

// The size is tested before either element is touched, so a short list, a long one and a
// non-number all end in the same message: [0.5, 1] passes, while [0.5] and [0.5, "a"] fault.
Vec2 ReadVec2(const Json& j, std::string_view what) {
  const auto x = j.is_array() && j.size() == 2 ? JsonAs<float>(j[0]) : std::nullopt;
  const auto y = j.is_array() && j.size() == 2 ? JsonAs<float>(j[1]) : std::nullopt;
  if (!x || !y) Fault(std::string("'").append(what).append("' is not a pair of numbers"));
  return {*x, *y};
}

// A value by type; another type faults, naming the field.
template <class T>
T Read(const Json& j, std::string_view what) {
  auto v = JsonAs<T>(j);
  if (!v) Fault(std::string("'").append(what).append("' is not ").append(JsonKind<T>()));
  return std::move(*v);
}

float ReadFloat(const Json& j, std::string_view what) {
  return Read<float>(j, what);
}

// A member of an object by type: absent gives the fallback, another type faults.
template <class T>
T Member(const Json& j, std::string_view key, T fallback) {
  const auto it = j.find(key);
  return it == j.end() ? fallback : Read<T>(*it, key);
}

// A part of a node ("image", "text", ...), which must be an object.
const Json& Part(const Json& node, const char* key) {
  // The key must be present, since reading a missing key of a const object is not allowed; callers
  // ask contains() first.
  const Json& j = node[key];
  if (!j.is_object()) Fault(std::string("'") + key + "' is not an object");
  return j;
}

// Takes #RRGGBB or #RRGGBBAA; without the last pair alpha stays 255. "#FF8000" gives 1, about 0.5,
// 0 and 1. Anything else gives nothing, which leaves the caller free to try the text as a named
// colour.
std::optional<Color> ParseHex(const std::string& s) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const std::string part = s.substr(1 + i * 2, 2);
    // stoul would accept a sign or a leading space and throw on other text, so both characters are
    // checked to be hex digits first.
    if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    v[i] = static_cast<unsigned>(std::stoul(part, nullptr, 16));
  }
  return Color{v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
}

// Tries hex first, then hands a text with a colon, such as "theme:dark", to the resolver. An unset
// resolver or one that finds nothing faults. The engine is null when Compiler calls and real when
// Builder or a component does, so a resolver must cope with both.
Color Resolve(const std::string& text, const ColorResolver& colors, const Engine* engine) {
  if (auto c = ParseHex(text)) return *c;
  if (text.find(':') != std::string::npos && colors)
    if (auto c = colors(engine, text)) return *c;
  Fault("bad colour '" + text + "'");
}

}  // namespace

// A template read once into the form its objects are built from: every field checked, every
// repeated node numbered, every path spelled out. Building from it reads no JSON but the
// components' own fields.
struct TemplateNode {
  std::string name, path;
  // A value left empty here is one the design data did not give; the build then leaves that part
  // of the new transform as it was.
  struct Rect {
    std::optional<float> stretch, fitWidth;
    std::optional<Vec2> anchor, anchorMin, anchorMax, pivot, pos, size, scale;
  };
  std::optional<Rect> rect;
  std::optional<int> canvasOrder;
  std::optional<std::pair<float, bool>> canvasGroup;  // alpha, blocks rays
  struct Look {
    std::string color;  // as the design data names it, resolved at each build
    std::optional<float> alpha;
  };
  struct ImageSpec {
    Look look;
    Sprite sprite;
    float radius;
    bool raycast;
    Image::Fill fill;
    float fillAmount;
  };
  std::optional<ImageSpec> image;
  struct TextSpec {
    Look look;
    std::string text;
    float size;
    Text::Align align;
    float minSize;
  };
  std::optional<TextSpec> text;
  bool button = false;
  struct FieldSpec {
    bool digitsOnly, interactable;
    int characterLimit;
    std::string text, placeholder;
  };
  std::optional<FieldSpec> inputField;
  bool inactive = false;
  // Kept as raw JSON, because only the factory of each component knows its fields. Its shape is
  // first checked in Builder::Components, so a fault in it shows at each build and not at compile
  // time.
  std::optional<Json> components;
  std::vector<TemplateNode> children;
};

namespace {

class Compiler {
 public:
  explicit Compiler(const ComponentRegistry& registry) : registry_(registry) {}

  // Compiles a node and, by recursion, everything below it. The path given is the parent's, so a
  // node without a usable name is reported under its parent; from then on the node's own path,
  // such as "Panel/Row/Title", is used.
  TemplateNode Node(const Json& node, const std::string& path) {
    if (!node.is_object()) Fault(path + ": a node is not an object");
    TemplateNode out;
    out.name = Member<std::string>(node, "name", {});
    if (out.name.empty()) Fault(path + ": a node has no name");
    out.path = path.empty() ? out.name : path + "/" + out.name;
    try {
      Rect(node, out);
      Widgets(node, out);
    } catch (TemplateFault& f) {
      Fault(out.path + ": " + f.message);
    }
    // The children are walked outside the try blocks: their faults already carry their own full
    // path, and catching them here would put every ancestor's path in front as well.
    if (node.contains("children")) {
      if (!node["children"].is_array()) Fault(out.path + ": 'children' is not a list");
      for (const Json& child : node["children"]) {
        if (!child.is_object() || !child.contains("repeat")) {
          out.children.push_back(Node(child, out.path));
          continue;
        }
        // A value that is not an integer becomes 0 and so faults together with zero and negative
        // counts.
        const int repeat = JsonAs<int>(child["repeat"]).value_or(0);
        if (repeat < 1) Fault(out.path + ": 'repeat' is not a count");
        for (int k = 1; k <= repeat; ++k) {
          // Numbering edits in place, so each round starts from a fresh copy of the child with its
          // markers intact. A child named "Star{n}" with a repeat of 3 gives Star1, Star2 and
          // Star3; a name without a marker is shared by all the copies, and then no field can
          // refer to it.
          Json copy = child;
          copy.erase("repeat");
          // The whole subtree is numbered before it is compiled. A repeat nested inside therefore
          // finds the outer number already written over the markers and cannot use them for its
          // own count.
          Number(copy, k);
          out.children.push_back(Node(copy, out.path));
        }
      }
    }
    try {
      out.inactive = !Member(node, "active", true);
    } catch (TemplateFault& f) {
      Fault(out.path + ": " + f.message);
    }
    if (node.contains("components")) out.components = node["components"];
    return out;
  }

 private:
  static void Rect(const Json& node, TemplateNode& out) {
    // Made even when the node has no "rect", because Builder reads the rectangle without testing
    // for it.
    auto& r = out.rect.emplace();
    if (!node.contains("rect")) return;
    const Json& j = Part(node, "rect");
    if (j.contains("stretch")) r.stretch = ReadFloat(j["stretch"], "stretch");
    const std::pair<const char*, std::optional<Vec2> TemplateNode::Rect::*> pairs[] = {
        {"anchor", &TemplateNode::Rect::anchor},
        {"anchorMin", &TemplateNode::Rect::anchorMin},
        {"anchorMax", &TemplateNode::Rect::anchorMax},
        {"pivot", &TemplateNode::Rect::pivot},
        {"pos", &TemplateNode::Rect::pos},
        {"size", &TemplateNode::Rect::size},
        {"scale", &TemplateNode::Rect::scale}};
    for (auto& [key, member] : pairs)
      if (j.contains(key)) r.*member = ReadVec2(j[key], key);
    // The share is read only for a node that has a width of its own, as the build uses it.
    RectTransform laid;
    // Replays stretch and then size on a scratch transform, in the order Builder::Rect applies
    // them, so both passes judge the same width.
    if (r.stretch) laid.Stretch(*r.stretch);
    if (r.size) laid.sizeDelta = *r.size;
    if (j.contains("fitWidth") && laid.sizeDelta.x > 0)
      r.fitWidth = ReadFloat(j["fitWidth"], "fitWidth");
  }

  // The colour is resolved here too, so that a bad one faults where the walk meets it.
  TemplateNode::Look Look(const Json& j, const char* fallback) const {
    TemplateNode::Look look{Member<std::string>(j, "color", fallback), std::nullopt};
    Resolve(look.color, registry_.colors, nullptr);
    if (j.contains("alpha")) look.alpha = ReadFloat(j["alpha"], "alpha");
    return look;
  }

  // Reads the parts in a fixed order and faults at the first bad one. Nothing is created here: a
  // part that is absent stays empty in the node, and Builder adds no widget for it.
  void Widgets(const Json& node, TemplateNode& out) const {
    if (node.contains("canvas")) out.canvasOrder = Member(Part(node, "canvas"), "sortingOrder", 0);
    if (node.contains("canvasGroup")) {
      const Json& j = Part(node, "canvasGroup");
      out.canvasGroup = {Member(j, "alpha", 1.f), Member(j, "blocksRaycasts", true)};
    }
    if (node.contains("image")) {
      const Json& j = Part(node, "image");
      Sprite sprite = Sprite::Of(Shape::RoundRect);
      if (j.contains("sprite")) {
        const std::string s = Read<std::string>(j["sprite"], "sprite");
        const std::optional<Shape> shape = ShapeNamed(s);
        if (!shape) Fault("unknown sprite '" + s + "'");
        sprite = Sprite::Of(*shape);
      }
      TemplateNode::Look look = Look(j, "#FFFFFF");
      const float radius = Member(j, "radius", 24.f);
      const bool raycast = Member(j, "raycast", true);
      Image::Fill fill = Image::Fill::None;
      float fillAmount = 1;
      if (j.contains("fill")) {
        const std::string f = Read<std::string>(j["fill"], "fill");
        if (f == "horizontal")
          fill = Image::Fill::Horizontal;
        else if (f == "vertical")
          fill = Image::Fill::Vertical;
        else if (f == "radial")
          fill = Image::Fill::Radial;
        else
          Fault("unknown fill '" + f + "'");
        // Read only beside a "fill"; an amount given without one is ignored, and the image is
        // drawn whole.
        fillAmount = Member(j, "fillAmount", 1.f);
      }
      out.image = {std::move(look), sprite, radius, raycast, fill, fillAmount};
    }
    if (node.contains("text")) {
      const Json& j = Part(node, "text");
      TemplateNode::Look look = Look(j, "#000000");
      std::string text = Member<std::string>(j, "text", {});
      const float size = Member(j, "size", 64.f);
      const std::string align = Member<std::string>(j, "align", "center");
      Text::Align a = Text::Align::Center;
      if (align == "left")
        a = Text::Align::Left;
      else if (align == "right")
        a = Text::Align::Right;
      else if (align != "center")
        Fault("unknown align '" + align + "'");
      const float minSize = Member(j, "minSize", 0.f);
      // The smallest size may equal the full one but not pass it: with a size of 64, a minSize of
      // 32 is fine and 80 faults. Zero, the default, leaves shrinking off.
      if (minSize < 0 || minSize > size) Fault("'minSize' is not between 0 and 'size'");
      out.text = {std::move(look), std::move(text), size, a, minSize};
    }
    out.button = Member(node, "button", false);
    if (node.contains("inputField")) {
      const Json& j = Part(node, "inputField");
      TemplateNode::FieldSpec f;
      f.digitsOnly = Member(j, "digitsOnly", false);
      f.characterLimit = Member(j, "characterLimit", 0);
      if (f.characterLimit < 0) Fault("'characterLimit' is below 0");
      f.interactable = Member(j, "interactable", true);
      if (!j.contains("text")) Fault("'inputField' names no 'text'");
      f.text = Read<std::string>(j["text"], "text");
      f.placeholder = Member<std::string>(j, "placeholder", {});
      out.inputField = std::move(f);
    }
  }

  // A repeated node's k-th copy, numbered in place: "{n}" in its texts reads k, "{nn}" k with
  // two digits, and a field that is "{number}" becomes the number k.
  static void Number(Json& j, int k) {
    if (j.is_array() || j.is_object()) {
      // Only values are visited, so markers in the names of fields stay as they are.
      for (Json& v : j) Number(v, k);
      return;
    }
    if (!j.is_string()) return;
    std::string& t = j.get_ref<std::string&>();
    if (t.find('{') == std::string::npos) return;
    if (t == "{number}") {
      // This replaces the very string that t refers to, so t must not be used afterwards.
      j = k;
      return;
    }
    const std::string n = std::to_string(k), nn = (k < 10 ? "0" : "") + n;
    // For k = 7, "L{nn}-{n}" becomes "L07-7"; from 10 on both markers read the same. Each search
    // resumes behind the text just put in, so the loop moves forward and ends.
    for (auto [key, with] : {std::pair{"{nn}", &nn}, std::pair{"{n}", &n}})
      for (auto at = t.find(key); at != std::string::npos; at = t.find(key, at + with->size()))
        t.replace(at, std::string_view(key).size(), *with);
  }

  const ComponentRegistry& registry_;
};

// Serves one build: the first object it creates becomes the root, and the names, pending fields
// and nodes to hide pile up in it. Objects must have run over the whole tree before Components is
// called.
class Builder {
 public:
  Builder(Engine& engine, const ComponentRegistry& registry)
      : engine_(engine), registry_(registry) {}
  GameObject* root() const { return root_; }

  // Creates the object, its rectangle and its widgets, then does the same for the children in
  // order. The root is recorded before anything that can fault, so Build has something to destroy
  // after a failure.
  GameObject& Objects(const TemplateNode& node, GameObject* parent) {
    GameObject& o = engine_.CreateObject(node.name, parent);
    if (!root_) {
      // Built hidden, so that a fault half-way leaves nothing that ever woke.
      root_ = &o;
      o.SetActive(false);
    }
    // A name used twice (labels, say) is fine until a field refers to it.
    auto [it, fresh] = nodes_.emplace(node.name, &o);
    // The null entry marks the name as ambiguous, and it stays null however many more nodes share
    // it. Lookups can thus tell a name used twice from one never used.
    if (!fresh) it->second = nullptr;
    order_.push_back({&node, &o});
    try {
      Rect(node, o);
      Widgets(node, o);
    } catch (TemplateFault& f) {
      Fault(node.path + ": " + f.message);
    }
    for (const TemplateNode& child : node.children) Objects(child, &o);
    // Only noted here; the object is hidden at the end of Components, once its components are
    // attached.
    if (node.inactive) inactive_.push_back(&o);
    return o;
  }

  void Components() {
    // Text fields name their texts, which lie below them: resolved once every node exists.
    for (auto& [field, spec, path] : fields_) {
      try {
        field->textComponent = &TextNamed(spec->text);
        if (!spec->placeholder.empty()) field->placeholder = &TextNamed(spec->placeholder);
      } catch (TemplateFault& f) {
        Fault(*path + ": inputField: " + f.message);
      }
    }
    // Goes through the nodes as they were created, parents before children and siblings in order.
    // Every node exists by now, so a component may name one that lies anywhere in the template.
    for (auto& [node, obj] : order_) {
      if (!node->components) continue;
      const Json& list = *node->components;
      if (!list.is_array()) Fault(node->path + ": 'components' is not a list");
      for (const Json& fields : list) {
        if (!fields.is_object()) Fault(node->path + ": a component is not an object");
        const auto named = fields.find("type");
        // A type that is missing or not text is looked up as an empty name, so it is reported as
        // an unknown component.
        const std::string type =
            named == fields.end() ? "" : JsonAs<std::string>(*named).value_or("");
        const ComponentFactory* factory = registry_.Find(type);
        if (!factory) Fault(node->path + ": unknown component '" + type + "'");
        ComponentContext ctx(*obj, fields, nodes_, registry_.colors);
        try {
          (*factory)(ctx);
        } catch (TemplateFault& f) {
          // Names the node and the component type in front of the field's own message, since the
          // accessors of ComponentContext know only the field.
          Fault(node->path + ": " + type + ": " + f.message);
        } catch (Json::exception& e) {
          Fault(node->path + ": " + type + ": " + e.what());
        }
      }
    }
    for (GameObject* o : inactive_) o->SetActive(false);
  }

 private:
  void Rect(const TemplateNode& node, GameObject& o) {
    RectTransform& r = o.AddRectTransform();
    const TemplateNode::Rect& j = *node.rect;
    // The order matters where fields overlap: stretch comes first and the single anchor before
    // anchorMin and anchorMax, so the more specific field has the last word.
    if (j.stretch) r.Stretch(*j.stretch);
    if (j.anchor) r.SetAnchor(*j.anchor);
    if (j.anchorMin) r.anchorMin = *j.anchorMin;
    if (j.anchorMax) r.anchorMax = *j.anchorMax;
    if (j.pivot) r.pivot = *j.pivot;
    if (j.pos) r.anchoredPosition = *j.pos;
    if (j.size) r.sizeDelta = *j.size;
    if (j.scale) o.transform().SetLocalScale({j.scale->x, j.scale->y, 1});
    // Narrow phones: a window wider than this share of the canvas shrinks to it, whole.
    if (j.fitWidth && r.sizeDelta.x > 0) {
      // Measured at each build and not when compiling, because one compiled template may be built
      // again for another screen size.
      const float room = *j.fitWidth * Canvas::Width(engine_);
      if (r.sizeDelta.x > room) {
        // Both axes shrink by the same factor, on top of any scale the node was given, so the
        // window keeps its proportions. With a share of 0.9 on a canvas 1080 wide the room is 972,
        // and a window of 1200 gets a factor of 0.81.
        const float k = room / r.sizeDelta.x;
        const Vec3 s = o.transform().localScale();
        o.transform().SetLocalScale({s.x * k, s.y * k, s.z});
      }
    }
  }

  // Keeps the name of a colour that is not plain hex, so that it can be resolved again after a
  // theme change. A hex colour is fixed and leaves the graphic's role empty.
  static void Remember(Graphic& g, const std::string& color, float alpha) {
    if (!color.empty() && color[0] == '#') return;
    g.colorRole = color;
    g.roleAlpha = alpha;
  }

  Color Resolved(const TemplateNode::Look& look) const {
    Color c = Resolve(look.color, registry_.colors, &engine_);
    // The alpha of the design data replaces the colour's own; the two are not multiplied.
    if (look.alpha) c.a = *look.alpha;
    return c;
  }

  void Widgets(const TemplateNode& node, GameObject& o) {
    if (node.canvasOrder) o.AddComponent<Canvas>().sortingOrder = *node.canvasOrder;
    if (node.canvasGroup) {
      auto& g = o.AddComponent<CanvasGroup>();
      g.alpha = node.canvasGroup->first;
      g.blocksRaycasts = node.canvasGroup->second;
    }
    if (const auto& j = node.image) {
      const Color c = Resolved(j->look);
      Image& img = AddImage(o, c, j->sprite, j->radius);
      // Passes -1 when the design data gave no alpha, so that an alpha belonging to the role is
      // not mistaken for one set on this node.
      Remember(img, j->look.color, j->look.alpha ? c.a : -1);
      img.raycastTarget = j->raycast;
      if (j->fill != Image::Fill::None) {
        img.fill = j->fill;
        img.fillAmount = j->fillAmount;
      }
    }
    if (const auto& j = node.text) {
      const Color c = Resolved(j->look);
      Text& t = AddText(o, j->text, j->size, c);
      Remember(t, j->look.color, j->look.alpha ? c.a : -1);
      t.align = j->align;
      t.minFontSize = j->minSize;
    }
    if (node.button) EnsureButton(o);
    if (const auto& j = node.inputField) {
      auto& f = o.AddComponent<InputField>();
      f.digitsOnly = j->digitsOnly;
      f.characterLimit = j->characterLimit;
      f.interactable = j->interactable;
      // The texts the field names may be descendants not created yet, so the lookup waits for
      // Components. The pointers lead into the compiled node.
      fields_.push_back({&f, &*j, &node.path});
    }
  }

  // Faults on a name that is unknown, on one that several nodes share, and on a node without a
  // Text; the caller adds the path.
  Text& TextNamed(const std::string& name) {
    auto it = nodes_.find(name);
    if (it == nodes_.end() || !it->second) Fault("'" + name + "' names no single node");
    Text* t = it->second->GetComponent<Text>();
    if (!t) Fault("'" + name + "' has no text");
    return *t;
  }

  struct Pending {
    const TemplateNode* node;
    GameObject* obj;
  };
  Engine& engine_;
  const ComponentRegistry& registry_;
  // By node name; null where two or more nodes share it.
  NodeMap nodes_;
  std::vector<Pending> order_;
  std::vector<GameObject*> inactive_;
  struct Field {
    InputField* field;
    const TemplateNode::FieldSpec* spec;
    const std::string* path;
  };
  std::vector<Field> fields_;
  GameObject* root_ = nullptr;
};
}  // namespace

// --- ComponentContext ---

float ComponentContext::Float(std::string_view f, float fallback) const {
  return Has(f) ? ReadFloat(fields_[std::string(f)], f) : fallback;
}
int ComponentContext::Int(std::string_view f, int fallback) const {
  return Member(fields_, f, fallback);
}
bool ComponentContext::Bool(std::string_view f, bool fallback) const {
  return Member(fields_, f, fallback);
}
std::string ComponentContext::String(std::string_view f, std::string fallback) const {
  return Member(fields_, f, std::move(fallback));
}
std::string ComponentContext::Required(std::string_view f) const {
  if (!Has(f)) Fault("'" + std::string(f) + "' is missing");
  return String(f);
}
Vec2 ComponentContext::Vector(std::string_view f, Vec2 fallback) const {
  return Has(f) ? ReadVec2(fields_[std::string(f)], f) : fallback;
}
// The fallback is used as it stands; a given text goes through the same resolving as widget
// colours, so hex and named colours both work.
Color ComponentContext::ColorField(std::string_view f, Color fallback) const {
  return Has(f) ? ResolveColor(String(f)) : fallback;
}
Color ComponentContext::ResolveColor(const std::string& text) const {
  return Resolve(text, colors_, &object_.engine());
}

// Null means only that the field is absent. A field that is there but names no node, or a name
// that two nodes share, faults, so a misspelt name does not pass for an omitted one.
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
// The list itself is required but may be empty. The result keeps its order, and no entry is null,
// because a name that fits no single node faults.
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
  // Registering a type again replaces its factory.
  factories_[std::move(type)] = std::move(factory);
}
// Null for an unknown type. The pointer leads into the registry's own map, so it is good only
// while that entry stands.
const ComponentFactory* ComponentRegistry::Find(std::string_view type) const {
  auto it = factories_.find(type);
  return it == factories_.end() ? nullptr : &it->second;
}

// Reuses a button the object already has, so a node with "button" set and a component that needs
// one share the same onClick.
Button& EnsureButton(GameObject& object) {
  if (Button* b = object.GetComponent<Button>()) return *b;
  return object.AddComponent<Button>();
}

// For buttons that sound when pressed: Button::Click plays the sound before it raises onClick.
Button& ClickingButton(GameObject& object) {
  Button& b = EnsureButton(object);
  b.playsClick = true;
  return b;
}

// --- loading and creation ---

Result<UiTemplate> LoadUiTemplate(const std::string& folder, std::string_view name) {
  UiTemplate t{std::string(name), folder + "/" + std::string(name) + ".json", {}};
  std::error_code ec;
  // Asked first so that a missing file gets a message of its own, apart from one that cannot be
  // read or parsed.
  if (!std::filesystem::exists(t.path, ec)) return Failure{t.path + ": no such template"};
  auto root = ReadJsonFile(t.path, kMaxDesignFileBytes);
  if (!root) return Failure{root.Error()};
  t.root = std::move(*root);
  return t;
}

namespace {
// Both report a fault by throwing from deep inside a field; it stops here.
Result<std::shared_ptr<const TemplateNode>> Compile(const UiTemplate& tmpl,
                                                    const ComponentRegistry& registry) {
  // Faults leave here with the file's path in front, as in "folder/name.json: Panel/Title: 'size'
  // is not ...". The result is shared, so the library can keep it for later builds.
  try {
    return std::make_shared<const TemplateNode>(Compiler(registry).Node(tmpl.root, ""));
  } catch (TemplateFault& f) {
    return Failure{tmpl.path + ": " + f.message};
  } catch (Json::exception& e) {
    return Failure{tmpl.path + ": " + e.what()};
  }
}

Result<GameObject*> Build(Engine& engine, const std::string& path, const TemplateNode& tmpl,
                          const ComponentRegistry& registry, GameObject* parent) {
  std::string error;
  // The whole build lies in one batch. The template and JSON faults caught below come back to the
  // common end of the function, where the batch is closed for success and failure alike.
  engine.BeginBatch();
  Builder builder(engine, registry);
  GameObject* root = nullptr;
  try {
    builder.Objects(tmpl, parent);
    builder.Components();
    root = builder.root();
    // Runs with every component attached but the root still hidden, so what it changes is in place
    // before the tree is shown by the next step.
    if (registry.onBuilt) registry.onBuilt(*root);
    root->SetActive(!tmpl.inactive);
  } catch (TemplateFault& f) {
    error = path + ": " + f.message;
  } catch (Json::exception& e) {
    error = path + ": " + e.what();
  }
  // Every error text starts with the path and a colon, so a non-empty one marks a failure.
  // Destroying the root here drops the half-built tree, which was never active.
  if (!error.empty()) engine.Destroy(builder.root());
  engine.EndBatch();
  if (!error.empty()) return Failure{error};
  return root;
}
}  // namespace

// Compiles anew on every call and keeps nothing; the library's Create is the way that caches. The
// local result holds the nodes alive until Build is done with them.
Result<GameObject*> InstantiateUiTemplate(Engine& engine, const UiTemplate& tmpl,
                                          const ComponentRegistry& registry, GameObject* parent) {
  auto compiled = Compile(tmpl, registry);
  if (!compiled) return Failure{compiled.Error()};
  return Build(engine, tmpl.path, **compiled, registry, parent);
}

// --- the library ---

UiTemplateLibrary* UiTemplateLibrary::current = nullptr;

UiTemplateLibrary::UiTemplateLibrary(std::string folder, ComponentRegistry registry)
    : folder_(std::move(folder)), registry_(std::move(registry)) {}

// Tells only that the file is there; Create can still fail on what it contains.
bool UiTemplateLibrary::Exists(std::string_view name) const {
  std::error_code ec;
  return std::filesystem::exists(folder_ + "/" + std::string(name) + ".json", ec);
}

// Gives null after logging a warning when the template cannot be loaded, compiled or built. A file
// that fails to load is not cached, so the next call tries it again.
GameObject* UiTemplateLibrary::Create(Engine& engine, std::string_view name, GameObject* parent) {
  auto it = cache_.find(name);
  if (it == cache_.end()) {
    auto t = LoadUiTemplate(folder_, name);
    if (!t) {
      LogWarning("template \"" + std::string(name) + "\" not created: " + t.Error());
      return nullptr;
    }
    auto compiled = Compile(*t, registry_);
    // A template that does not compile is cached too, with a null root and its error. Later calls
    // then repeat the warning without reading the file again.
    it = cache_
             .emplace(std::string(name),
                      Compiled{t->path, compiled.ValueOr(nullptr), compiled.Error()})
             .first;
  }
  const Compiled& c = it->second;
  // Each call builds a separate tree from the shared nodes, so the same panel can stand on screen
  // more than once.
  auto root = c.root ? Build(engine, c.path, *c.root, registry_, parent)
                     : Result<GameObject*>(Failure{c.error});
  if (!root) {
    LogWarning("template \"" + std::string(name) + "\" not created: " + root.Error());
    return nullptr;
  }
  return *root;
}

// Goes through whichever library is current. With none set it warns and gives null, the same
// answer as for a template that fails, so callers have one case to check.
GameObject* CreateUiTemplate(Engine& engine, std::string_view name, GameObject* parent) {
  if (!UiTemplateLibrary::current) {
    LogWarning("no template library: \"" + std::string(name) + "\" not created");
    return nullptr;
  }
  return UiTemplateLibrary::current->Create(engine, name, parent);
}

}  // namespace kelvo

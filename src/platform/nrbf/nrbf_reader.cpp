// Builds the graph from the parsed stream, starting at the root. Every value is charged against a
// memory budget, so strings shared many times or long null runs cannot blow it up; shared objects
// stay shared, and a reference back to an object being built is a cycle and fails.
#include <unordered_set>

#include "platform/nrbf/nrbf.h"
#include "platform/nrbf/nrbf_stream.h"

namespace kelvo {
namespace {

using namespace nrbf;

// Turns the flat table of records that ParseStream fills into nested NrbfObject values. NrbfRead
// parses first, then a Resolver walks from the root id: Object builds a class instance member by
// member through Value, and Value goes back to Object for a nested class or to List for a list
// class. They share one running byte count, the finished objects and the set of ids still being
// built. The first failure is kept as text and ends the whole walk, as each caller returns false
// in turn. The path of member names built along the way serves the error messages.
struct Path {
  const Path* parent;
  std::string_view name;
};

// Recurses to the outermost entry first, so a member "slots" of a root class "Save" reads
// "Save.slots". An empty head adds no dot.
std::string PathText(const Path* path) {
  if (!path) return {};
  std::string head = PathText(path->parent);
  return head.empty() ? std::string(path->name) : head + "." + std::string(path->name);
}

bool IsList(const std::string& className) {
  return className.starts_with(nrbf::kListPrefix);
}

// The element type a List`1 class name names, from "List`1[[System.Int32, mscorlib...]]".
NrbfNull::Of ListOf(std::string_view className) {
  // Callers check IsList first, since substr throws when the name is shorter than the prefix.
  std::string_view rest = className.substr(nrbf::kListPrefix.size());
  while (!rest.empty() && rest.front() == '[') rest.remove_prefix(1);
  // Cuts "System.Int32, mscorlib...]]" at the comma, leaving "System.Int32". A name with neither a
  // comma nor a bracket is kept whole.
  rest = rest.substr(0, rest.find_first_of(",]"));
  if (rest == "System.Int32") return NrbfNull::Of::IntList;
  if (rest == "System.Boolean") return NrbfNull::Of::BoolList;
  if (rest == "System.String") return NrbfNull::Of::StringList;
  return NrbfNull::Of::SystemClass;
}

class Resolver {
 public:
  Resolver(const Stream& stream, const NrbfLimits& limits) : stream_(stream), limits_(limits) {}

  bool Root(NrbfObject& out) {
    auto found = stream_.byId.find(stream_.rootId);
    if (found == stream_.byId.end()) {
      return Fail(nullptr,
                  "the root object " + std::to_string(stream_.rootId) + " is not in the stream");
    }
    const StreamObject& root = stream_.objects[found->second];
    if (root.kind != StreamObject::Kind::Class) {
      return Fail(nullptr, "the root object is not a class object");
    }
    Path path{nullptr, root.meta->name};
    std::shared_ptr<NrbfObject> object;
    if (!Object(stream_.rootId, 0, &path, object)) return false;
    // Nothing else in the graph can share the root, because a reference back to it fails as a
    // cycle. The entry in done_ is left moved-from, so Root works only once per Resolver.
    out = std::move(*object);
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  bool Fail(const Path* path, std::string message) {
    // The first message wins, as it comes from the deepest call and has the most exact path.
    // Callers may therefore call Fail again after a failed Lookup without hiding the real cause.
    if (error_.empty()) {
      std::string where = PathText(path);
      error_ = where.empty() ? std::move(message) : where + ": " + message;
    }
    return false;
  }
  // Called before the memory is taken. The total only grows, and reaching the limit exactly still
  // passes.
  bool Charge(std::size_t bytes, const Path* path) {
    used_ += bytes;
    if (used_ <= limits_.maxBytes) return true;
    return Fail(path, "the decoded graph would take more than " + std::to_string(limits_.maxBytes) +
                          " bytes");
  }
  const StreamObject* Lookup(std::int32_t id, const Path* path) {
    auto found = stream_.byId.find(id);
    if (found != stream_.byId.end()) return &stream_.objects[found->second];
    Fail(path, "refers to object " + std::to_string(id) + ", which is not in the stream");
    return nullptr;
  }

  // The writer declares a member's type from its value, so a null has to carry the type it was
  // declared with. Without type information it stays a default NrbfNull.
  NrbfNull NullOf(const MemberType* type) const {
    NrbfNull null;
    if (!type) return null;
    switch (type->type) {
      case BinaryType::String:
        null.of = NrbfNull::Of::String;
        break;
      case BinaryType::SystemClass:
        null.of = IsList(type->className) ? ListOf(type->className) : NrbfNull::Of::SystemClass;
        // The three known list types need no name, because the writer has fixed names for them.
        // Another list type keeps its full class name here.
        if (null.of == NrbfNull::Of::SystemClass) null.className = type->className;
        break;
      case BinaryType::Class:
        null.of = NrbfNull::Of::Class;
        null.className = type->className;
        null.libraryName = stream_.libraries.at(type->libraryId);
        break;
      default:
        break;
    }
    return null;
  }

  bool Value(const Raw& raw, const MemberType* type, int depth, const Path* path, NrbfValue& out) {
    switch (raw.kind) {
      case RawKind::Null:
        out = NullOf(type);
        return true;
      case RawKind::NullRun:
        return Fail(path, "null run as a member value");
      case RawKind::Int32:
        out = raw.value;
        return true;
      case RawKind::Boolean:
        out = raw.value != 0;
        return true;
      case RawKind::Primitive: {
        const NrbfPrimitive& primitive = stream_.primitives[static_cast<std::size_t>(raw.value)];
        if (!Charge(sizeof(NrbfPrimitive) + primitive.bytes.size(), path)) return false;
        out = primitive;
        return true;
      }
      case RawKind::Ref:
        break;
    }
    const StreamObject* target = Lookup(raw.value, path);
    if (!target) return false;
    switch (target->kind) {
      case StreamObject::Kind::String:
        // The text is copied for each reference, so a 1000-byte string used by 50 members is
        // charged 50 times.
        if (!Charge(sizeof(std::string) + target->text.size(), path)) return false;
        out = target->text;
        return true;
      case StreamObject::Kind::Array:
        // An array held directly by a member does not fail the read; it becomes a placeholder that
        // names its element type.
        out = NrbfUnsupported{"array of " + ElementName(*target)};
        return true;
      case StreamObject::Kind::Class:
        break;
    }
    // Lists take no depth, as their items are never followed into further objects. They are not
    // filed in done_ either, so a list referenced twice is copied and charged twice.
    if (IsList(target->meta->name)) return List(*target, path, out);
    std::shared_ptr<NrbfObject> object;
    if (!Object(raw.value, depth + 1, path, object)) return false;
    out = NrbfNested{std::move(object)};
    return true;
  }

  bool Object(std::int32_t id, int depth, const Path* path, std::shared_ptr<NrbfObject>& out) {
    // The root has depth 0, so a limit of 2 allows two levels below it. This bounds the recursion
    // between Object and Value, and it applies even to an object that is already built.
    if (depth > limits_.maxDepth) {
      return Fail(path, "objects nested deeper than " + std::to_string(limits_.maxDepth));
    }
    if (auto done = done_.find(id); done != done_.end()) {
      out = done->second;
      return true;
    }
    // An id already in the set belongs to a caller further up the stack. If object 1 holds 2 and 2
    // holds 1, the second insert of 1 fails here instead of recursing on.
    if (!inProgress_.insert(id).second) {
      return Fail(path, "reference cycle through object " + std::to_string(id));
    }
    // Root and Value have both found this id in byId before calling, so at does not throw.
    const StreamObject& source = stream_.objects[stream_.byId.at(id)];
    const ClassMeta& meta = *source.meta;
    if (!Charge(sizeof(NrbfObject) + meta.name.size() + meta.memberNames.size() * 64, path)) {
      return false;
    }
    auto object = std::make_shared<NrbfObject>();
    object->className = meta.name;
    // An empty library name is how the writer recognises a system class.
    object->libraryName = meta.system ? std::string() : stream_.libraries.at(meta.libraryId);
    object->members.resize(meta.memberNames.size());
    for (std::size_t i = 0; i < meta.memberNames.size(); ++i) {
      Path member{path, meta.memberNames[i]};
      object->members[i].name = meta.memberNames[i];
      const MemberType* type = meta.memberTypes.empty() ? nullptr : &meta.memberTypes[i];
      if (!Value(source.values[i], type, depth, &member, object->members[i].value)) return false;
    }
    // Filed only once every member is built, so done_ never hands out a half-filled object.
    inProgress_.erase(id);
    done_.emplace(id, object);
    out = std::move(object);
    return true;
  }

  bool List(const StreamObject& list, const Path* path, NrbfValue& out) {
    const ClassMeta& meta = *list.meta;
    // Fields are found by name, so their order in the record does not matter.
    auto member = [&](std::string_view name) -> const Raw* {
      for (std::size_t i = 0; i < meta.memberNames.size(); ++i) {
        if (meta.memberNames[i] == name) return &list.values[i];
      }
      return nullptr;
    };
    const Raw* items = member("_items");
    const Raw* size = member("_size");
    const Raw* version = member("_version");
    if (!items || !size) return Fail(path, "list without _items or _size");
    Path itemsPath{path, "_items"};
    if (items->kind != RawKind::Ref) return Fail(&itemsPath, "is not an array");
    const StreamObject* array = Lookup(items->value, &itemsPath);
    if (!array) return false;
    if (array->kind != StreamObject::Kind::Array || !array->plain) {
      return Fail(&itemsPath, "refers to object " + std::to_string(items->value) +
                                  ", which is not a one-dimensional array");
    }
    if (size->kind != RawKind::Int32) return Fail(path, "list _size is not an Int32");
    std::int32_t count = size->value;
    // _size counts the used slots and the array length is the capacity: a size of 3 in an array of
    // 4 gives three items and capacity 4. Equal values are a full list.
    if (count < 0 || count > array->length) {
      return Fail(path, "list _size " + std::to_string(count) + " is outside its array of " +
                            std::to_string(array->length));
    }
    // A missing _version, or one that is not an Int32, counts as 0 and does not fail the list.
    std::int32_t changes = version && version->kind == RawKind::Int32 ? version->value : 0;
    auto n = static_cast<std::size_t>(count);
    switch (array->element) {
      case Element::Int32: {
        if (!Charge(n * sizeof(std::int32_t), path)) return false;
        NrbfIntList result{
            std::vector<std::int32_t>(array->ints.begin(), array->ints.begin() + count),
            array->length, changes};
        out = std::move(result);
        return true;
      }
      case Element::Boolean: {
        if (!Charge(n, path)) return false;
        NrbfBoolList result{{}, array->length, changes};
        result.items.assign(array->bools.begin(), array->bools.begin() + count);
        out = std::move(result);
        return true;
      }
      case Element::String:
        break;
      default:
        out = NrbfUnsupported{"list of " + ElementName(*array)};
        return true;
    }
    // Pays for the slots, nulls included, before reserving them; each string's text is charged
    // when it is reached below.
    if (!Charge(n * sizeof(std::optional<std::string>), path)) return false;
    NrbfStringList result{{}, array->length, changes};
    result.items.reserve(n);
    for (const Raw& entry : array->entries) {
      // Entries past _size are unused capacity and are not looked at.
      if (result.items.size() >= n) break;
      if (entry.kind == RawKind::Null || entry.kind == RawKind::NullRun) {
        std::size_t nulls = entry.kind == RawKind::Null ? 1 : static_cast<std::size_t>(entry.value);
        // A run can reach past _size into the spare capacity, so it is clipped. With a size of 5,
        // three items read and a run of 13, only two nulls are added.
        result.items.insert(result.items.end(), std::min(nulls, n - result.items.size()),
                            std::nullopt);
        continue;
      }
      const StreamObject* text =
          entry.kind == RawKind::Ref ? Lookup(entry.value, &itemsPath) : nullptr;
      if (!text) return Fail(&itemsPath, "holds a value that is not a string");
      if (text->kind != StreamObject::Kind::String) {
        return Fail(&itemsPath, "element " + std::to_string(result.items.size()) +
                                    " refers to object " + std::to_string(entry.value) +
                                    ", which is not a string");
      }
      if (!Charge(text->text.size(), path)) return false;
      result.items.emplace_back(text->text);
    }
    out = std::move(result);
    return true;
  }

  const Stream& stream_;
  NrbfLimits limits_;
  std::size_t used_ = 0;
  std::string error_;
  std::unordered_map<std::int32_t, std::shared_ptr<NrbfObject>> done_;
  // Ids on the current chain of Object calls, not all ids seen; an object met again after it is
  // finished is shared, not a cycle.
  std::unordered_set<std::int32_t> inProgress_;
};

}  // namespace

// The Resolver only borrows the stream, so the stream is declared first and outlives it. A failure
// from either stage is returned with its text, and no partial graph is handed out.
Result<NrbfObject> NrbfRead(std::span<const std::uint8_t> bytes, const NrbfLimits& limits) {
  Stream stream;
  if (auto parsed = ParseStream(bytes, limits, stream); !parsed) return Failure{parsed.Error()};
  Resolver resolver(stream, limits);
  NrbfObject root;
  if (!resolver.Root(root)) return Failure{resolver.Error()};
  return root;
}

}  // namespace kelvo

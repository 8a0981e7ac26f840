// Mirrors what .NET's BinaryFormatter does, so that our files are byte for byte what the game's
// .NET build wrote: one id counter for objects and libraries, an id given to a list or nested
// object when it is first referenced and its record written after the current one (breadth
// first), a string given its id where it is written, and a class written in full only once.
// .NET's id lookup skips the table when asked for the object it was asked for last; any other
// lookup takes the next counter value, even for an object that already has an id, so repeated
// references leave gaps in the ids. Lookup() keeps those gaps.
#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "platform/nrbf/nrbf.h"
#include "platform/nrbf/nrbf_format.h"

namespace kelvo {
namespace {

using nrbf::BinaryType;
using nrbf::Record;

enum class ListType : std::uint8_t { Int, Bool, String, StringRef };

struct Job {
  enum class Kind : std::uint8_t { Object, List, Array };
  Kind kind = Kind::Object;
  ListType listType = ListType::Int;
  std::int32_t id = 0;
  const void* source = nullptr;  // the NrbfObject or NrbfList
  std::int32_t capacity = 0;     // Array
};

// The type a member is declared with.
struct DeclaredType {
  DeclaredType() = default;
  DeclaredType(BinaryType t, std::uint8_t p = 0, std::string_view name = {},
               std::int32_t library = 0)
      : type(t), primitive(p), className(name), libraryId(library) {}
  BinaryType type = BinaryType::Object;
  std::uint8_t primitive = 0;
  std::string_view className;
  std::int32_t libraryId = 0;
};

template <typename T>
std::int32_t Capacity(const NrbfList<T>& list) {
  auto count = static_cast<std::int64_t>(list.items.size());
  if (list.capacity && *list.capacity >= count) return *list.capacity;
  if (list.capacity || count == 0) return static_cast<std::int32_t>(count);
  std::int64_t capacity = 4;  // List<T>.Add: 4 at first, then twice the old length
  while (capacity < count) capacity *= 2;
  constexpr std::int64_t kMaxLength = 0x7fefffff;  // .NET caps the growth there
  return static_cast<std::int32_t>(capacity > kMaxLength ? std::max(count, kMaxLength) : capacity);
}

template <typename T>
std::int32_t Version(const NrbfList<T>& list) {
  return list.version ? *list.version : static_cast<std::int32_t>(list.items.size());
}

bool OfStrings(ListType type) {
  return type == ListType::String || type == ListType::StringRef;
}

std::string_view ListName(ListType type) {
  switch (type) {
    case ListType::Int:
      return nrbf::kIntListName;
    case ListType::Bool:
      return nrbf::kBoolListName;
    case ListType::String:
    case ListType::StringRef:
      return nrbf::kStringListName;
  }
  return {};
}

// A string list's item: its text, or null.
const std::string* Text(const std::optional<std::string>& item) {
  return item ? &*item : nullptr;
}
const std::string* Text(const std::string* item) {
  return item;
}

// At least the bytes a stream of `root` takes, as long as it holds no nested objects: each
// class written in full, a list's class name twice (the member's type and the list's record),
// every string and list element with its record. A nested object's part is left to the
// buffer's growth.
std::size_t SizeBound(const NrbfObject& root) {
  constexpr std::size_t kRecord = 16;  // a record's type, ids and counts
  constexpr std::size_t kList = 128;   // a list's record and its array's, but the class name
  auto text = [](std::string_view s) { return 5 + s.size(); };
  auto strings = [&](const auto& list) {
    std::size_t bytes = kList + 2 * text(nrbf::kStringListName);
    for (const auto& item : list.items) {
      const std::string* s = Text(item);
      bytes += s ? kRecord + text(*s) : kRecord;
    }
    return bytes;
  };
  std::size_t n = 64 + text(root.className) + text(root.libraryName);
  for (const auto& member : root.members) {
    n += kRecord + text(member.name);
    if (const auto* s = std::get_if<std::string>(&member.value)) {
      n += kRecord + text(*s);
    } else if (const auto* l = std::get_if<NrbfIntList>(&member.value)) {
      n += kList + 2 * text(nrbf::kIntListName) + 4 * std::size_t(Capacity(*l));
    } else if (const auto* l = std::get_if<NrbfBoolList>(&member.value)) {
      n += kList + 2 * text(nrbf::kBoolListName) + std::size_t(Capacity(*l));
    } else if (const auto* l = std::get_if<NrbfStringList>(&member.value)) {
      n += strings(*l);
    } else if (const auto* l = std::get_if<NrbfStringRefList>(&member.value)) {
      n += strings(*l);
    } else if (const auto* p = std::get_if<NrbfPrimitive>(&member.value)) {
      n += p->bytes.size();
    } else {
      n += kRecord;
    }
  }
  return n;
}

class Writer {
 public:
  std::vector<std::uint8_t> Write(const NrbfObject& root) {
    out_.resize(SizeBound(root));
    bool isNew = false;
    std::int32_t rootId = Lookup(&root, isNew);
    queue_.push_back({Job::Kind::Object, ListType::Int, rootId, &root, 0});
    Byte(static_cast<std::uint8_t>(Record::SerializedStreamHeader));
    Int32(rootId);
    Int32(-1);
    Int32(1);
    Int32(0);
    while (!queue_.empty()) {
      Job job = queue_.front();
      queue_.pop_front();
      switch (job.kind) {
        case Job::Kind::Object:
          Object(job);
          break;
        case Job::Kind::List:
          List(job);
          break;
        case Job::Kind::Array:
          Array(job);
          break;
      }
    }
    Byte(static_cast<std::uint8_t>(Record::MessageEnd));
    out_.resize(used_);
    return std::move(out_);
  }

 private:
  // Room for n more bytes. A record is mostly four-byte ids and short strings, which a push or
  // an insert a piece made several times as costly. The buffer starts at a bound of the whole
  // stream, so it is neither moved nor grown on the way (growth stays as the fallback), and is
  // cut to what was written at the end.
  std::uint8_t* Room(std::size_t n) {
    if (used_ + n > out_.size()) out_.resize(std::max(out_.size() * 2, used_ + n));
    std::uint8_t* p = out_.data() + used_;
    used_ += n;
    return p;
  }
  void Byte(std::uint8_t b) { *Room(1) = b; }
  static std::uint8_t* PutInt32(std::uint8_t* p, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
    return p + 4;
  }
  void Int32(std::int32_t value) { PutInt32(Room(4), value); }
  void Raw(std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
  }
  void Zeros(std::size_t n) {
    if (n) std::memset(Room(n), 0, n);
  }
  // The length as a 7-bit varint, then the bytes. With a record type and an id in front:
  // one string of a list, in one piece.
  void String(std::string_view text) { PutString(Room(StringSize(text)), text); }
  static std::size_t StringSize(std::string_view text) {
    std::size_t n = 1;
    for (auto length = static_cast<std::uint32_t>(text.size()); length >= 0x80; length >>= 7) ++n;
    return n + text.size();
  }
  static void PutString(std::uint8_t* p, std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
      *p++ = static_cast<std::uint8_t>(length | 0x80);
      length >>= 7;
    }
    *p++ = static_cast<std::uint8_t>(length);
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
  }
  void Reference(std::int32_t id) {
    Byte(static_cast<std::uint8_t>(Record::MemberReference));
    Int32(id);
  }
  void Nulls(std::int64_t count) {
    if (count == 1) {
      Byte(static_cast<std::uint8_t>(Record::ObjectNull));
    } else if (count >= 2 && count <= 255) {
      Byte(static_cast<std::uint8_t>(Record::ObjectNullMultiple256));
      Byte(static_cast<std::uint8_t>(count));
    } else if (count > 255) {
      Byte(static_cast<std::uint8_t>(Record::ObjectNullMultiple));
      Int32(static_cast<std::int32_t>(count));
    }
  }

  std::int32_t Library(const std::string& name) {
    auto [it, added] = libraries_.emplace(name, 0);
    if (added) {
      bool isNew = false;
      it->second = Lookup(&it->first, isNew);  // .NET looks up a fresh string per library
      Byte(static_cast<std::uint8_t>(Record::BinaryLibrary));
      Int32(it->second);
      String(name);
    }
    return it->second;
  }

  // Object identity as .NET sees it; returns the object's id, new or old.
  std::int32_t Lookup(const void* identity, bool& isNew) {
    if (identity == previous_) {
      isNew = false;
      return previousId_;
    }
    std::int32_t candidate = nextId_++;
    auto [it, added] = ids_.emplace(identity, candidate);
    isNew = added;
    previous_ = identity;
    previousId_ = it->second;
    return it->second;
  }

  // The game's empty strings are all the one String.Empty; every other string is its own instance.
  void StringValue(const std::string& text) {
    bool isNew = true;
    std::int32_t id = 0;
    if (text.empty()) {
      id = Lookup(&kEmptyString, isNew);
    } else {
      // Each of ours is written once, so it always takes the next id: no need to file it.
      id = nextId_++;
      previous_ = &text;
      previousId_ = id;
    }
    if (!isNew) return Reference(id);
    std::uint8_t* p = Room(5 + StringSize(text));
    *p = static_cast<std::uint8_t>(Record::BinaryObjectString);
    PutString(PutInt32(p + 1, id), text);
  }

  DeclaredType ClassType(const std::string& className, const std::string& libraryName) {
    if (libraryName.empty()) return {BinaryType::SystemClass, 0, className, 0};
    return {BinaryType::Class, 0, className, Library(libraryName)};
  }

  DeclaredType TypeOf(const NrbfValue& value) {
    struct Visitor {
      Writer& w;
      DeclaredType operator()(const NrbfNull& null) const {
        switch (null.of) {
          case NrbfNull::Of::Object:
            return {};
          case NrbfNull::Of::String:
            return {BinaryType::String};
          case NrbfNull::Of::IntList:
            return {BinaryType::SystemClass, 0, nrbf::kIntListName};
          case NrbfNull::Of::BoolList:
            return {BinaryType::SystemClass, 0, nrbf::kBoolListName};
          case NrbfNull::Of::StringList:
            return {BinaryType::SystemClass, 0, nrbf::kStringListName};
          case NrbfNull::Of::Class:
            return w.ClassType(null.className, null.libraryName);
          case NrbfNull::Of::SystemClass:
            return {BinaryType::SystemClass, 0, null.className};
        }
        return {};
      }
      DeclaredType operator()(std::int32_t) const { return {BinaryType::Primitive, 8}; }
      DeclaredType operator()(bool) const { return {BinaryType::Primitive, 1}; }
      DeclaredType operator()(const NrbfPrimitive& p) const {
        return {BinaryType::Primitive, static_cast<std::uint8_t>(p.type)};
      }
      DeclaredType operator()(const std::string&) const { return {BinaryType::String}; }
      DeclaredType operator()(const NrbfIntList&) const {
        return {BinaryType::SystemClass, 0, nrbf::kIntListName};
      }
      DeclaredType operator()(const NrbfBoolList&) const {
        return {BinaryType::SystemClass, 0, nrbf::kBoolListName};
      }
      DeclaredType operator()(const NrbfStringList&) const {
        return {BinaryType::SystemClass, 0, nrbf::kStringListName};
      }
      DeclaredType operator()(const NrbfStringRefList&) const {
        return {BinaryType::SystemClass, 0, nrbf::kStringListName};
      }
      DeclaredType operator()(const NrbfNested& nested) const {
        if (!nested.object) return {};
        return w.ClassType(nested.object->className, nested.object->libraryName);
      }
      DeclaredType operator()(const NrbfUnsupported&) const { return {}; }
    };
    return std::visit(Visitor{*this}, value);
  }

  template <typename T>
  void Schedule(const NrbfList<T>& list, ListType type) {
    bool isNew = false;
    std::int32_t id = Lookup(&list, isNew);
    if (isNew) queue_.push_back({Job::Kind::List, type, id, &list, 0});
    Reference(id);
  }

  void Value(const NrbfValue& value) {
    struct Visitor {
      Writer& w;
      void operator()(const NrbfNull&) const { w.Nulls(1); }
      void operator()(std::int32_t v) const { w.Int32(v); }
      void operator()(bool v) const { w.Byte(v ? 1 : 0); }
      void operator()(const NrbfPrimitive& p) const { w.Raw(p.bytes); }
      void operator()(const std::string& s) const { w.StringValue(s); }
      void operator()(const NrbfIntList& l) const { w.Schedule(l, ListType::Int); }
      void operator()(const NrbfBoolList& l) const { w.Schedule(l, ListType::Bool); }
      void operator()(const NrbfStringList& l) const { w.Schedule(l, ListType::String); }
      void operator()(const NrbfStringRefList& l) const { w.Schedule(l, ListType::StringRef); }
      void operator()(const NrbfNested& nested) const {
        if (!nested.object) return w.Nulls(1);
        bool isNew = false;
        std::int32_t id = w.Lookup(nested.object.get(), isNew);
        if (isNew)
          w.queue_.push_back({Job::Kind::Object, ListType::Int, id, nested.object.get(), 0});
        w.Reference(id);
      }
      void operator()(const NrbfUnsupported&) const { w.Nulls(1); }
    };
    std::visit(Visitor{*this}, value);
  }

  // A class record in full the first time a class is written, then by id. The key holds the
  // member layout too, so that an object whose members differ is never written by id.
  bool ClassById(std::int32_t id, const std::string& key) {
    auto [it, added] = classes_.emplace(key, id);
    if (added) return false;
    Byte(static_cast<std::uint8_t>(Record::ClassWithId));
    Int32(id);
    Int32(it->second);
    return true;
  }

  void Object(const Job& job) {
    const auto& object = *static_cast<const NrbfObject*>(job.source);
    bool system = object.libraryName.empty();
    std::int32_t library = system ? 0 : Library(object.libraryName);
    std::vector<DeclaredType> types;
    types.reserve(object.members.size());
    std::string key = object.libraryName + '\n' + object.className;
    for (const auto& member : object.members) {
      types.push_back(TypeOf(member.value));
      const DeclaredType& t = types.back();
      key += '\n' + member.name + '\t' + static_cast<char>(t.type) + static_cast<char>(t.primitive);
      key.append(t.className);
      key += std::to_string(t.libraryId);
    }
    if (!ClassById(job.id, key)) {
      Byte(static_cast<std::uint8_t>(system ? Record::SystemClassWithMembersAndTypes
                                            : Record::ClassWithMembersAndTypes));
      Int32(job.id);
      String(object.className);
      Int32(static_cast<std::int32_t>(object.members.size()));
      for (const auto& member : object.members) String(member.name);
      for (const auto& t : types) Byte(static_cast<std::uint8_t>(t.type));
      for (const auto& t : types) {
        switch (t.type) {
          case BinaryType::Primitive:
          case BinaryType::PrimitiveArray:
            Byte(t.primitive);
            break;
          case BinaryType::SystemClass:
            String(t.className);
            break;
          case BinaryType::Class:
            String(t.className);
            Int32(t.libraryId);
            break;
          default:
            break;
        }
      }
      if (!system) Int32(library);
    }
    for (const auto& member : object.members) Value(member.value);
  }

  template <typename T>
  void ListBody(const NrbfList<T>& list, ListType type) {
    std::int32_t capacity = Capacity(list);
    // An empty List<T> holds the one static empty T[]; any other list its own array (given an
    // identity apart from the list's own address). A list of string references is a list of
    // strings.
    const int shared = static_cast<int>(OfStrings(type) ? ListType::String : type);
    const void* array = capacity == 0 ? static_cast<const void*>(&kEmptyArrays[shared])
                                      : static_cast<const void*>(&list.capacity);
    bool isNew = false;
    std::int32_t arrayId = Lookup(array, isNew);
    if (isNew) queue_.push_back({Job::Kind::Array, type, arrayId, &list, capacity});
    Reference(arrayId);
    Int32(static_cast<std::int32_t>(list.items.size()));
    Int32(Version(list));
  }

  void List(const Job& job) {
    std::string_view name = ListName(job.listType);
    if (!ClassById(job.id, std::string(name))) {
      Byte(static_cast<std::uint8_t>(Record::SystemClassWithMembersAndTypes));
      Int32(job.id);
      String(name);
      Int32(3);
      String("_items");
      String("_size");
      String("_version");
      if (OfStrings(job.listType)) {
        for (std::uint8_t b : {6, 0, 0, 8, 8}) Byte(b);
      } else {
        for (std::uint8_t b : {7, 0, 0}) Byte(b);
        Byte(job.listType == ListType::Int ? 8 : 1);
        Byte(8);
        Byte(8);
      }
    }
    switch (job.listType) {
      case ListType::Int:
        ListBody(*static_cast<const NrbfIntList*>(job.source), job.listType);
        break;
      case ListType::Bool:
        ListBody(*static_cast<const NrbfBoolList*>(job.source), job.listType);
        break;
      case ListType::String:
        ListBody(*static_cast<const NrbfStringList*>(job.source), job.listType);
        break;
      case ListType::StringRef:
        ListBody(*static_cast<const NrbfStringRefList*>(job.source), job.listType);
        break;
    }
  }

  void Array(const Job& job) {
    Byte(static_cast<std::uint8_t>(OfStrings(job.listType) ? Record::ArraySingleString
                                                           : Record::ArraySinglePrimitive));
    Int32(job.id);
    Int32(job.capacity);
    if (job.listType == ListType::Int) {
      const auto& items = static_cast<const NrbfIntList*>(job.source)->items;
      Byte(8);
      if (job.capacity == 0) return;
      std::uint8_t* p = Room(items.size() * 4);
      for (std::int32_t v : items) p = PutInt32(p, v);
      Zeros((static_cast<std::size_t>(job.capacity) - items.size()) * 4);
    } else if (job.listType == ListType::Bool) {
      const auto& items = static_cast<const NrbfBoolList*>(job.source)->items;
      Byte(1);
      if (job.capacity == 0) return;
      std::uint8_t* p = Room(items.size());
      for (bool v : items) *p++ = v ? 1 : 0;
      Zeros(static_cast<std::size_t>(job.capacity) - items.size());
    } else if (job.listType == ListType::StringRef) {
      if (job.capacity == 0) return;
      StringItems(*static_cast<const NrbfStringRefList*>(job.source), job.capacity);
    } else {
      if (job.capacity == 0) return;
      StringItems(*static_cast<const NrbfStringList*>(job.source), job.capacity);
    }
  }

  // A string array's items, each run of nulls (and the room past the items) as one record.
  template <typename T>
  void StringItems(const NrbfList<T>& list, std::int32_t capacity) {
    std::int64_t nulls = 0;
    for (const T& item : list.items) {
      const std::string* text = Text(item);
      if (!text) {
        ++nulls;
        continue;
      }
      Nulls(nulls);
      nulls = 0;
      StringValue(*text);
    }
    Nulls(nulls + capacity - static_cast<std::int64_t>(list.items.size()));
  }

  std::vector<std::uint8_t> out_;
  std::size_t used_ = 0;
  std::int32_t nextId_ = 1;
  std::deque<Job> queue_;
  std::unordered_map<std::string, std::int32_t> libraries_;
  std::unordered_map<std::string, std::int32_t> classes_;
  std::unordered_map<const void*, std::int32_t> ids_;
  const void* previous_ = nullptr;
  std::int32_t previousId_ = 0;

  static constexpr char kEmptyString = 0;
  static constexpr char kEmptyArrays[3] = {};
};

}  // namespace

std::vector<std::uint8_t> NrbfWrite(const NrbfObject& root) {
  return Writer().Write(root);
}

}  // namespace kelvo

/*
 * Runs the object tree and its frame loop: components are attached to objects, woken and enabled,
 * started in a later step, then updated each frame while active. Step drives a frame in fixed
 * order: input, starts, updates, waits, timed calls, tweens, then removals and scene loads.
 * Destroying and loading are only queued when asked for and settled at the end of the frame, so
 * running code does not lose objects under its feet. Handlers may add components, calls or objects
 * at nearly any point, which is why lists are swapped out, copied or walked by index.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/core/collision.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/rect_transform.h"
#include "platform/core/sprite.h"
#include "platform/core/tween.h"

namespace kelvo {

// ---------------------------------------------------------------- Component

int ComponentTypeIndex(const std::type_info& type) {
  // Each thread remembers the numbers it has seen; the shared table hands out new ones.
  static thread_local std::unordered_map<const std::type_info*, int> seen;
  // A hit here avoids the lock. The key is the address of the type_info; the shared table compares
  // types instead, so two addresses for one type still get the same number.
  if (auto it = seen.find(&type); it != seen.end()) return it->second;
  static std::mutex lock;
  static std::unordered_map<std::type_index, int> known;
  std::lock_guard<std::mutex> hold(lock);
  // The table's size is the next free number, starting at 0; emplace leaves a known type's number
  // as it was.
  const int index = known.emplace(type, static_cast<int>(known.size())).first->second;
  seen.emplace(&type, index);
  return index;
}

Engine& Component::engine() const {
  return object_->engine();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy() && !object_->destroyed();
}

// OnDisable runs only if OnEnable did, so the two stay paired for a component switched off before
// it was ever active. Switching on under an inactive object calls nothing yet; SetActive catches
// up later.
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (on) {
    engine().AwakeAndEnable(this);
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  // A period of 0 makes RunCalls retire the entry after one run.
  InvokeRepeating(std::move(name), delay, 0, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float period,
                                std::function<void()> fn) {
  Engine& e = engine();
  // Lets DestroyNow skip the search through the call lists for components that never queued
  // anything.
  madeCalls_ = true;
  e.calls_.push_back(
      {this, std::move(name), e.time_ + std::max(0.f, delay), period, std::move(fn)});
}

// Only marks the entries. RunCalls may be walking the vector by index at this moment, so it does
// the erasing itself once its loop is over.
void Component::CancelInvoke(std::string_view name) {
  for (auto& c : engine().calls_)
    if (c.owner == this && c.name == name) c.cancelled = true;
}

void Component::CancelInvoke() {
  for (auto& c : engine().calls_)
    if (c.owner == this) c.cancelled = true;
}

bool Component::IsInvoking(std::string_view name) const {
  for (auto& c : engine().calls_)
    if (c.owner == this && !c.cancelled && c.name == name) return true;
  return false;
}

void Component::NextFrame(std::function<void()> fn) {
  madeCalls_ = true;
  engine().nextFrame_.emplace_back(this, std::move(fn));
}

// ---------------------------------------------------------------- Transform

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Moved();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  // An object's own scale does not shape its own collider, so only the colliders below it are
  // marked as moved.
  owner_->ScaleChanged();
}

Vec3 Transform::ParentScale() const {
  return owner_->parent() ? owner_->parent()->transform().lossyScale() : Vec3{1, 1, 1};
}

Vec3 Transform::lossyScale() const {
  return Mul(ParentScale(), localScale_);
}

// Works up the parent chain on each call; nothing is cached. A parent at x 2 with scale 3 puts a
// child with local x 1 at 2 + 3 * 1 = 5.
Vec3 Transform::position() const {
  const GameObject* p = owner_->parent();
  if (!p) return localPosition_;
  return p->transform().position() + Mul(p->transform().lossyScale(), localPosition_);
}

void Transform::SetPosition(Vec3 w) {
  const GameObject* p = owner_->parent();
  if (!p) {
    SetLocalPosition(w);
    return;
  }
  const Vec3 base = p->transform().position();
  const Vec3 s = p->transform().lossyScale();
  // Under a parent scaled to zero no local value can reach the wanted place, so that axis becomes
  // 0 rather than infinite.
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
  SetLocalPosition({div(w.x - base.x, s.x), div(w.y - base.y, s.y), div(w.z - base.z, s.z)});
}

void Transform::Moved() {
  owner_->TransformChanged();
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Engine& engine, std::string name, int sceneHandle)
    : engine_(&engine), name_(std::move(name)), id_(engine.nextId_++), sceneHandle_(sceneHandle) {}

GameObject::~GameObject() = default;

RectTransform& GameObject::AddRectTransform() {
  if (!rect_) rect_.emplace();
  return *rect_;
}

// Takes ownership and fills in the component's links before anything can call it: Awake may
// already use its object, and the sequence number and type index are needed for queueing. Inside a
// batch the waking waits for EndBatch, so a whole scene is built before its first Awake.
void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  c->seq_ = engine_->nextSeq_++;
  c->typeIndex_ = ComponentTypeIndex(typeid(*c));
  if (auto* col = ComponentCast<Collider>(c)) {
    // The ancestors count this object once, even if a second collider replaces the first.
    if (!collider_) CountShapesAbove(1);
    collider_ = col;
  }
  if (c->pointerTarget_ && !destroyed_) engine_->pointerTargets_.push_back(c);
  if (components_.empty()) components_.reserve(4);  // most objects have one to four
  components_.push_back(std::move(component));
  if (engine_->batchDepth_ > 0) {
    engine_->batch_.push_back(c);
  } else {
    engine_->AwakeAndEnable(c);
  }
}

// The order differs by direction. Switching off calls the handlers first, because DisableTree
// skips objects whose flag is already cleared; switching on sets the flags first, because
// AwakeAndEnable refuses inactive objects. Under an inactive parent only activeSelf_ changes.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  if (!active && activeInHierarchy_) {
    engine_->DisableTree(this);
    UpdateActiveInHierarchy(parentActive);
  } else if (active && parentActive) {
    UpdateActiveInHierarchy(parentActive);
    // Wake and enable the subtree in order, parents first.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      // Skips a child that is switched off itself, and one that an earlier handler has switched
      // off meanwhile.
      if (!o->activeInHierarchy()) continue;
      for (std::size_t i = 0; i < o->components_.size(); ++i)
        engine_->AwakeAndEnable(o->components_[i].get());
      // Pushed in reverse so that the first child is popped first.
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
  }
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto* c : children_) c->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent) {
  if (parent_ == parent) return;
  // Taken once and moved from the old ancestors to the new ones. Each CountShapesAbove call walks
  // up from parent_, so the subtraction must come before parent_ changes and the addition after.
  const int shapes = ShapesInSubtree();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    CountShapesAbove(-shapes);
  }
  parent_ = parent;
  if (parent_) {
    if (parent_->children_.empty()) parent_->children_.reserve(4);
    parent_->children_.push_back(this);
    sceneHandle_ = parent_->sceneHandle_;
    CountShapesAbove(shapes);
  }
  const bool wasActive = activeInHierarchy_;
  UpdateActiveInHierarchy(!parent_ || parent_->activeInHierarchy());
  // An object that became active through the move may hold components that were enabled earlier
  // but dropped from the start queue while inactive.
  if (!wasActive && activeInHierarchy_) engine_->RequeueTree(this);
  TransformChanged();
}

// Searches depth first: everything below the first child is tried before the second child. The
// object itself is not tested.
GameObject* GameObject::Find(std::string_view childName) const {
  for (auto* c : children_) {
    if (c->name_ == childName) return c;
    if (auto* f = c->Find(childName)) return f;
  }
  return nullptr;
}

void GameObject::SetLayer(int layer) {
  // Keeps the layer within 0 to 31, the range of the collision groups: 32 wraps to 0.
  layer_ = layer & 31;
  if (collider_) engine_->physics().MarkDirty(collider_);
}

void GameObject::TransformChanged() {
  if (collider_) engine_->physics().MarkDirty(collider_);
  ScaleChanged();
}

void GameObject::ScaleChanged() {
  // The count of shapes below cuts the walk short, so moving a large tree without colliders costs
  // next to nothing.
  if (shapesBelow_ > 0)
    for (auto* c : children_) c->TransformChanged();
}

void GameObject::CountShapesAbove(int delta) {
  if (delta == 0) return;
  for (GameObject* p = parent_; p; p = p->parent_) p->shapesBelow_ += delta;
}

// ---------------------------------------------------------------- Engine

Engine::Engine()
    : tweens_(std::make_unique<TweenManager>()),
      physics_(std::make_unique<CollisionWorld>()),
      input_(std::make_unique<Input>()) {}

Engine::~Engine() {
  // Tear down like a quit: every object is disabled and destroyed, persistent ones too.
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->parent_) pendingDestroy_.push_back(o.get());
  // Roots are enough here, as DestroyNow takes the whole subtree with it.
  for (auto* o : pendingDestroy_) DestroyNow(o);
  pendingDestroy_.clear();
  calls_.clear();
  nextFrame_.clear();
  thisFrame_.clear();
  objects_.clear();
}

void Engine::SetSceneList(std::vector<SceneInfo> scenes) {
  scenes_ = std::move(scenes);
}

int Engine::SceneIndexByName(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Engine::LoadScene(int index) {
  if (index < 0 || index >= sceneCount()) {
    LogWarning("scene " + std::to_string(index) + " is not in the scene list");
    return;
  }
  // Queued, not built: the caller is usually a component of the scene that would be torn down.
  pendingLoads_.push_back({index, false});
}

void Engine::LoadSceneAdditive(std::string_view name) {
  const int index = SceneIndexByName(name);
  if (index < 0) {
    LogWarning("scene \"" + std::string(name) + "\" is not in the scene list");
    return;
  }
  pendingLoads_.push_back({index, true});
}

bool Engine::IsSceneLoaded(std::string_view name) const {
  const int index = SceneIndexByName(name);
  return index >= 0 &&
         std::find(loadedScenes_.begin(), loadedScenes_.end(), index) != loadedScenes_.end();
}

std::string Engine::activeSceneName() const {
  return activeScene_ >= 0 && activeScene_ < sceneCount() ? scenes_[activeScene_].name : "";
}

void Engine::ApplyPendingLoads() {
  // A scene's own set-up may ask for more loads (the level adds "UI"): keep going.
  for (int guard = 0; !pendingLoads_.empty() && guard < 64; ++guard) {
    // Copied and taken off the list before building, since the build may append loads and move the
    // vector.
    const PendingLoad load = pendingLoads_.front();
    pendingLoads_.erase(pendingLoads_.begin());
    BuildScene(load.index, load.additive);
  }
}

// A plain load first destroys every root that is not persistent, then builds; an additive one only
// builds on top. Objects made by the build function get this scene's handle through
// buildingScene_, which CreateObject reads.
void Engine::BuildScene(int index, bool additive) {
  if (!additive) {
    for (auto& o : objects_)
      if (!o->destroyed_ && !o->parent_ && o->sceneHandle_ != kPersistentScene)
        pendingDestroy_.push_back(o.get());
    for (auto* o : pendingDestroy_) DestroyNow(o);
    pendingDestroy_.clear();
    // Must come before the objects are freed, as it asks each queued component for its object.
    ForgetDestroyed();
    std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
    loadedScenes_.clear();
    activeScene_ = index;
    levelLoadTime_ = time_;
  }
  loadedScenes_.push_back(index);
  buildingScene_ = index;
  BeginBatch();
  if (scenes_[index].build) scenes_[index].build(*this);
  // Reset before the batch wakes, so a parentless object created in an Awake belongs to the active
  // scene rather than the one being built.
  buildingScene_ = -1;
  EndBatch();
  // Listeners get -1 for an additive load, so its index is not reported.
  sceneLoaded.Raise(additive ? -1 : index);
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  const int handle =
      parent ? parent->sceneHandle_ : (buildingScene_ >= 0 ? buildingScene_ : activeScene_);
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), handle));
  GameObject& o = *objects_.back();
  if (parent) o.SetParent(parent);
  return o;
}

// Only queues the object; it stays alive and active until EndOfFrame. Null, repeated and already
// destroyed objects are ignored.
void Engine::Destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), object) == pendingDestroy_.end())
    pendingDestroy_.push_back(object);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  // Children are marked too, though loading tests roots only: a child later detached becomes a
  // root and must still survive.
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->sceneHandle_ = kPersistentScene;
    for (auto* c : o->children_) stack.push_back(c);
  }
}

void Engine::BeginBatch() {
  ++batchDepth_;
}

void Engine::EndBatch() {
  // Only the outermost end wakes anything: after two BeginBatch calls the first EndBatch brings
  // the depth to 1 and returns.
  if (--batchDepth_ > 0) return;
  // Components added while waking others join the same pass.
  for (std::size_t i = 0; i < batch_.size(); ++i) AwakeAndEnable(batch_[i]);
  batch_.clear();
}

GameObject* Engine::FindObject(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name() == name) return o.get();
  return nullptr;
}

// Awake runs once in a component's life, OnEnable once per enabling. Each flag is set before its
// call, so a handler that leads back here does not run it twice.
void Engine::AwakeAndEnable(Component* c) {
  GameObject& o = *c->object_;
  if (o.destroyed_ || !o.activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Asked again because Awake may have disabled the component or deactivated its object.
  if (c->enabled_ && o.activeInHierarchy() && !o.destroyed_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
  if (c->isActiveAndEnabled()) QueueStartOrUpdate(c);
}

namespace {
// A frame's working list on a buffer the engine keeps between frames: taken for one use and
// handed back cleared. A nested step finds the buffer taken and works on a fresh one.
template <class T>
class ScratchList {
 public:
  // Moving out leaves the kept vector without its buffer, which is how a nested use ends up with
  // its own.
  explicit ScratchList(std::vector<T>& kept) : list(std::move(kept)), kept_(kept) { list.clear(); }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  ~ScratchList() {
    list.clear();
    // Cleared but with its capacity, so the next frame need not allocate.
    kept_ = std::move(list);
  }

  std::vector<T> list;

 private:
  std::vector<T>& kept_;
};

// Per dynamic type of component: whether it has no Update of its own. A type's override is
// the same for all its components, so the first that went idle answers for the rest.
std::vector<char>& TypesWithoutUpdate() {
  static thread_local std::vector<char> types;
  return types;
}
bool KnownWithoutUpdate(int type) {
  const auto& types = TypesWithoutUpdate();
  // Types never recorded lie beyond the table's end or hold 0; both mean that Update has to be
  // tried.
  return type >= 0 && static_cast<std::size_t>(type) < types.size() && types[type];
}
void LearnWithoutUpdate(int type) {
  if (type < 0) return;
  auto& types = TypesWithoutUpdate();
  if (static_cast<std::size_t>(type) >= types.size()) types.resize(type + 1, 0);
  types[type] = 1;
}
}  // namespace

// Frame order: objects by creation, then components by attachment.
bool Engine::BeforeInFrame(const Component* a, const Component* b) {
  // The object decides first: object 3 with sequence 9 runs before object 4 with sequence 5.
  const std::uint64_t oa = a->gameObject().id(), ob = b->gameObject().id();
  return oa != ob ? oa < ob : a->seq_ < b->seq_;
}

// A component goes to the start queue until it has started, and to the update list after that. The
// two flags keep it from being listed twice when it is enabled repeatedly.
void Engine::QueueStartOrUpdate(Component* c) {
  if (!c->started_) {
    if (!c->queuedStart_) {
      c->queuedStart_ = true;
      startQueue_.push_back(c);
    }
    return;
  }
  if (c->idle_ || c->listedUpdate_) return;
  if (KnownWithoutUpdate(c->typeIndex_)) {
    c->idle_ = true;  // its first Update would only say so
    return;
  }
  c->listedUpdate_ = true;
  // Inserted at its sorted place, so RunUpdates can walk the list without sorting it.
  updaters_.insert(std::upper_bound(updaters_.begin(), updaters_.end(), c, BeforeInFrame), c);
}

void Engine::RequeueTree(GameObject* object) {
  // Moved under an active parent without being enabled anew: starts it missed are owed.
  for (auto& c : object->components_)
    if (c->awoken_ && c->isActiveAndEnabled()) QueueStartOrUpdate(c.get());
  for (auto* child : object->children_) RequeueTree(child);
}

void Engine::ForgetDestroyed() {
  // The flag is raised only when a destroyed component was in one of the lists, which spares most
  // removals the scan.
  if (!destroyedQueued_) return;
  destroyedQueued_ = false;
  auto gone = [](const Component* c) { return c->gameObject().destroyed(); };
  std::erase_if(startQueue_, gone);
  std::erase_if(updaters_, gone);
}

void Engine::DisableTree(GameObject* object) {
  // An inactive object has had its subtree disabled already, so the walk stops here.
  if (!object->activeInHierarchy_) return;
  for (std::size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    if (c->enabledCalled_) {
      // Cleared before the call, so a handler that disables the component again does not repeat
      // it.
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  for (auto* child : object->children_) DisableTree(child);
}

// Disables the whole subtree first, then tells awoken components, parents before children, that
// they are destroyed. Calls, tweens and pointer state tied to the objects are dropped in the same
// pass. The memory stays: objects_ still owns it until EndOfFrame or BuildScene erases what is
// marked, so pointers held during the frame can still read the destroyed flag.
void Engine::DestroyNow(GameObject* object) {
  if (object->destroyed_) return;
  DisableTree(object);
  object->activeInHierarchy_ = false;
  ScratchList<GameObject*> scratch(destroyScratch_);
  std::vector<GameObject*>& all = scratch.list;
  all.push_back(object);
  // The list grows while it is walked, which gathers the tree level by level.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (auto* c : all[i]->children_) all.push_back(c);
  bool targets = false;
  for (auto* o : all) {
    for (auto& c : o->components_) {
      targets |= c->pointerTarget_;
      if (c->awoken_) c->OnDestroy();
      if (c->madeCalls_) CancelCallsOf(c.get());
      if (c->queuedStart_ || c->listedUpdate_) destroyedQueued_ = true;
    }
    tweens_->StopFor(o);
    if (uiPointer_) uiPointer_->Forget(o);
    o->destroyed_ = true;
    o->activeInHierarchy_ = false;
  }
  destroyedSome_ = true;
  if (targets)
    std::erase_if(pointerTargets_, [](const Component* c) { return c->gameObject().destroyed(); });
  if (object->parent_) {
    auto& sib = object->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), object), sib.end());
    // Done while parent_ is still set, as the count is corrected by walking up from it.
    object->CountShapesAbove(-object->ShapesInSubtree());
    object->parent_ = nullptr;
  }
}

void Engine::CancelCallsOf(Component* c) {
  for (auto& call : calls_)
    if (call.owner == c) call.cancelled = true;
  auto owned = [c](const auto& p) { return p.first == c; };
  std::erase_if(nextFrame_, owned);
  // Emptied rather than erased: Step may be walking this list by index, and it skips empty
  // functions.
  for (auto& p : thisFrame_)
    if (p.first == c) p.second = nullptr;
}

// The highest sorting order wins, and an object without a sprite counts as 0. On a tie the one
// created later wins: with orders 2, 5 and 5, the newer of the last two is returned.
GameObject* Engine::TopmostShapeAt(Vec2 world) {
  static thread_local std::vector<Collider*> hits;  // kept: every tap and aim asks
  hits.clear();
  physics_->OverlapPoint(world, 0xffffffffu, hits);
  GameObject* top = nullptr;
  int topOrder = 0;
  for (auto* h : hits) {
    GameObject& o = h->gameObject();
    auto* sr = o.GetComponent<SpriteRenderer>();
    const int order = sr ? sr->sortingOrder : 0;
    if (!top || order > topOrder || (order == topOrder && o.id() > top->id()))
      top = &o, topOrder = order;
  }
  return top;
}

void Engine::Step() {
  inFrame_ = true;
  ++frame_;
  time_ += kStep;
  // Waits queued before this frame run in it; those queued during it, in the next.
  thisFrame_ = std::move(nextFrame_);
  nextFrame_.clear();

  // Input first, as taps of this frame are seen by this frame's updates.
  RunInput();

  RunStarts();
  RunUpdates();

  for (std::size_t i = 0; i < thisFrame_.size(); ++i) {
    // Moved out first, so the function stays alive even if it destroys its owner and the slot is
    // emptied meanwhile.
    auto fn = std::move(thisFrame_[i].second);
    if (fn) fn();
  }
  thisFrame_.clear();

  RunCalls();
  tweens_->Update(kStep);
  EndOfFrame();
  inFrame_ = false;
  // Raised after the flag is cleared, so listeners run outside the frame, with removals and loads
  // settled.
  frameEnded.Raise();
}

void Engine::StepSeconds(float seconds) {
  // Rounds to the nearest whole frame: a span of 2.6 steps runs 3 frames, one of 2.4 runs 2.
  const int frames = static_cast<int>(seconds / kStep + 0.5f);
  for (int i = 0; i < frames; ++i) Step();
}

// Keys pressed and text typed last for one frame, so both lists are emptied first. A key taker
// gets keys ahead of everyone and also silences text; otherwise keys are recorded, and typed only
// while a text field has focus.
void Engine::RunInput() {
  input_->down_.clear();
  input_->typed_.clear();
  // The queue's buffers go back and forth between the input and the frame.
  ScratchList<Input::Item> queue(inputScratch_);
  // Swapped out, so input queued by a handler waits for the next frame instead of growing the list
  // under the loop.
  queue.list.swap(input_->queue_);
  for (auto& item : queue.list) {
    if (item.type == Input::Type::Key) {
      if (input_->keyTaker_) {
        auto taker = input_->keyTaker_;  // it may release itself
        taker(item.key);
      } else {
        input_->down_.push_back(item.key);
        if (input_->textFocus_) input_->typed_.push_back({item.key, {}});
      }
      continue;
    }
    if (item.type == Input::Type::Text) {
      if (!input_->keyTaker_ && input_->textFocus_ && !item.text.empty())
        input_->typed_.push_back({Key::Back, std::move(item.text)});
      continue;
    }
    if (item.type == Input::Type::Move) {
      if (uiPointer_) uiPointer_->Move(item.px);
    } else if (item.type == Input::Type::Down) {
      // The interface is asked first, and a press it takes does not reach the shapes behind it.
      if (uiPointer_ && uiPointer_->Down(item.px)) continue;
      GameObject* top = TopmostShapeAt(camera_.ScreenToWorld(item.px, screenW_, screenH_));
      if (top)
        for (std::size_t i = 0; i < top->components_.size(); ++i)
          if (top->components_[i]->isActiveAndEnabled()) top->components_[i]->OnMouseDown();
    } else if (uiPointer_) {
      uiPointer_->Up(item.px);
    }
  }
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  // Components queued by these starts wait for the next frame.
  ScratchList<Component*> scratch(startScratch_);
  std::vector<Component*>& queue = scratch.list;
  queue.swap(startQueue_);
  // Usually queued in frame order already (a scene's components wake in creation order).
  if (!std::is_sorted(queue.begin(), queue.end(), BeforeInFrame))
    std::sort(queue.begin(), queue.end(), BeforeInFrame);
  for (Component* c : queue) {
    c->queuedStart_ = false;
    // One disabled since it was queued is queued again when it is enabled.
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before Start, so disabling and enabling the component inside it does not queue it for a
    // second start.
    c->started_ = true;
    c->Start();
    if (c->isActiveAndEnabled()) QueueStartOrUpdate(c);
  }
}

void Engine::RunUpdates() {
  if (updaters_.empty()) return;
  // An update may enable others: they wait for the next frame.
  bool idle = false;
  {
    ScratchList<Component*> listed(updateScratch_);
    // Works on a copy, because an update that enables a component inserts into updaters_. The
    // active test is made just before each call, so one disabled earlier in this frame is skipped.
    listed.list.assign(updaters_.begin(), updaters_.end());
    for (Component* c : listed.list) {
      if (c->isActiveAndEnabled()) c->Update();
      idle = idle || c->idle_;
    }
  }
  if (!idle) return;
  // Idle components leave the list for good, and their type is remembered, so later ones of that
  // type are not listed at all.
  std::erase_if(updaters_, [](Component* c) {
    if (!c->idle_) return false;
    c->listedUpdate_ = false;
    LearnWithoutUpdate(c->typeIndex_);
    return true;
  });
}

void Engine::RunCalls() {
  // Fixed before the loop, so a call added by another waits at least until the next frame, even
  // with no delay.
  const std::size_t n = calls_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The small margin absorbs rounding in the summed time, which could otherwise make a call one
    // frame late.
    if (calls_[i].cancelled || calls_[i].due > time_ + 1e-4f) continue;
    auto fn = calls_[i].fn;  // the call may add calls and move the vector
    if (calls_[i].period > 0) {
      // Counted from the due time, not from now, so lateness does not add up: due 1.0 with period
      // 0.5 gives 1.5 even if it ran at 1.01.
      calls_[i].due += calls_[i].period;
    } else {
      // Retired before it runs, so IsInvoking is already false inside the call, and the call may
      // queue itself again under the same name.
      calls_[i].cancelled = true;
    }
    fn();
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void Engine::EndOfFrame() {
  // Loads may queue removals (a second copy of a manager removes itself) and the other way
  // round: settle both before the next frame.
  for (int guard = 0; guard < 64; ++guard) {
    while (!pendingDestroy_.empty()) {
      // Taken out whole, since destroying an object may queue others; the while loop then picks
      // those up.
      auto pending = std::move(pendingDestroy_);
      pendingDestroy_.clear();
      for (auto* o : pending) DestroyNow(o);
    }
    // Has to precede the erasing below, because it reads the objects that are about to be freed.
    ForgetDestroyed();
    // Only a frame that removed something walks the objects.
    if (destroyedSome_) {
      destroyedSome_ = false;
      std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
    }
    // Nothing left to load means the last round's removals are settled too.
    if (pendingLoads_.empty()) break;
    ApplyPendingLoads();
  }
}

// Reaches every awoken component, even on inactive objects. Both loops go by index because a
// handler may create objects or attach components.
void Engine::NotifyPause(bool paused) {
  for (std::size_t i = 0; i < objects_.size(); ++i)
    for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k)
      if (objects_[i]->components_[k]->awoken_)
        objects_[i]->components_[k]->OnApplicationPause(paused);
}

void Engine::NotifyQuit() {
  if (quitNotified_) return;  // the host and the app may both report the quit
  quitNotified_ = true;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k)
      if (objects_[i]->components_[k]->awoken_) objects_[i]->components_[k]->OnApplicationQuit();
}

}  // namespace kelvo

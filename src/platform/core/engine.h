#pragma once
// The engine the game runs in: objects with components and their lifecycle, the scene
// list, the frame clock, named delayed calls and "wait one frame".
//
// Lifecycle of a component: Awake, OnEnable, Start (once, before its object's first
// Update), Update every frame, OnDisable, OnDestroy. Objects built together (a scene, a
// template) all run Awake/OnEnable before any of them runs Start. Removal of objects and
// scene loads are applied at the end of the frame, so a handler may remove its own object.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/clipboard.h"
#include "platform/core/event.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/rect_transform.h"

namespace kelvo {

class Engine;
class GameObject;
class Collider;
class RectTransform;
class Tween;

class Component;
template <class T>
T* ComponentCast(Component* c);

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine calls Update only on components that override it: the base marks the
  // component idle, and the frame stops visiting it.
  virtual void Update() { idle_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // A tap landed on this object's collision shape (the topmost one at that point).
  virtual void OnMouseDown() {}

  // Named calls: run once after a delay, or repeatedly; cancelled by name or all at once,
  // and with the component's object.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  void InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  // Runs fn at the next frame (a coroutine's "yield one frame").
  void NextFrame(std::function<void()> fn);

 protected:
  // A kind of component a pointer can land on (the UI's graphics): the engine lists each one
  // while its object lives, so a hit test visits those rather than every object.
  void MarkPointerTarget() { pointerTarget_ = true; }

 private:
  friend class GameObject;
  friend class Engine;
  template <class T>
  friend T* ComponentCast(Component* c);
  GameObject* object_ = nullptr;
  int typeIndex_ = -1;  // its dynamic type's number, given when it is attached
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool queuedStart_ = false;    // waits in the engine's start queue
  bool listedUpdate_ = false;   // in the engine's update list
  bool idle_ = false;           // has no Update of its own
  bool pointerTarget_ = false;  // listed in the engine's pointer targets
  bool madeCalls_ = false;      // asked for a named call or a next-frame run once
  std::uint64_t seq_ = 0;       // attach order, for the frame's order of Start and Update
};

// A small number per dynamic type of component, the same for the whole process.
int ComponentTypeIndex(const std::type_info& type);

// dynamic_cast<T*>(c), with the answer kept per dynamic type: the frame asks the same few
// (type, T) pairs over and over, and a component's dynamic type fixes the answer.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  if (c->typeIndex_ < 0) return dynamic_cast<T*>(c);
  constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
  constexpr std::ptrdiff_t kNotA = std::numeric_limits<std::ptrdiff_t>::max();
  static thread_local std::vector<std::ptrdiff_t> offsets;
  const auto i = static_cast<std::size_t>(c->typeIndex_);
  if (i >= offsets.size()) offsets.resize(i + 1, kUnknown);
  if (offsets[i] == kUnknown) {
    T* t = dynamic_cast<T*>(c);
    offsets[i] = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
    return t;
  }
  if (offsets[i] == kNotA) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offsets[i]);
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

// Placement of an object: local position and scale relative to its parent (no rotation).
class Transform {
 public:
  Vec3 localPosition() const { return localPosition_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalScale(Vec3 s);
  Vec3 position() const;  // world position
  void SetPosition(Vec3 worldPosition);
  Vec3 lossyScale() const;  // world scale
  Vec3 ParentScale() const;

 private:
  friend class GameObject;
  explicit Transform(GameObject* owner) : owner_(owner) {}
  void Moved();
  GameObject* owner_;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
};

class GameObject {
 public:
  GameObject(Engine& engine, std::string name, int sceneHandle);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Engine& engine() const { return *engine_; }
  std::uint64_t id() const { return id_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  void SetParent(GameObject* parent);
  // Depth-first search of the subtree (self excluded) by name.
  GameObject* Find(std::string_view childName) const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // Present on objects of a UI canvas.
  RectTransform* rect() const { return rect_ ? &*rect_ : nullptr; }
  RectTransform& AddRectTransform();

  // The collision group (0..31) of this object's shape; 0 is "Default".
  int layer() const { return layer_; }
  void SetLayer(int layer);
  Collider* collider() const { return collider_; }

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : children_)
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (auto* child : children_) child->GetComponentsInChildren(out);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  int sceneHandle() const { return sceneHandle_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Collider;
  friend class TweenManager;
  void Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy(bool parentActive);
  // Marks the shapes of this subtree for refiling; ScaleChanged spares the object's own
  // shape, which its own scale does not size.
  void TransformChanged();
  void ScaleChanged();
  // Objects with a shape in this subtree, the object itself counted apart.
  int ShapesInSubtree() const { return shapesBelow_ + (collider_ ? 1 : 0); }
  void CountShapesAbove(int delta);

  Engine* engine_;
  std::string name_;
  std::uint64_t id_;
  int sceneHandle_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_{this};
  mutable std::optional<RectTransform> rect_;  // part of the object; writable as a pointer was
  int layer_ = 0;
  Collider* collider_ = nullptr;
  int shapesBelow_ = 0;  // descendants with a shape: a move of a subtree without any marks none
  Tween* firstTween_ = nullptr;  // the live tweens on this object, linked through each other
  std::vector<std::unique_ptr<Component>> components_;
};

// One entry of the scene list: its name and the code that builds its objects.
struct SceneInfo {
  std::string name;
  std::function<void(Engine&)> build;
};

class TweenManager;
class CollisionWorld;
class Input;

// Where a pointer goes before the world's shapes: the UI installs one with its first canvas.
class UiPointer {
 public:
  virtual ~UiPointer() = default;
  // True when the UI takes the press; the world's shapes then never see it.
  virtual bool Down(Vec2 px) = 0;
  virtual void Move(Vec2 px) = 0;
  virtual void Up(Vec2 px) = 0;
  // The object is going away: let go of it.
  virtual void Forget(const GameObject* object) = 0;
};

class Engine {
 public:
  // Seconds per logic step: the rules always advance in steps of this size.
  static constexpr float kStep = 1.0f / 60.0f;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- scenes ---
  void SetSceneList(std::vector<SceneInfo> scenes);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  int SceneIndexByName(std::string_view name) const;
  // Replaces every loaded scene (except objects that survive loads) at the end of the frame.
  void LoadScene(int index);
  // Adds a scene on top of the current ones at the end of the frame.
  void LoadSceneAdditive(std::string_view name);
  bool IsSceneLoaded(std::string_view name) const;
  int activeSceneIndex() const { return activeScene_; }
  std::string activeSceneName() const;
  // Applies pending loads now; used once at start-up and by tests.
  void ApplyPendingLoads();

  // --- objects ---
  // Creates an object in the scene being built, or else the active scene.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Removes the object and its subtree at the end of the frame.
  void Destroy(GameObject* object);
  void DontDestroyOnLoad(GameObject* object);
  // Objects created between Begin/EndBatch run Awake/OnEnable together at EndBatch.
  void BeginBatch();
  void EndBatch();
  GameObject* FindObject(std::string_view name) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // --- time ---
  float time() const { return static_cast<float>(time_); }
  float deltaTime() const { return kStep; }
  float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
  std::uint64_t frameCount() const { return frame_; }

  // One logic frame: input, Start, Update, named calls, tweens, then end-of-frame work.
  void Step();
  void StepSeconds(float seconds);
  // Inside Step: frameEnded is still to come.
  bool inFrame() const { return inFrame_; }

  // The object a tap at this world point reaches: the drawn-on-top shape (highest sorting
  // order, then the newest), or null.
  GameObject* TopmostShapeAt(Vec2 world);

  // --- services ---
  TweenManager& tweens() { return *tweens_; }
  CollisionWorld& physics() { return *physics_; }
  Input& input() { return *input_; }
  Clipboard& clipboard() { return clipboard_; }
  Camera& camera() { return camera_; }
  const Camera& camera() const { return camera_; }

  // Screen size in pixels (the window's drawable size, or the headless target).
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void SetScreenSize(int w, int h) { screenW_ = w, screenH_ = h; }

  // The app going to the background or quitting.
  void NotifyPause(bool paused);
  void NotifyQuit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Active UI canvases, kept by the canvases themselves so a tap need not scan every object.
  const std::vector<Component*>& canvases() const { return canvases_; }
  void AddCanvas(Component* canvas) { canvases_.push_back(canvas); }
  void RemoveCanvas(Component* canvas) { std::erase(canvases_, canvas); }
  // Components marked as pointer targets, on objects not destroyed, in no particular order.
  const std::vector<Component*>& pointerTargets() const { return pointerTargets_; }
  UiPointer* uiPointer() const { return uiPointer_.get(); }
  void SetUiPointer(std::unique_ptr<UiPointer> pointer) { uiPointer_ = std::move(pointer); }

  // The app's long-lived parts (progress, settings, the managers), found by their type: the app
  // provides each once, and code reaches it through the engine rather than a global.
  template <class T>
  void Provide(T* service) {
    if (service)
      services_[std::type_index(typeid(T))] = service;
    else
      services_.erase(std::type_index(typeid(T)));
  }
  // What a provided part calls as it goes: the engine stops handing it out, unless another has
  // taken its place.
  template <class T>
  void Withdraw(const T* service) {
    if (Service<T>() == service) Provide<T>(nullptr);
  }
  // Null until provided (a test may build a scene without the app's parts).
  template <class T>
  T* Service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Raised at the end of each scene load with the loaded scene's index (-1 for additive).
  Event<int> sceneLoaded;
  // Raised last in every frame, after removals and loads: where deferred saves are written.
  Event<> frameEnded;

 private:
  friend class Component;
  friend class GameObject;

  struct Call {
    Component* owner;
    std::string name;
    double due;
    float period;  // <= 0: run once
    std::function<void()> fn;
    bool cancelled = false;
  };

  void AwakeAndEnable(Component* c);
  // Start and Update visit only the components that need them, in the order of objects,
  // then of components on an object: the order a walk over every object would give.
  void QueueStartOrUpdate(Component* c);
  static bool BeforeInFrame(const Component* a, const Component* b);
  void RequeueTree(GameObject* object);
  void ForgetDestroyed();
  void RunInput();
  void RunStarts();
  void RunUpdates();
  void RunCalls();
  void EndOfFrame();
  void DestroyNow(GameObject* object);
  void DisableTree(GameObject* object);
  void CancelCallsOf(Component* c);
  void BuildScene(int index, bool additive);

  std::vector<SceneInfo> scenes_;
  std::vector<Component*> canvases_;
  std::vector<Component*> pointerTargets_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> pendingDestroy_;
  struct PendingLoad {
    int index;
    bool additive;
  };
  std::vector<PendingLoad> pendingLoads_;
  std::vector<int> loadedScenes_;  // scene indices; handle = index, persistent = -2
  int activeScene_ = -1;
  int buildingScene_ = -1;
  int batchDepth_ = 0;
  std::vector<Component*> batch_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> updaters_;  // sorted by frame order
  std::vector<Component*> updateScratch_;
  std::vector<Component*> startScratch_;
  std::vector<GameObject*> destroyScratch_;
  std::vector<Input::Item> inputScratch_;
  std::uint64_t nextSeq_ = 1;
  bool destroyedQueued_ = false;  // a destroyed component may still be listed
  bool destroyedSome_ = false;    // objects to erase at the end of the frame
  std::vector<Call> calls_;
  std::vector<std::pair<Component*, std::function<void()>>> nextFrame_;
  std::vector<std::pair<Component*, std::function<void()>>> thisFrame_;

  double time_ = 0;
  double levelLoadTime_ = 0;
  Camera camera_;
  Clipboard clipboard_;
  std::unordered_map<std::type_index, void*> services_;
  std::unique_ptr<UiPointer> uiPointer_;
  std::uint64_t frame_ = 0;
  std::uint64_t nextId_ = 1;
  int screenW_ = 1080, screenH_ = 1920;
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  bool inFrame_ = false;

  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<CollisionWorld> physics_;
  std::unique_ptr<Input> input_;
};

inline constexpr int kPersistentScene = -2;

}  // namespace kelvo

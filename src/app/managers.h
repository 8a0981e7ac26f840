#pragma once
// The game's managers: built once, on the first main menu, and kept across scene loads.
#include <utility>

#include "platform/core/engine.h"

namespace kelvo {

// Does nothing while they are there (the main menu loaded again).
void BuildManagers(Engine& engine);

// A manager on an object of its own that survives scene loads, provided to the rest of the
// game once it is made (tests build theirs the same way). One of each for the whole run: while
// one is provided, that one is the answer (a scene that builds them loaded again).
template <class T, class... A>
T& AddManager(Engine& engine, const char* name, A&&... args) {
  if (T* built = engine.Service<T>()) return *built;
  GameObject& object = engine.CreateObject(name);
  engine.DontDestroyOnLoad(&object);
  T& manager = object.AddComponent<T>(std::forward<A>(args)...);
  engine.Provide<T>(&manager);
  return manager;
}

}  // namespace kelvo

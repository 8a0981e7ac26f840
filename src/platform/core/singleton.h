#pragma once
// The class-wide Instance of a manager: the first object claims it; a later copy (the main
// menu loaded again) removes its whole object at once and does nothing else. And how a part
// the engine provides takes itself back.
#include "platform/core/engine.h"

namespace kelvo {

// Returns false for a copy that has removed itself.
template <class T>
bool ClaimInstance(T*& instance, T* self, bool surviveLoads = true) {
  if (instance && instance != self) {
    self->gameObject().SetActive(false);
    self->engine().Destroy(&self->gameObject());
    return false;
  }
  instance = self;
  if (surviveLoads) self->engine().DontDestroyOnLoad(&self->gameObject());
  return true;
}

template <class T>
void ReleaseInstance(T*& instance, T* self) {
  if (instance == self) instance = nullptr;
}

// What a provided part calls as it goes (OnDestroy): the engine stops handing it out, unless
// another has taken its place.
template <class T>
void Withdraw(T* self) {
  Engine& engine = self->engine();
  if (engine.template Service<T>() == self) engine.template Provide<T>(nullptr);
}

}  // namespace kelvo

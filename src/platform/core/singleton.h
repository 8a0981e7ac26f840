#pragma once
// The class-wide Instance of a manager: the first object claims it; a later copy (the main
// menu loaded again) removes its whole object at once and does nothing else.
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

}  // namespace kelvo

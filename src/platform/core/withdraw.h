#pragma once
// How a part the engine provides takes itself back as it goes.
#include "platform/core/engine.h"

namespace kelvo {

// What a provided part calls as it goes (OnDestroy): the engine stops handing it out, unless
// another has taken its place.
template <class T>
void Withdraw(T* self) {
  Engine& engine = self->engine();
  if (engine.template Service<T>() == self) engine.template Provide<T>(nullptr);
}

}  // namespace kelvo

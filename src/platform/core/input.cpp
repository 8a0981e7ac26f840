/*
 * Answers whether a key went down by searching this frame's list.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace kelvo {

bool Input::GetKeyDown(Key k) const {
  return std::find(down_.begin(), down_.end(), k) != down_.end();
}

}  // namespace kelvo

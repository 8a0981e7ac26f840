#pragma once
// Where a finger can take a tile or a UI element through the real input path: what the bot and
// the browser's test hook tap.
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace kelvo {

// The screen point where a finger's tap takes this tile through the input path (no UI element
// over it, and the tile the topmost shape there), or nothing when no part of it can be reached.
std::optional<Vec2> TileTapPoint(Engine& engine, GameObject& tile);

// The screen point where a tap reaches this UI element (or a child of it), or nothing when it is
// hidden, off screen or covered everywhere.
std::optional<Vec2> UiTapPoint(Engine& engine, GameObject& target);

}  // namespace kelvo

#pragma once
// Draws one emoji of the colour font into one square cell of the atlas.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/services/image.h"

typedef struct _TTF_Font TTF_Font;

namespace kelvo::bake {

// "1f34e" or "1f1eb-1f1f7": lowercase hex code points joined by "-". Empty when malformed.
std::vector<std::uint32_t> ParseIcon(const std::string& icon);

// Renders the icon, scales it down to fit the cell (less a small clear border) keeping its
// aspect, and centres it in the cell at (left, top) of the atlas; or says why it cannot.
Result<void> DrawIcon(TTF_Font* font, const std::vector<std::uint32_t>& codePoints, Bitmap& atlas,
                      int left, int top, int cellSize);

}  // namespace kelvo::bake

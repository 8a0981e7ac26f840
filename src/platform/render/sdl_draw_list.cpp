/*
 * Queues copies and fills in cmds_, then issues them with the hidden parts cut away. Flush saves
 * the queue to last_, walks it backwards to cut visible rectangles against the covers of later
 * draws, then walks it forwards so blending keeps the queued order. SameAsLastFlush compares the
 * queue with last_, so it has to be asked before Flush or Drop empties the queue.
 */
#include "platform/render/sdl_draw_list.h"

namespace kelvo::sdl {
namespace {

// Past this many pieces a draw is left as it is: cutting it finer costs more than it saves.
constexpr std::size_t kMaxParts = 24;

// Edges are half-open, so rectangles that merely touch do not overlap: one spanning x 0 to 10 and
// one starting at x 10 fail the second test.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

void DrawList::Copy(SDL_Texture* texture, SDL_Rect src, SDL_Rect dst, Rgba8 modulate,
                    SDL_Rect cover) {
  if (texture == nullptr || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
  cmds_.push_back({texture, src, dst, modulate, cover});
}

void DrawList::Fill(SDL_Rect rect, Rgba8 colour) {
  if (rect.w <= 0 || rect.h <= 0 || (colour & 0xff) == 0) return;
  const SDL_Rect cover = (colour & 0xff) == 255 ? rect : SDL_Rect{};
  // Source and destination are the same size, so Flush sees an unscaled draw and may cut it into
  // pieces.
  cmds_.push_back({nullptr, rect, rect, colour, cover});
}

// Each overlapped piece becomes up to four disjoint ones, so blended draws never hit a pixel
// twice. Cutting {2,3,4,5} out of {0,0,10,10} leaves {0,0,10,3}, {0,8,10,2}, {0,3,2,5} and
// {6,3,4,5}.
void DrawList::Subtract(std::size_t first, const SDL_Rect& c) {
  scratch_.clear();
  for (std::size_t i = first; i < parts_.size(); ++i) {
    const SDL_Rect p = parts_[i];
    if (!Overlap(p, c)) {
      scratch_.push_back(p);
      continue;
    }
    // What is left of p around c: full-width bands above and below, then the sides.
    const int top = std::max(p.y, c.y), bottom = std::min(p.y + p.h, c.y + c.h);
    if (c.y > p.y) scratch_.push_back({p.x, p.y, p.w, c.y - p.y});
    if (c.y + c.h < p.y + p.h) scratch_.push_back({p.x, c.y + c.h, p.w, p.y + p.h - c.y - c.h});
    if (c.x > p.x) scratch_.push_back({p.x, top, c.x - p.x, bottom - top});
    if (c.x + c.w < p.x + p.w)
      scratch_.push_back({c.x + c.w, top, p.x + p.w - c.x - c.w, bottom - top});
  }
  // Pieces before first belong to draws already handled, which refer to them by index, so they
  // must stay where they are.
  parts_.resize(first);
  parts_.insert(parts_.end(), scratch_.begin(), scratch_.end());
}

void DrawList::Issue(const Cmd& c, const SDL_Rect& src, const SDL_Rect& dst) {
  if (c.texture == nullptr) {
    SDL_SetRenderDrawColor(renderer_, c.colour >> 24, (c.colour >> 16) & 0xff,
                           (c.colour >> 8) & 0xff, c.colour & 0xff);
    SDL_RenderFillRect(renderer_, &dst);
    return;
  }
  const bool modulate = c.colour != kWhite;
  if (modulate) {
    SDL_SetTextureColorMod(c.texture, c.colour >> 24, (c.colour >> 16) & 0xff,
                           (c.colour >> 8) & 0xff);
    SDL_SetTextureAlphaMod(c.texture, c.colour & 0xff);
  }
  SDL_RenderCopy(renderer_, c.texture, &src, &dst);
  // The modulation is state of the texture itself; an unmodulated draw does not set it, so it must
  // be put back to white here.
  if (modulate) {
    SDL_SetTextureColorMod(c.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.texture, 255);
  }
}

bool DrawList::SameAsLastFlush() const {
  if (cmds_.size() != last_.size()) return false;
  auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  };
  for (std::size_t i = 0; i < cmds_.size(); ++i) {
    const Cmd& c = cmds_[i];
    const Seen& l = last_[i];
    // Textures compare by pointer: new pixels uploaded into the same texture go unnoticed, and the
    // caller must track them.
    if (c.texture != l.texture || c.colour != l.colour || !same(c.src, l.src) ||
        !same(c.dst, l.dst))
      return false;
  }
  return true;
}

void DrawList::Flush(int screenW, int screenH) {
  last_.clear();
  for (const Cmd& c : cmds_) last_.push_back({c.texture, c.src, c.dst, c.colour});
  if (!occlusion_) {
    for (const Cmd& c : cmds_) Issue(c, c.src, c.dst);
    cmds_.clear();
    return;
  }
  // Back to front: each draw keeps what no later opaque draw covers.
  covers_.clear();
  parts_.clear();
  const SDL_Rect screen{0, 0, screenW, screenH};
  for (auto it = cmds_.rbegin(); it != cmds_.rend(); ++it) {
    Cmd& c = *it;
    c.firstPart = static_cast<int>(parts_.size());
    SDL_Rect visible;
    if (SDL_IntersectRect(&c.dst, &screen, &visible)) {
      parts_.push_back(visible);
      for (const SDL_Rect& cover : covers_) {
        const std::size_t count = parts_.size() - c.firstPart;
        // Stopping early is harmless to the picture: the pieces left still contain all that is
        // visible.
        if (count == 0 || count > kMaxParts) break;
        if (Overlap(visible, cover)) Subtract(c.firstPart, cover);
      }
    }
    c.parts = static_cast<int>(parts_.size()) - c.firstPart;
    // Added after the draw's own cutting, so a draw is never hidden by its own cover.
    if (c.cover.w > 0 && c.cover.h > 0) covers_.push_back(c.cover);
  }
  for (const Cmd& c : cmds_) {
    if (c.parts == 0) continue;
    const bool scaled = c.src.w != c.dst.w || c.src.h != c.dst.h;
    if (scaled) {
      Issue(c, c.src, c.dst);  // pieces of a scaled draw would not line up; draw it whole
      continue;
    }
    for (int i = 0; i < c.parts; ++i) {
      const SDL_Rect& p = parts_[c.firstPart + i];
      // The source piece is shifted as far as the destination piece: one starting 10 px into dst
      // reads from 10 px into src.
      Issue(c, {c.src.x + p.x - c.dst.x, c.src.y + p.y - c.dst.y, p.w, p.h}, p);
    }
  }
  cmds_.clear();
}

}  // namespace kelvo::sdl

#pragma once
// A frame's draws, queued and then issued back to front, minus what later opaque draws hide.
// Tiles stack eight layers deep, so most of a board's lower layers never reach the screen;
// skipping them is what keeps a software-rendered frame fast. The result is the same pixels
// as drawing everything: only pixels that a fully opaque draw later overwrites are skipped.
#include <SDL.h>

#include <vector>

#include "platform/render/pixmap.h"

namespace kelvo::sdl {

class DrawList {
 public:
  explicit DrawList(SDL_Renderer* renderer) : renderer_(renderer) {}

  // Off: everything queued is drawn in full (a GPU does not gain from it).
  void SetOcclusion(bool on) { occlusion_ = on; }
  // Copies src of the texture onto dst (scaled if the sizes differ), modulated by colour;
  // cover is the part of the screen this draw leaves fully opaque (empty: none).
  void Copy(SDL_Texture* texture, SDL_Rect src, SDL_Rect dst, Rgba8 modulate, SDL_Rect cover);
  // A blended rectangle of one colour.
  void Fill(SDL_Rect rect, Rgba8 colour);
  // Issues the queue and empties it.
  void Flush(int screenW, int screenH);
  // Whether the queue holds exactly the draws of the last flush (the same frame again).
  bool SameAsLastFlush() const;
  // Empties the queue without drawing.
  void Drop() { cmds_.clear(); }

 private:
  struct Cmd {
    SDL_Texture* texture;  // null: a fill
    SDL_Rect src, dst;
    Rgba8 colour;
    SDL_Rect cover;
    int firstPart = 0, parts = 0;  // visible pieces of dst, in parts_
  };
  void Issue(const Cmd& c, const SDL_Rect& src, const SDL_Rect& dst);
  // Cuts cover out of the pieces in parts_ from index first on.
  void Subtract(std::size_t first, const SDL_Rect& cover);

  SDL_Renderer* renderer_;
  bool occlusion_ = true;
  std::vector<Cmd> cmds_;
  // What the last flush drew: texture, rectangles and colour of each draw.
  struct Seen {
    SDL_Texture* texture;
    SDL_Rect src, dst;
    Rgba8 colour;
  };
  std::vector<Seen> last_;
  std::vector<SDL_Rect> covers_, parts_, scratch_;
};

}  // namespace kelvo::sdl

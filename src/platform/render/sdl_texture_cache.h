#pragma once
// Textures baked from pixmaps, keyed by what they show, their pixel size and their tint.
// Software rendering is fast only for plain unscaled blits, so every steady picture gets an
// exact texture; a picture whose size or tint changes every frame (an animation) is drawn
// from the nearest texture already baked, scaled and colour-modulated, until it settles.
// Growing a borrowed texture by more than a quarter would show its pixels, so then a larger
// one is baked.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/render/pixmap.h"

namespace kelvo::sdl {

struct BakeKey {
  std::uint32_t source = 0;   // what is drawn: a shape or an icon, and how it is cut
  std::uint32_t variant = 0;  // size-independent details (relative corner radius)
  std::uint16_t w = 0, h = 0;
  Rgba8 tint = kWhite;
  friend bool operator==(const BakeKey&, const BakeKey&) = default;
  std::uint64_t Family() const { return (static_cast<std::uint64_t>(source) << 32) | variant; }
};

struct BakeKeyHash {
  std::size_t operator()(const BakeKey& k) const {
    std::uint64_t h = k.Family() * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<std::uint64_t>(k.w) << 48 | static_cast<std::uint64_t>(k.h) << 32 | k.tint) +
         0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};

// What to draw for a request: the texture, the body size it was baked for (the texture may
// be larger: shadows), and a colour modulation to apply (kWhite: none).
struct Baked {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  int texW = 0, texH = 0;
  Rgba8 modulate = kWhite;
  IRect core;  // fully opaque part, in texture pixels (empty: none known)
};

// Creates a static, alpha-blended texture from the pixmap (null if empty).
SDL_Texture* MakeTexture(SDL_Renderer* renderer, const Pixmap& p);

class TextureCache {
 public:
  // Returns the picture the key names: its size and tint.
  using BakeFn = std::function<Pixmap(const BakeKey& key)>;

  // findCores: work out each picture's opaque core (see OpaqueCore) for occlusion.
  TextureCache(SDL_Renderer* renderer, bool findCores)
      : renderer_(renderer), findCores_(findCores) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // rest: the size the picture has when it is not animating, if known; an animation growing
  // towards it is drawn from one texture of that size.
  Baked Get(const BakeKey& key, const BakeFn& bake, const BakeKey* rest = nullptr);
  // On: every request is baked exactly (one-off frames such as screenshots).
  void SetExact(bool on) { exact_ = on; }
  // Ends a frame: drops textures that have not been used for a while.
  void EndFrame();

  std::size_t count() const { return entries_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int texW = 0, texH = 0;
    IRect core;
    std::uint64_t lastUsed = 0;
  };
  Baked Insert(const BakeKey& key, Pixmap pixmap, Rgba8 modulate);
  Baked Use(const BakeKey& key, Entry& e, Rgba8 modulate);
  // The closest baked size of the family with this tint, or null.
  const BakeKey* Closest(const BakeKey& key, Rgba8 tint) const;
  void Evict(const BakeKey& key);

  SDL_Renderer* renderer_;
  bool findCores_;
  bool exact_ = false;
  std::uint64_t frame_ = 1;
  std::size_t bytes_ = 0;
  std::unordered_map<BakeKey, Entry, BakeKeyHash> entries_;
  std::unordered_map<std::uint64_t, std::vector<BakeKey>> families_;
  // Requests not baked yet, with the last frame they came in: asked for two frames in a
  // row means the picture has settled.
  std::unordered_map<BakeKey, std::uint64_t, BakeKeyHash> asked_;
};

}  // namespace kelvo::sdl

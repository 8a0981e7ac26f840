#include "platform/render/sdl_texture_cache.h"

#include <algorithm>
#include <cstdlib>

namespace kelvo::sdl {
namespace {

// Textures unused for this many frames are dropped; past the byte budget, the least
// recently used go first.
constexpr std::uint64_t kIdleFrames = 240;
constexpr std::size_t kByteBudget = std::size_t{256} << 20;

}  // namespace

SDL_Texture* MakeTexture(SDL_Renderer* renderer, const Pixmap& p) {
  if (p.Empty()) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     p.width, p.height);
  if (t == nullptr) return nullptr;
  SDL_UpdateTexture(t, nullptr, p.argb.data(), p.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // Exact pictures blit 1:1; only borrowed sizes scale. Software scaling is fast only
  // nearest; a GPU filters for free.
  SDL_RendererInfo info;
  const bool software =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetTextureScaleMode(t, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return t;
}

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

Baked TextureCache::Use(const BakeKey& key, Entry& e, Rgba8 modulate) {
  e.lastUsed = frame_;
  return {e.texture, key.w, key.h, e.texW, e.texH, modulate, e.core};
}

Baked TextureCache::Insert(const BakeKey& key, Pixmap pixmap, Rgba8 modulate) {
  Entry e;
  e.texture = MakeTexture(renderer_, pixmap);
  e.texW = pixmap.width, e.texH = pixmap.height;
  if (findCores_) e.core = OpaqueCore(pixmap, pixmap.width / 2, pixmap.height / 2);
  bytes_ += static_cast<std::size_t>(e.texW) * e.texH * 4;
  families_[key.Family()].push_back(key);
  asked_.erase(key);
  return Use(key, entries_[key] = e, modulate);
}

const BakeKey* TextureCache::Closest(const BakeKey& key, Rgba8 tint) const {
  auto fam = families_.find(key.Family());
  if (fam == families_.end()) return nullptr;
  // Prefer shrinking a larger texture to blowing up a smaller one.
  const BakeKey* best = nullptr;
  long bestScore = 0;
  for (const BakeKey& k : fam->second) {
    if (k.tint != tint) continue;
    const long dw = static_cast<long>(k.w) - key.w, dh = static_cast<long>(k.h) - key.h;
    const long score = std::labs(dw) + std::labs(dh) + (dw < 0 || dh < 0 ? 100000 : 0);
    if (!best || score < bestScore) best = &k, bestScore = score;
  }
  return best;
}

Baked TextureCache::Get(const BakeKey& key, const BakeFn& bake, const BakeKey* rest) {
  if (auto it = entries_.find(key); it != entries_.end()) return Use(key, it->second, kWhite);

  auto [asked, fresh] = asked_.try_emplace(key, frame_);
  const bool settled = !fresh && asked->second + 1 >= frame_;
  asked->second = frame_;
  const bool firstSight = families_.find(key.Family()) == families_.end();
  if (exact_ || settled || firstSight) return Insert(key, bake(key), kWhite);

  // Still moving: borrow what is there, as long as it need not grow by more than a quarter.
  BakeKey base = key;
  base.tint = kWhite;
  if (key.tint != kWhite)
    if (auto it = entries_.find(base); it != entries_.end()) return Use(base, it->second, key.tint);
  const BakeKey* near = Closest(key, key.tint);
  Rgba8 modulate = kWhite;
  if (near == nullptr && key.tint != kWhite) near = Closest(key, kWhite), modulate = key.tint;
  if (near && near->w * 5 >= key.w * 4 && near->h * 5 >= key.h * 4)
    return Use(*near, entries_.at(*near), modulate);

  // Bake something the next frames can borrow too: the resting size if the picture grows
  // towards it (a pop-in), and untinted if its tint is what moves (a fade).
  BakeKey target = rest && rest->w >= key.w && rest->h >= key.h ? *rest : key;
  modulate = kWhite;
  if (key.tint != kWhite) target.tint = kWhite, modulate = key.tint;
  if (auto it = entries_.find(target); it != entries_.end())
    return Use(target, it->second, modulate);
  return Insert(target, bake(target), modulate);
}

void TextureCache::Evict(const BakeKey& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  bytes_ -= static_cast<std::size_t>(it->second.texW) * it->second.texH * 4;
  entries_.erase(it);
  auto fam = families_.find(key.Family());
  if (fam != families_.end()) {
    std::erase(fam->second, key);
    if (fam->second.empty()) families_.erase(fam);
  }
}

void TextureCache::EndFrame() {
  std::erase_if(asked_, [this](const auto& a) { return a.second < frame_; });
  if (frame_ % 30 == 0 || bytes_ > kByteBudget) {
    std::vector<std::pair<std::uint64_t, BakeKey>> old;
    for (auto& [key, e] : entries_) old.emplace_back(e.lastUsed, key);
    std::sort(old.begin(), old.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [used, key] : old) {
      // Never what this frame drew.
      if (used >= frame_) break;
      if (used + kIdleFrames > frame_ && bytes_ <= kByteBudget) break;
      Evict(key);
    }
  }
  ++frame_;
}

}  // namespace kelvo::sdl

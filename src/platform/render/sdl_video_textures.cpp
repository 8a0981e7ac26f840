/*
 * Keeps each player's texture in step with its current frame. Get looks the entry up by the
 * player's serial, recreates or refills its texture as needed and marks it used; EndFrame destroys
 * unmarked entries and clears the other marks, so it must run after the frame's Get calls.
 */
#include "platform/render/sdl_video_textures.h"

#include "platform/video/webp_clip.h"

namespace kelvo::sdl {

VideoTextures::~VideoTextures() {
  for (auto& [serial, e] : entries_) SDL_DestroyTexture(e.texture);
}

SDL_Texture* VideoTextures::Get(const VideoPlayer& player, bool& uploaded) {
  uploaded = false;
  const VideoFrame* f = player.frame();
  if (!f || f->width <= 0 || f->height <= 0) return nullptr;
  Entry& e = entries_[player.serial()];
  e.used = true;
  if (!e.texture || e.w != f->width || e.h != f->height) {
    SDL_DestroyTexture(e.texture);
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  f->width, f->height);
    // The entry stays with a null texture, so the next Get tries to create it again.
    if (!e.texture) return nullptr;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    e.w = f->width, e.h = f->height, e.sequence = 0;
  }
  if (e.sequence != f->sequence) {
    // The pitch is in bytes, four per pixel: a 640-pixel row takes 2560.
    SDL_UpdateTexture(e.texture, nullptr, f->rgba.data(), f->width * 4);
    e.sequence = f->sequence;
    uploaded = true;
  }
  return e.texture;
}

void VideoTextures::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace kelvo::sdl

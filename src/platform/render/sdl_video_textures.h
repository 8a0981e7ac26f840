#pragma once
// One streaming texture per video player on screen, refreshed when its frame changes and
// dropped once its player is no longer drawn.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "platform/video/video_player.h"

namespace kelvo::sdl {

class VideoTextures {
 public:
  explicit VideoTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~VideoTextures();
  VideoTextures(const VideoTextures&) = delete;
  VideoTextures& operator=(const VideoTextures&) = delete;

  // The player's current frame as a texture (null before its first frame); uploaded tells
  // whether new pixels went in this time.
  SDL_Texture* Get(const VideoPlayer& player, bool& uploaded);
  // Frees the textures of players that were not drawn since the last call.
  void EndFrame();

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t sequence = 0;
    bool used = false;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace kelvo::sdl

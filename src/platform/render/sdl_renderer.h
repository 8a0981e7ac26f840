#pragma once
// The draw pass shared by the window and the headless host: the camera's clear colour, then
// the world's sprites by sorting order, then the UI canvases by sorting order, each tree
// depth-first. Everything it draws is baked into textures first (see sdl_texture_cache.h).
#include <SDL.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/sprite.h"
#include "platform/render/sdl_draw_list.h"
#include "platform/render/sdl_icons.h"
#include "platform/render/sdl_text.h"
#include "platform/render/sdl_texture_cache.h"
#include "platform/render/sdl_video_textures.h"
#include "platform/ui/particles.h"
#include "platform/ui/ui.h"

namespace kelvo::sdl {

class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, const std::string& assetDir);

  // Draws the engine's current state at its screen size; the caller presents or reads it.
  // With onlyChanges, a frame that would repeat the last one draws nothing and returns false.
  bool Draw(Engine& engine, bool onlyChanges = false);
  // On: every picture is baked at its exact size and tint, as a one-off frame (a
  // screenshot) needs; off: animated sizes borrow the nearest baked picture until they settle.
  void SetExact(bool on);
  // Skipping what later opaque draws hide: on by default with the software renderer.
  void SetOcclusion(bool on) { list_.SetOcclusion(on); }

  SDL_Renderer* renderer() const { return renderer_; }
  std::size_t textureBytes() const { return pictures_.bytes() + texts_.bytes(); }

 private:
  struct Cut {
    Image::Fill fill = Image::Fill::None;
    float amount = 1;
  };
  void DrawWorld(Engine& engine);
  void DrawTree(const GameObject& obj, float alpha);
  void DrawImage(const Image& image, const UiPlacement& place, float alpha);
  void DrawText(const Text& text, const UiPlacement& place, float alpha);
  // A text field's caret: a bar as high as a line of the text, centred on x.
  void DrawCaret(int x, const SDL_Rect& box, int px, Rgba8 colour);
  void DrawParticles(const ParticleSystem& ps, const UiPlacement& place, float alpha);
  void DrawVideo(const VideoPlayer& video, const UiPlacement& place, float alpha);
  // A sprite whose body (without shadow) covers the rect; relRadius is the corner radius as
  // a share of the smaller side; rest (x by y pixels), if known, its body size when not
  // animating.
  void DrawSprite(Sprite sprite, SDL_Rect body, Rgba8 tint, float relRadius, Cut cut,
                  SDL_Point rest = {0, 0});
  void Copy(const Baked& b, const SDL_Rect& dst, const SDL_Rect* clip, Rgba8 modulate);

  SDL_Renderer* renderer_;
  DrawList list_;
  TextureCache pictures_, texts_;
  IconAtlas icons_;
  VideoTextures videos_;
  bool videoChanged_ = false;  // a clip showed a new frame: the frame is not a repeat
  TextPainter painter_;
  int screenW_ = 0, screenH_ = 0;
  Rgba8 lastClear_ = 0;
};

// Colour and alpha (times alphaScale) as 8-bit RGBA.
Rgba8 ToRgba8(Color c, float alphaScale = 1);

}  // namespace kelvo::sdl

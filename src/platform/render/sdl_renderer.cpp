/*
 * Turns the engine's state into draws in two steps: sprites, images, texts, particles and clips
 * are first recorded in a draw list, which is then flushed to SDL or dropped. World sprites go in
 * before the canvases, so the UI lands on top. Sprites, images and particles meet in DrawSprite,
 * which gets its baked picture from one cache; DrawText takes its pictures from another, and clips
 * bring their own textures. Positions and sizes are rounded to whole pixels before anything is
 * recorded, so a still scene records the same list again and Draw can skip the frame.
 */
#include "platform/render/sdl_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/sdl_shapes.h"
#include "platform/ui/particles.h"
#include "platform/video/webp_clip.h"

namespace kelvo::sdl {
namespace {

// The top byte keeps icons and shapes apart in their shared cache: icon 5 becomes 0x01000005 and
// shape 5 becomes 0x02000005. An index that reached bit 24 would break this.
constexpr std::uint32_t kIconSource = 1u << 24;
constexpr std::uint32_t kShapeSource = 2u << 24;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(float v) {
  return static_cast<int>(std::lround(v));
}

// The start value h is open to the caller, so DrawText can mix the alignment into the hash without
// building a longer string.
std::uint64_t Fnv1a(std::string_view s, std::uint64_t h = 0xcbf29ce484222325ull) {
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// A rectangle that just touches an edge is outside: with x = -10 and w = 10 its right end is 0,
// which shows no pixel.
bool Overlaps(const SDL_Rect& r, int w, int h) {
  return r.x < w && r.y < h && r.x + r.w > 0 && r.y + r.h > 0;
}

}  // namespace

// Red sits in the top byte and alpha in the lowest. Alpha is scaled before it is clamped, so an
// alphaScale above 1 cannot spill into blue; 0.5 becomes 127.5 and rounds to 128.
Rgba8 ToRgba8(Color c, float alphaScale) {
  auto to8 = [](float v) { return static_cast<Rgba8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return (to8(c.r) << 24) | (to8(c.g) << 16) | (to8(c.b) << 8) | to8(c.a * alphaScale);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::string& assetDir)
    : renderer_(renderer),
      list_(renderer),
      pictures_(renderer, true),
      texts_(renderer, false),
      icons_(assetDir),
      videos_(renderer) {
  SDL_RendererInfo info;
  // The return value is tested first because info is left unset when the call fails; occlusion
  // then stays off.
  list_.SetOcclusion(SDL_GetRendererInfo(renderer, &info) == 0 &&
                     (info.flags & SDL_RENDERER_SOFTWARE) != 0);
}

void SdlRenderer::SetExact(bool on) {
  pictures_.SetExact(on);
  texts_.SetExact(on);
}

// The scene is recorded in full even when the frame ends up skipped, since the recorded list is
// what tells whether anything changed. The return value says whether the target was drawn to.
bool SdlRenderer::Draw(Engine& engine, bool onlyChanges) {
  const bool resized = screenW_ != engine.screenWidth() || screenH_ != engine.screenHeight();
  screenW_ = engine.screenWidth(), screenH_ = engine.screenHeight();
  const Rgba8 c = ToRgba8(engine.camera().clear.WithAlpha(1));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  DrawWorld(engine);
  for (const Canvas* canvas : CanvasesInDrawOrder(engine)) DrawTree(canvas->gameObject(), 1);

  // The list knows neither the clear colour nor the screen size, and a clip's new frame may sit
  // behind an unchanged draw, so these three are checked beside it.
  const bool same = !resized && !videoChanged_ && c == lastClear_ && list_.SameAsLastFlush();
  videoChanged_ = false;
  if (onlyChanges && same) {
    list_.Drop();
  } else {
    lastClear_ = c;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c >> 24, (c >> 16) & 0xff, (c >> 8) & 0xff, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    list_.Flush(screenW_, screenH_);
  }
  // The recorded draws refer to textures from these caches, so their frame ends after the list is
  // flushed or dropped. Skipped frames count too.
  pictures_.EndFrame();
  texts_.EndFrame();
  videos_.EndFrame();
  return !(onlyChanges && same);
}

void SdlRenderer::DrawWorld(Engine& engine) {
  std::vector<const SpriteRenderer*> sprites;
  for (const auto& o : engine.objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components())
      if (auto* s = ComponentCast<SpriteRenderer>(c.get()); s && s->enabled()) sprites.push_back(s);
  }
  // Objects are kept in creation order, so a stable sort breaks ties by creation.
  std::stable_sort(sprites.begin(), sprites.end(),
                   [](const auto* a, const auto* b) { return a->sortingOrder < b->sortingOrder; });
  const Camera& cam = engine.camera();
  const float ppu = cam.PixelsPerUnit(screenW_, screenH_);
  for (const SpriteRenderer* s : sprites) {
    const Transform& t = s->gameObject().transform();
    const Vec3 scale = t.lossyScale();
    // A negative scale gives the same size as a positive one, so mirroring does not show: size 1
    // at scale -1.5 and 64 pixels per unit is 96 pixels wide.
    const int w = Round(std::fabs(s->size.x * scale.x) * ppu);
    const int h = Round(std::fabs(s->size.y * scale.y) * ppu);
    if (w <= 0 || h <= 0) continue;
    const Vec2 c = cam.WorldToScreen(t.position().xy(), screenW_, screenH_);
    const SDL_Rect body{Round(c.x - w / 2.f), Round(c.y - h / 2.f), w, h};
    // The index names a shape on the Shapes sheet alone, so other sheets must not reach
    // DefaultRadius.
    const float rel = s->sprite.sheet == SpriteSheet::Shapes
                          ? DefaultRadius(static_cast<Shape>(s->sprite.index))
                          : 0;
    // Its size with its own scale at 1: where a pop-in or a squash animation comes back to.
    SDL_Point rest{0, 0};
    const Vec3 own = t.localScale();
    // With its own scale at 1 the sprite is at rest already, and (0, 0) tells DrawSprite there is
    // no other size to know of. At scale 0.5, a body of 32 pixels under an unscaled parent has a
    // rest of 64.
    if (own.x != 1 || own.y != 1) {
      const Vec3 parent = t.ParentScale();
      rest = {Round(std::fabs(s->size.x * parent.x) * ppu),
              Round(std::fabs(s->size.y * parent.y) * ppu)};
    }
    DrawSprite(s->sprite, body, ToRgba8(s->color), rel, {}, rest);
  }
}

// Draws the object's own components before its children, so children cover their parent. Group
// alphas multiply on the way down: 0.5 inside 0.5 leaves 0.25.
void SdlRenderer::DrawTree(const GameObject& obj, float alpha) {
  if (obj.destroyed() || !obj.activeInHierarchy()) return;
  if (auto* g = obj.GetComponent<CanvasGroup>(); g && g->enabled())
    alpha *= std::clamp(g->alpha, 0.f, 1.f);
  // Below half of one 8-bit step the alpha rounds to 0, so the whole subtree can be left out.
  if (alpha < 0.5f / 255) return;
  UiPlacement place;
  bool placed = false;
  for (const auto& c : obj.components()) {
    if (!c->enabled()) continue;
    auto* image = ComponentCast<Image>(c.get());
    auto* text = image ? nullptr : ComponentCast<Text>(c.get());
    auto* burst = image || text ? nullptr : ComponentCast<ParticleSystem>(c.get());
    auto* video = image || text || burst ? nullptr : ComponentCast<VideoPlayer>(c.get());
    if (!image && !text && !burst && !video) continue;
    // The placement is worked out at the first drawable component and reused for the rest. When it
    // fails, the children are dropped too; an object with nothing drawable skips this and still
    // visits them.
    if (!placed && !(placed = PlaceUi(obj, place))) return;
    if (image) DrawImage(*image, place, alpha);
    if (text) DrawText(*text, place, alpha);
    if (burst) DrawParticles(*burst, place, alpha);
    if (video) DrawVideo(*video, place, alpha);
  }
  for (const GameObject* child : obj.children()) {
    // A nested canvas is drawn as a root of its own, in its own order.
    if (!child->rect() || child->GetComponent<Canvas>()) continue;
    DrawTree(*child, alpha);
  }
}

void SdlRenderer::DrawImage(const Image& image, const UiPlacement& place, float alpha) {
  const Rect r = place.ScreenRect();
  SDL_Rect body{Round(r.min.x), Round(r.min.y), Round(r.Width()), Round(r.Height())};
  const Sprite sprite = image.sprite;
  const bool square =
      sprite.sheet == SpriteSheet::Icons ||
      (sprite.sheet == SpriteSheet::Shapes && IsSquareShape(static_cast<Shape>(sprite.index)));
  // The largest centred square takes over: a 100 x 60 body becomes 60 x 60, moved 20 pixels right.
  if (image.preserveAspect && square && body.w != body.h) {
    const int s = std::min(body.w, body.h);
    body = {body.x + (body.w - s) / 2, body.y + (body.h - s) / 2, s, s};
  }
  float rel = 0;
  if (sprite.sheet == SpriteSheet::Shapes && body.w > 0 && body.h > 0) {
    // The radius is in canvas units, while DrawSprite wants a share of the smaller side: radius 12
    // at scale 2 is 24 pixels, or 0.5 of a 48 pixel side. The smaller axis scale is used when the
    // two differ.
    const float k = std::min(std::fabs(place.map.sx), std::fabs(place.map.sy));
    rel = image.cornerRadius * k / std::min(body.w, body.h);
  }
  DrawSprite(sprite, body, ToRgba8(image.color, alpha), rel, {image.fill, image.fillAmount});
}

void SdlRenderer::DrawParticles(const ParticleSystem& ps, const UiPlacement& place, float alpha) {
  const Vec2 centre = place.rect.Center();
  const float k = std::min(std::fabs(place.map.sx), std::fabs(place.map.sy));
  // One resting size for all, so a burst shares one baked texture.
  const int rest = std::max(1, Round(ps.sizeMax * k));
  for (const ParticleSystem::Particle& p : ps.particles()) {
    const Vec2 at = place.map.Apply({centre.x + p.pos.x, centre.y + p.pos.y});
    // At least one pixel, as DrawSprite drops an empty body; a shrinking particle stays visible
    // until its colour fades.
    const int s = std::max(1, Round(p.size * k));
    const SDL_Rect body{Round(at.x) - s / 2, Round(at.y) - s / 2, s, s};
    DrawSprite(Sprite::Of(ps.shape), body, ToRgba8(ParticleSystem::ColorNow(p), alpha), 0, {},
               {rest, rest});
  }
}

void SdlRenderer::DrawVideo(const VideoPlayer& video, const UiPlacement& place, float alpha) {
  bool uploaded = false;
  SDL_Texture* texture = videos_.Get(video, uploaded);
  const VideoFrame* f = video.frame();
  if (!texture || !f) return;
  // Accumulates over the clips of a frame, so a later clip without a new picture does not erase an
  // earlier one's change.
  videoChanged_ = videoChanged_ || uploaded;
  // Fitted inside the rectangle, centred, keeping the clip's proportions.
  const Rect r = place.ScreenRect();
  // The tighter side decides: a 640 x 360 frame in a 320 x 320 rectangle gets k = 0.5 and is drawn
  // 320 x 180.
  const float k = std::min(r.Width() / f->width, r.Height() / f->height);
  const int w = Round(f->width * k), h = Round(f->height * k);
  if (w <= 0 || h <= 0) return;
  const SDL_Rect dst{Round(r.Center().x - w / 2.f), Round(r.Center().y - h / 2.f), w, h};
  list_.Copy(texture, {0, 0, f->width, f->height}, dst, ToRgba8(video.color, alpha), {});
}

void SdlRenderer::DrawText(const Text& text, const UiPlacement& place, float alpha) {
  // The caret is a byte offset into the string; one equal to the length stands after the last
  // character, and a negative one means no caret.
  const bool caret = text.caret >= 0 && static_cast<std::size_t>(text.caret) <= text.text.size();
  if (text.text.empty() && !caret) return;
  int px = Round(text.fontSize * std::fabs(place.map.sy));
  // Opacity is kept out of the cache key and applied when copying, so a fading text keeps reusing
  // one opaque picture.
  const int a8 = Round(std::clamp(text.color.a * alpha, 0.f, 1.f) * 255);
  if (px <= 0 || a8 <= 0) return;
  const Rect r = place.ScreenRect();
  const SDL_Rect box{Round(r.min.x), Round(r.min.y), Round(r.Width()), Round(r.Height())};
  const std::string* shown = &text.text;
  // A text with a caret is not fitted: the offset counts bytes of the full string, which FitLine
  // may shorten. Otherwise shown points into the painter's cache of fits, so no other FitLine call
  // may come before its last use.
  if (text.minFontSize > 0 && !caret) {
    const int minPx = std::clamp(Round(text.minFontSize * std::fabs(place.map.sy)), 1, px);
    const auto& fit = painter_.FitLine(text.text, px, minPx, box.w);
    px = fit.px;
    shown = &fit.text;
  }
  // Paint returns no picture for an empty string, so the caret's place comes from the box and the
  // alignment.
  if (text.text.empty()) {
    const int x = text.align == Text::Align::Left    ? box.x
                  : text.align == Text::Align::Right ? box.x + box.w
                                                     : box.x + box.w / 2;
    DrawCaret(x, box, px, (ToRgba8(text.color) & 0xffffff00u) | static_cast<Rgba8>(a8));
    return;
  }

  // Texts share one cache keyed by a hash of their string and alignment; the key's width is
  // the pixel size and its height the wrap width, so a scaling text finds its neighbours.
  const std::uint64_t h = Fnv1a(*shown, 0xcbf29ce484222325ull ^ static_cast<int>(text.align));
  BakeKey key;
  // Both halves of the 64-bit hash go into the key. The string itself is not kept there, so equal
  // hashes count as equal texts.
  key.source = static_cast<std::uint32_t>(h);
  key.variant = static_cast<std::uint32_t>(h >> 32);
  key.w = static_cast<std::uint16_t>(std::min(px, 65535));
  key.h = static_cast<std::uint16_t>(std::clamp(box.w, 0, 65535));
  key.tint = ToRgba8(text.color.WithAlpha(1));
  const Baked b = texts_.Get(
      key, [&](const BakeKey& k) { return painter_.Paint(*shown, k.w, k.tint, k.h, text.align); });
  if (b.texture == nullptr) return;
  // b.w is the pixel size the picture was baked at, which may differ from px: baked at 20 and
  // wanted at 30, it is stretched by 1.5.
  const float scale = static_cast<float>(px) / b.w;
  const int dw = Round(b.texW * scale), dh = Round(b.texH * scale);
  int x = box.x + (box.w - dw) / 2;
  if (text.align == Text::Align::Left) x = box.x;
  if (text.align == Text::Align::Right) x = box.x + box.w - dw;
  const SDL_Rect dst{x, box.y + (box.h - dh) / 2, dw, dh};
  Copy(b, dst, nullptr, (b.modulate & 0xffffff00u) | static_cast<Rgba8>(a8));
  if (caret) {
    // Measured at the baked size and then scaled like the picture, so the caret keeps its place
    // between the letters while the text is resized.
    const int before = painter_.Width(std::string_view(text.text).substr(0, text.caret), b.w);
    DrawCaret(x + Round(before * scale), box, px,
              (ToRgba8(text.color) & 0xffffff00u) | static_cast<Rgba8>(a8));
  }
}

void SdlRenderer::DrawCaret(int x, const SDL_Rect& box, int px, Rgba8 colour) {
  // The bar thickens with the text, from 2 pixels at size 28 to 3 at size 42; at size 20 it is 22
  // pixels high.
  const int w = std::max(2, px / 14), h = Round(px * 1.1f);
  list_.Fill({x - w / 2, box.y + (box.h - h) / 2, w, h}, colour);
}

void SdlRenderer::DrawSprite(Sprite sprite, SDL_Rect body, Rgba8 tint, float relRadius, Cut cut,
                             SDL_Point rest) {
  if (body.w <= 0 || body.h <= 0 || (tint & 0xff) == 0) return;
  // The cache key holds sizes in 16 bits; a larger body would wrap round to the key of a small
  // picture.
  if (body.w > 65535 || body.h > 65535) return;
  const bool cutting = cut.fill != Image::Fill::None && cut.amount < 1;
  if (cutting && cut.amount <= 0) return;
  // Room for shadows around the body; a sprite entirely off screen costs nothing.
  const SDL_Rect reach{body.x - body.w / 2, body.y - body.h / 2, body.w * 2, body.h * 2};
  if (!Overlaps(reach, screenW_, screenH_)) return;

  if (sprite.sheet == SpriteSheet::None) {
    SDL_Rect r = body;
    if (cutting && cut.fill == Image::Fill::Horizontal) r.w = Round(body.w * cut.amount);
    // Vertical fills grow from the bottom: 40 pixels at amount 0.25 leave 10, starting 30 lower.
    if (cutting && cut.fill == Image::Fill::Vertical) {
      r.h = Round(body.h * cut.amount);
      r.y = body.y + body.h - r.h;
    }
    list_.Fill(r, tint);
    return;
  }

  const bool icon = sprite.sheet == SpriteSheet::Icons;
  const Shape shape = static_cast<Shape>(sprite.index);
  if (!icon && !FindShape(shape)) return;
  const bool radial = cutting && cut.fill == Image::Fill::Radial;
  const float amount = std::clamp(cut.amount, 0.f, 1.f);
  // A radial cut is baked into the picture, so its amount belongs in the key; straight cuts are
  // made while copying and share the whole picture. 0 means uncut, so steps start at 1: amount 0.5
  // gives 1001.
  const std::uint32_t radialStep =
      radial ? 1 + static_cast<std::uint32_t>(std::lround(amount * 2000)) : 0;
  // The radius is stored in thousandths, so nearly equal radii share a picture; 500 is half the
  // smaller side, a full round end. It stays within the low 16 bits of the variant, below the
  // radial step.
  const int relQ = !icon && HasCorners(shape)
                       ? std::clamp(static_cast<int>(std::lround(relRadius * 1000)), 0, 500)
                       : 0;

  BakeKey key;
  key.source = (icon ? kIconSource : kShapeSource) | sprite.index;
  key.variant = static_cast<std::uint32_t>(relQ) | (radialStep << 16);
  key.w = static_cast<std::uint16_t>(body.w);
  key.h = static_cast<std::uint16_t>(body.h);
  key.tint = tint;
  BakeKey restKey = key;
  const bool hasRest = rest.x > 0 && rest.y > 0 && rest.x <= 65535 && rest.y <= 65535;
  if (hasRest)
    restKey.w = static_cast<std::uint16_t>(rest.x), restKey.h = static_cast<std::uint16_t>(rest.y);
  // Sizes and tint are read from k, not from body and tint, so the picture matches whichever key
  // it is baked for. The mask is centred on the body, past the padding on the left and top.
  const auto bake = [&](const BakeKey& k) {
    const int w = k.w, h = k.h;
    Pixmap p = icon ? icons_.Bake(sprite.index, w, h, kWhite)
                    : BakeShape(shape, w, h, relQ / 1000.f * std::min(w, h));
    if (radial) {
      const ShapePad pad = icon ? ShapePad{} : ShapePadding(shape, w, h);
      ApplyRadialMask(p, pad.left + w / 2.f, pad.top + h / 2.f, amount);
    }
    Tint(p, k.tint);
    return p;
  };
  const Baked b = pictures_.Get(key, bake, hasRest ? &restKey : nullptr);
  if (b.texture == nullptr) return;

  // The picture's body lands on `body`; its padding scales with it when it is borrowed from
  // another size.
  const ShapePad pad = icon ? ShapePad{} : ShapePadding(shape, b.w, b.h);
  SDL_Rect dst{body.x - pad.left, body.y - pad.top, b.texW, b.texH};
  // A borrowed picture is stretched, padding included: baked 50 wide for a body of 100, a left
  // padding of 4 puts dst 8 pixels left of the body.
  if (b.w != body.w || b.h != body.h) {
    const float sx = static_cast<float>(body.w) / b.w, sy = static_cast<float>(body.h) / b.h;
    dst = {body.x - Round(pad.left * sx), body.y - Round(pad.top * sy), Round(b.texW * sx),
           Round(b.texH * sy)};
  }
  SDL_Rect clip = dst;
  // The cut is measured on the body, while the padding at the kept end stays. With the body at x =
  // 10, 100 wide, a left padding of 4 and amount 0.3, the clip runs from 6 to 40, 34 wide.
  if (cutting && cut.fill == Image::Fill::Horizontal) {
    clip.w = body.x + Round(body.w * amount) - dst.x;
  } else if (cutting && cut.fill == Image::Fill::Vertical) {
    clip.y = body.y + Round(body.h * (1 - amount));
    clip.h = dst.y + dst.h - clip.y;
  }
  Copy(b, dst, clip.w != dst.w || clip.h != dst.h ? &clip : nullptr, b.modulate);
}

void SdlRenderer::Copy(const Baked& b, const SDL_Rect& dst, const SDL_Rect* clip, Rgba8 modulate) {
  SDL_Rect src{0, 0, b.texW, b.texH};
  SDL_Rect to = dst;
  if (clip) {
    // Cut by choosing the source part, so an exact picture stays a plain unscaled copy.
    const float kx = static_cast<float>(b.texW) / dst.w, ky = static_cast<float>(b.texH) / dst.h;
    src = {Round((clip->x - dst.x) * kx), Round((clip->y - dst.y) * ky), Round(clip->w * kx),
           Round(clip->h * ky)};
    to = *clip;
  }
  SDL_Rect cover{};
  const bool unscaled = src.w == to.w && src.h == to.h;
  // The opaque core may hide earlier draws only where it lands pixel for pixel at full alpha;
  // scaled or faded, cover stays empty. It is shifted from picture to screen coordinates and
  // trimmed to the part copied.
  if (unscaled && !b.core.Empty() && (modulate & 0xff) == 0xff) {
    const SDL_Rect core{to.x + b.core.x - src.x, to.y + b.core.y - src.y, b.core.w, b.core.h};
    SDL_IntersectRect(&core, &to, &cover);
  }
  list_.Copy(b.texture, src, to, modulate, cover);
}

}  // namespace kelvo::sdl

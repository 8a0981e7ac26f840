/*
 * Paints tiles, the tray with its slots, and the star, coin, heart and lock icons from signed
 * distances, which are negative inside a shape. RegisterGameShapes hands each painter to the shape
 * registry, with a padding function where the drawing spills outside its box. The box shapes work
 * in pixels with y down and scale their details by the shorter side; the icons go through
 * PaintUnit in a unit space with y up. Layers are painted back to front, so the order of calls
 * within a painter matters.
 */
#include "state/game_shapes.h"

#include "platform/core/shapes.h"

namespace kelvo {
namespace {

int Up(float v) {
  return static_cast<int>(std::ceil(v));
}

// Five-pointed star pointing up, outer radius r, inner radius r * rf (y up, unit space).
float SdStar5(float px, float py, float r, float rf) {
  // k1 and k2 are unit normals at 36 degrees. Mirroring x and then reflecting across both lines
  // folds the plane onto one half of the upper point, so a single edge stands for all ten.
  const float k1x = 0.809016994f, k1y = -0.587785252f, k2x = -k1x, k2y = k1y;
  px = std::fabs(px);
  float d = std::max(k1x * px + k1y * py, 0.f);
  px -= 2 * d * k1x, py -= 2 * d * k1y;
  d = std::max(k2x * px + k2y * py, 0.f);
  px -= 2 * d * k2x, py -= 2 * d * k2y;
  px = std::fabs(px);
  py -= r;
  // With the tip moved to the origin, (bax, bay) times r is the edge to the inner corner; that is
  // why h is clamped to r and not to 1. At the star's centre s is -r * bax, negative, hence
  // inside.
  const float bax = rf * -k1y, bay = rf * k1x - 1;
  const float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.f, r);
  const float ex = px - bax * h, ey = py - bay * h;
  const float s = py * bax - px * bay;
  return std::hypot(ex, ey) * (s < 0 ? -1.f : 1.f);
}

// Heart with its tip at the origin, lobes reaching y = 1.10 (y up, unit space).
float SdHeart(float px, float py) {
  px = std::fabs(px);
  // Above the diagonal x + y = 1 the nearest outline is the lobe, a circle around (0.25, 0.75)
  // with radius sqrt(2) / 4.
  if (py + px > 1) return std::hypot(px - 0.25f, py - 0.75f) - 0.35355339f;
  // Below it, a is the squared distance to the notch at (0, 1) and b the one to the side y = x,
  // where m stops at the tip. Comparing squares leaves one root to take.
  const float a = px * px + (py - 1) * (py - 1);
  const float m = 0.5f * std::max(px + py, 0.f);
  const float b = (px - m) * (px - m) + (py - m) * (py - m);
  return std::sqrt(std::min(a, b)) * (px - py < 0 ? -1.f : 1.f);
}

// The star fills its square: outer radius chosen so the rounded points touch the sides.
float SdStarInBox(float x, float y) {
  // Subtracting `round` grows the outline by 0.10 and rounds its points. The side points then
  // reach 0.92 * cos 18° + 0.10, about 0.975, and the shift down leaves about 0.07 free both above
  // and below.
  const float round = 0.10f, outer = 0.92f;
  return SdStar5(x, y + 0.095f * outer, outer, 0.5f) - round;
}

// A padlock: a rounded body under a shackle (y up, unit space).
float SdLock(float x, float y) {
  // SdRoundBox gets -y because its box is given with y down: the body spans y from 0.12 down to
  // -0.92.
  const float body = SdRoundBox(x, -y, -0.78f, -0.12f, 0.78f, 0.92f, 0.16f);
  // A ring of radius 0.44 and half width 0.13; holding y at 0 below 0.38 turns its lower half into
  // straight legs. They are cut at 0.05, which the body hides since it reaches up to 0.12.
  const float arch = std::fabs(std::hypot(x, std::max(y - 0.38f, 0.f) * 1.1f) - 0.44f) - 0.13f;
  const float shackle = y > 0.05f ? arch : 1.f;
  return std::min(body, shackle);
}

// Rounded up so that a partly covered pixel still has room, with the most below, where the shadow
// falls. A shorter side of 50 gives 5, 2, 5 and 9.
ShapePad TileFramePad(int w, int h) {
  const float s = static_cast<float>(std::min(w, h));
  return {Up(0.085f * s), Up(0.04f * s), Up(0.085f * s), Up(0.17f * s)};
}

void TileFrame(Raster& r, float w, float h, float radius) {
  // The lower bounds on depth, outline and highlight keep them visible on small tiles: at s = 20
  // the outline would be 0.28 pixels and is held at 1.
  const float s = std::min(w, h);
  DropShadow(r, w, h, radius, 0.07f * s, 0.09f * s, 0.30f);
  DropShadow(r, w, h, radius, 0.025f * s, 0.025f * s, 0.25f);
  PaintRaised(r, w, h, radius,
              {.depth = std::max(2.f, 0.085f * s),
               .outline = std::max(1.f, 0.014f * s),
               .rim = {0.55f, 0.49f, 0.43f},
               .lipTop = {0.86f, 0.80f, 0.71f},
               .lipBottom = {0.74f, 0.67f, 0.57f},
               .faceTop = {0.995f, 0.99f, 0.975f},
               .faceBottom = {0.945f, 0.93f, 0.90f},
               .highlight = std::max(1.5f, 0.05f * s)});
}

void TileShade(Raster& r, float w, float h, float radius) {
  r.Paint(
      0, 0, w, h,
      [=](float x, float y) { return 0.5f * Cover(SdRoundBox(x, y, 0, 0, w, h, radius)); },
      Rgb{0.07f, 0.07f, 0.13f});
}

ShapePad TraySlotPad(int w, int h) {
  const float s = static_cast<float>(std::min(w, h));
  return {0, 0, 0, Up(std::max(1.f, 0.035f * s))};
}

void TraySlot(Raster& r, float w, float h, float radius) {
  const float s = std::min(w, h);
  // Must stay the same expression as in TraySlotPad, which reserves this strip below the slot. The
  // white copy is shifted down by `lit`, and the face painted next leaves only its lower edge
  // showing.
  const float lit = std::max(1.f, 0.035f * s);
  r.Paint(
      0, 0, w, h + lit,
      [=](float x, float y) { return 0.6f * Cover(SdRoundBox(x, y - lit, 0, 0, w, h, radius)); },
      Rgb{1, 1, 1});
  r.Paint(
      0, 0, w, h, [=](float x, float y) { return Cover(SdRoundBox(x, y, 0, 0, w, h, radius)); },
      [=](float, float y) {
        return Mix({0.74f, 0.74f, 0.80f}, {0.84f, 0.84f, 0.89f}, y / h);
      });
  const float drop = 0.07f * s, blur = 0.08f * s;
  r.Paint(
      0, 0, w, h,
      [=](float x, float y) {
        // The inner shadow is what lies inside the slot but outside a blurred copy moved down by
        // `drop`. At s = 100 that darkens roughly the top 7 pixels and fades out towards the
        // middle, where `lower` reaches 1.
        const float inside = Cover(SdRoundBox(x, y, 0, 0, w, h, radius));
        const float lower = Soft(SdRoundBox(x, y - drop, 0, 0, w, h, radius), blur);
        return 0.45f * inside * (1 - lower);
      },
      Rgb{0.22f, 0.22f, 0.32f});
}

ShapePad TrayPad(int w, int h) {
  const float s = static_cast<float>(std::min(w, h));
  return {Up(0.10f * s), Up(0.06f * s), Up(0.10f * s), Up(0.20f * s)};
}

void Tray(Raster& r, float w, float h, float radius) {
  const float s = std::min(w, h);
  DropShadow(r, w, h, radius, 0.06f * s, 0.10f * s, 0.28f);
  PaintRaised(r, w, h, radius,
              {.depth = std::max(2.f, 0.05f * s),
               .outline = 0,
               .rim = {},
               .lipTop = {0.84f, 0.83f, 0.88f},
               .lipBottom = {0.76f, 0.75f, 0.81f},
               .faceTop = {1, 1, 1},
               .faceBottom = {0.95f, 0.95f, 0.97f},
               .highlight = 0});
}

void Star(Raster& r, float w, float h, float) {
  PaintUnit(r, w, h, SdStarInBox, [](float, float y) {
    return UnitGradient(y, {1, 1, 1}, {0.86f, 0.86f, 0.86f});
  });
}

void Coin(Raster& r, float w, float h, float) {
  auto flat = [](Rgb c) { return [c](float, float) { return c; }; };
  // The face of radius 0.86 leaves a darker rim 0.14 wide around it.
  PaintUnit(
      r, w, h, [](float x, float y) { return SdDisc(x, y, 1); }, flat({0.78f, 0.52f, 0.08f}));
  PaintUnit(
      r, w, h, [](float x, float y) { return SdDisc(x, y, 0.86f); },
      [](float, float y) {
        return UnitGradient(y, {1.0f, 0.86f, 0.34f}, {0.96f, 0.66f, 0.14f});
      });
  PaintUnit(
      r, w, h, [](float x, float y) { return std::fabs(SdDisc(x, y, 0.70f)) - 0.035f; },
      flat({0.84f, 0.56f, 0.10f}), 0.8f);
  auto star = [](float x, float y) { return SdStar5(x, y + 0.04f, 0.42f, 0.5f) - 0.05f; };
  // The same star 0.05 lower and darker, painted first so that it shows as a shadow under the
  // bright one.
  PaintUnit(
      r, w, h, [star](float x, float y) { return star(x, y + 0.05f); },
      flat({0.80f, 0.54f, 0.08f}));
  PaintUnit(r, w, h, star, flat({1.0f, 0.92f, 0.55f}));
  // Shine on the upper left.
  PaintUnit(
      r, w, h,
      [](float x, float y) {
        // An ellipse around (-0.38, 0.42); the factor 0.3 brings its normalised value roughly back
        // to unit lengths, and the max with the disc clips the shine to the coin's face.
        const float d = std::hypot((x + 0.38f) / 0.55f, (y - 0.42f) / 0.32f) - 1;
        return std::max(d * 0.3f, SdDisc(x, y, 0.86f));
      },
      flat({1, 1, 1}), 0.35f);
}

void Heart(Raster& r, float w, float h, float) {
  // Dividing the coordinates by 1.6 enlarges the heart, and multiplying the result by 1.6 keeps it
  // a true distance. The offset 0.883 is half the enlarged height (1.1036 * 1.6 / 2), which
  // centres it.
  PaintUnit(
      r, w, h, [](float x, float y) { return SdHeart(x / 1.6f, (y + 0.883f) / 1.6f) * 1.6f; },
      [](float, float y) {
        return UnitGradient(y, {1, 1, 1}, {0.86f, 0.86f, 0.86f});
      });
}

void Lock(Raster& r, float w, float h, float) {
  PaintUnit(r, w, h, SdLock, [](float, float y) {
    return UnitGradient(y, {1, 1, 1}, {0.88f, 0.88f, 0.88f});
  });
}

}  // namespace

void RegisterGameShapes() {
  RegisterShape(GameShape::TileFrame, {.name = "TileFrame",
                                       .paint = TileFrame,
                                       .padding = TileFramePad,
                                       .defaultRadius = 0.2f,
                                       .corners = true});
  RegisterShape(GameShape::TileShade,
                {.name = "TileShade", .paint = TileShade, .defaultRadius = 0.2f, .corners = true});
  RegisterShape(GameShape::TraySlot, {.name = "TraySlot",
                                      .paint = TraySlot,
                                      .padding = TraySlotPad,
                                      .defaultRadius = 0.2f,
                                      .corners = true});
  RegisterShape(
      GameShape::Tray,
      {.name = "Tray", .paint = Tray, .padding = TrayPad, .defaultRadius = 0.16f, .corners = true});
  // The icon painters ignore the radius they are passed, so these entries set no corners or
  // default radius.
  RegisterShape(GameShape::Star, {.name = "Star", .paint = Star, .square = true});
  RegisterShape(GameShape::Coin, {.name = "Coin", .paint = Coin, .square = true});
  RegisterShape(GameShape::Heart, {.name = "Heart", .paint = Heart, .square = true});
  RegisterShape(GameShape::Lock, {.name = "Lock", .paint = Lock, .square = true});
}

}  // namespace kelvo

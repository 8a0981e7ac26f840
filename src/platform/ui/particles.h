#pragma once
// A burst of small shapes on a UI object: each particle leaves the object's centre with its
// own velocity, falls under gravity and fades over its lifetime. Units are canvas units.
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/sprite.h"

namespace kelvo {

class ParticleSystem : public Component {
 public:
  Color startColor{1, 1, 1, 1};
  // Particles take startColor or one of these, in turn, so a burst is not one flat colour.
  std::vector<Color> accentColors;
  int burstCount = 60;
  float speedMin = 500, speedMax = 1300;  // units per second
  float angleMin = 0, angleMax = 360;     // degrees, 90 is up
  float gravity = 1600;                   // units per second squared, downwards
  float lifetime = 1.6f;                  // seconds, each particle ±25 %
  float sizeMin = 18, sizeMax = 42;
  Shape shape = Shape::Circle;
  bool playOnEnable = true;
  std::uint32_t seed = 7;  // own generator: a burst never moves the game's shared one

  struct Particle {
    Vec2 pos, vel;  // relative to the object's centre
    float age, life, size;
    Color color;
  };

  void OnEnable() override;
  void Update() override;
  // Emits burstCount particles (on the next frame, when colours set this frame apply).
  void Play() { pending_ = true; }
  // The particles as they stand after every frame so far.
  const std::vector<Particle>& particles() const {
    CatchUp();
    return particles_;
  }
  // Colour of a particle now, faded towards its end.
  static Color ColorNow(const Particle& p);

 private:
  void Emit();
  // The frames are run when the particles are looked at (a run that draws nothing never
  // moves them), step by step as each frame would have.
  void CatchUp() const;
  mutable std::vector<Particle> particles_;
  mutable int owedSteps_ = 0;
  std::uint32_t state_ = 0;
  bool pending_ = false;
};

}  // namespace kelvo

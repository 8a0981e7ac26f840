/*
 * Emits bursts of particles and moves them in fixed engine steps. Update mostly just counts the
 * steps owed; CatchUp runs them when the particles are read, when a new burst starts or when 600
 * have piled up.
 */
#include "platform/ui/particles.h"

#include <algorithm>
#include <cmath>

namespace kelvo {

void ParticleSystem::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleSystem::Emit() {
  // The generator would stay at zero for ever, so a zero seed becomes 1. Later bursts carry on the
  // sequence.
  if (state_ == 0) state_ = seed ? seed : 1;
  auto next = [this] {
    state_ ^= state_ << 13, state_ ^= state_ >> 17, state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
  };
  auto range = [&](float a, float b) { return a + (b - a) * next(); };
  for (int i = 0; i < burstCount; ++i) {
    const float angle = range(angleMin, angleMax) * 3.14159265f / 180;
    const float speed = range(speedMin, speedMax);
    Particle p;
    p.pos = {0, 0};
    p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.age = 0;
    p.life = lifetime * range(0.75f, 1.25f);
    p.size = range(sizeMin, sizeMax);
    // With two accent colours, particles 0, 1, 2, 3 take startColor, the first, the second,
    // startColor.
    const std::size_t pick = accentColors.empty() ? 0 : i % (accentColors.size() + 1);
    p.color = pick == 0 ? startColor : accentColors[pick - 1];
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  if (pending_) {
    pending_ = false;
    // Owed steps must run before new particles join, or these would age by frames from before
    // their birth.
    CatchUp();
    Emit();
  }
  // Gone particles owe nothing; a burst nobody looks at is still moved now and then.
  if (!particles_.empty() && ++owedSteps_ >= 600) CatchUp();
}

void ParticleSystem::CatchUp() const {
  const float dt = Engine::kStep;
  for (; owedSteps_ > 0; --owedSteps_) {
    for (Particle& p : particles_) {
      p.age += dt;
      p.vel.y -= gravity * dt;
      p.pos.x += p.vel.x * dt;
      p.pos.y += p.vel.y * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  }
}

Color ParticleSystem::ColorNow(const Particle& p) {
  const float t = std::clamp(p.age / p.life, 0.f, 1.f);
  // Full strength for the first half, then fade out.
  const float a = t < 0.5f ? 1 : 1 - (t - 0.5f) * 2;
  return p.color.WithAlpha(p.color.a * a);
}

}  // namespace kelvo

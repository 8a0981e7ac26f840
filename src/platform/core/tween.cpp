/*
 * Changes an object's transform, rectangle or colour, or a plain number, over time. A factory call
 * such as Move gets a Tween from Add, which links it into its target's list, and the caller chains
 * settings on the returned reference. Update advances elapsed time, and Capture, Evaluate and Set
 * turn it into values on the target. Ending or stopping a tween marks it dead; Sweep recycles it
 * later, but not while updating_ is above zero, so callbacks may add, stop or complete tweens
 * during a pass. Tweens hold a raw pointer to their target, so StopFor must run before it is
 * freed.
 */
#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/rect_transform.h"

namespace kelvo {

// t is clamped first, so a time slightly before the start or past the end gives an end value.
// OutBack and InBack leave the range 0 to 1 on the way: at t = 0.5 they give about 1.09 and -0.09.
float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.f);
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      // (t - 1)^2 as a product: the same float as pow's for every t in [0, 1], and no call.
      return 1 + c3 * std::pow(t - 1, 3.f) + c1 * ((t - 1) * (t - 1));
    }
    case Ease::InBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      return c3 * t * t * t - c1 * t * t;
    }
  }
  return t;
}

namespace {
ColorTarget* ColorOf(GameObject& o) {
  for (auto& c : o.components())
    if (auto* t = ComponentCast<ColorTarget>(c.get()); t && !t->FadesSubtree()) return t;
  return nullptr;
}
// Falls back to the object's own colour when nothing on it fades the subtree; null when it has
// neither.
ColorTarget* AlphaOf(GameObject& o) {
  for (auto& c : o.components())
    if (auto* t = ComponentCast<ColorTarget>(c.get()); t && t->FadesSubtree()) return t;
  return ColorOf(o);
}
}  // namespace

// A target without the needed rect or colour component is skipped quietly; the tween still runs
// its time and its callbacks.
void Tween::Set(const float v[4]) {
  GameObject& o = *target_;
  switch (kind_) {
    case Kind::Position:
      o.transform().SetPosition({v[0], v[1], v[2]});
      break;
    case Kind::Scale:
      o.transform().SetLocalScale({v[0], v[1], v[2]});
      break;
    case Kind::AnchoredPosition:
      if (o.rect()) o.rect()->anchoredPosition = {v[0], v[1]};
      break;
    case Kind::Color:
      if (auto* c = ColorOf(o)) c->SetColor({v[0], v[1], v[2], v[3]});
      break;
    case Kind::Alpha:
      if (auto* c = AlphaOf(o)) c->SetColor(c->GetColor().WithAlpha(v[0]));
      break;
    case Kind::Value:
      if (onValue_) onValue_(v[0]);
      break;
  }
}

// Fills the slots in the order Set reads them, since Apply blends slot by slot; the two switches
// must change together.
void Tween::Capture() {
  GameObject& o = *target_;
  auto put = [this](float a, float b, float c, float d) {
    from_[0] = a, from_[1] = b, from_[2] = c, from_[3] = d;
  };
  switch (kind_) {
    case Kind::Position: {
      Vec3 p = o.transform().position();
      put(p.x, p.y, p.z, 0);
      break;
    }
    case Kind::Scale: {
      Vec3 s = o.transform().localScale();
      put(s.x, s.y, s.z, 0);
      break;
    }
    case Kind::AnchoredPosition: {
      Vec2 p = o.rect() ? o.rect()->anchoredPosition : Vec2{};
      put(p.x, p.y, 0, 0);
      break;
    }
    case Kind::Color: {
      Color c = ColorOf(o) ? ColorOf(o)->GetColor() : Color{};
      put(c.r, c.g, c.b, c.a);
      break;
    }
    case Kind::Alpha:
      put(AlphaOf(o) ? AlphaOf(o)->GetColor().a : 1, 0, 0, 0);
      break;
    case Kind::Value:
      break;  // Value tweens always carry their start
  }
}

void Tween::Apply(float t) {
  const float e = Evaluate(ease_, t);
  float v[4];
  // e is not limited to 0..1 here, so a value may overshoot: from 10 to 20 with e = 1.09 gives
  // 20.9.
  for (int i = 0; i < 4; ++i) v[i] = from_[i] + (to_[i] - from_[i]) * e;
  Set(v);
}

// Set runs here, so the start value already shows during the delay, and hasFrom_ keeps a later
// Capture from overwriting it.
Tween& Tween::From(Vec3 v) {
  from_[0] = v.x, from_[1] = v.y, from_[2] = v.z;
  hasFrom_ = true;
  Set(from_);
  return *this;
}

Tween& Tween::From(Color c) {
  from_[0] = c.r, from_[1] = c.g, from_[2] = c.b, from_[3] = c.a;
  hasFrom_ = true;
  Set(from_);
  return *this;
}

Tween& Tween::From(float v) {
  from_[0] = v;
  hasFrom_ = true;
  Set(from_);
  return *this;
}

Tween& Tween::SetTag(std::string tag) {
  // Gives back the old tag's count before taking the new one. A count that is too low would make
  // StopByTag and CompleteByTag return early and miss live tweens.
  if (manager_ && !tag_.empty()) --manager_->tagged_[tag_];
  tag_ = std::move(tag);
  if (manager_ && !tag_.empty()) ++manager_->tagged_[tag_];
  return *this;
}

// The reference names a pooled object: once the tween has ended and been swept, the same object
// may carry another tween, so it is for chaining settings, not for keeping.
Tween& TweenManager::Add(GameObject& obj, Tween::Kind kind, float duration) {
  std::unique_ptr<Tween> t;
  if (spare_.empty()) {
    t = std::make_unique<Tween>();
  } else {
    t = std::move(spare_.back());
    spare_.pop_back();
  }
  t->manager_ = this;
  t->target_ = &obj;
  t->kind_ = kind;
  t->duration_ = std::max(0.f, duration);
  // The dead tween is still queued and returned, so the caller can chain on it as usual.
  if (obj.destroyed()) {
    t->dead_ = true;  // the object is going away: nothing of it may run
    anyDead_ = true;
  } else {
    t->nextOnTarget_ = obj.firstTween_;
    if (obj.firstTween_) obj.firstTween_->prevOnTarget_ = t.get();
    obj.firstTween_ = t.get();
    t->linked_ = true;
  }
  // During a pass the new tween waits in added_ and first advances in the next Update.
  Tween& ref = *t;
  (updating_ ? added_ : tweens_).push_back(std::move(t));
  return ref;
}

// Does nothing when already unlinked, so SweepList can call it after StopFor without reading
// target_, whose object may be gone by then.
void TweenManager::Unlink(Tween* t) {
  if (!t->linked_) return;
  if (t->prevOnTarget_)
    t->prevOnTarget_->nextOnTarget_ = t->nextOnTarget_;
  else
    t->target_->firstTween_ = t->nextOnTarget_;
  if (t->nextOnTarget_) t->nextOnTarget_->prevOnTarget_ = t->prevOnTarget_;
  t->prevOnTarget_ = t->nextOnTarget_ = nullptr;
  t->linked_ = false;
}

Tween& TweenManager::Move(GameObject& obj, Vec3 to, float duration) {
  Tween& t = Add(obj, Tween::Kind::Position, duration);
  t.to_[0] = to.x, t.to_[1] = to.y, t.to_[2] = to.z;
  return t;
}

Tween& TweenManager::Scale(GameObject& obj, Vec3 to, float duration) {
  Tween& t = Add(obj, Tween::Kind::Scale, duration);
  t.to_[0] = to.x, t.to_[1] = to.y, t.to_[2] = to.z;
  return t;
}

Tween& TweenManager::MoveAnchored(GameObject& obj, Vec2 to, float duration) {
  Tween& t = Add(obj, Tween::Kind::AnchoredPosition, duration);
  t.to_[0] = to.x, t.to_[1] = to.y;
  return t;
}

Tween& TweenManager::ColorTo(GameObject& obj, Color to, float duration) {
  Tween& t = Add(obj, Tween::Kind::Color, duration);
  t.to_[0] = to.r, t.to_[1] = to.g, t.to_[2] = to.b, t.to_[3] = to.a;
  return t;
}

Tween& TweenManager::Alpha(GameObject& obj, float to, float duration) {
  Tween& t = Add(obj, Tween::Kind::Alpha, duration);
  t.to_[0] = to;
  return t;
}

// No value is written to owner; it ties the tween's life to that object, so StopFor(&owner) ends
// it.
Tween& TweenManager::Value(GameObject& owner, float from, float to, float duration,
                           std::function<void(float)> onValue) {
  Tween& t = Add(owner, Tween::Kind::Value, duration);
  t.from_[0] = from, t.to_[0] = to;
  t.hasFrom_ = true;
  t.onValue_ = std::move(onValue);
  return t;
}

void TweenManager::StopByTag(std::string_view tag) {
  if (auto it = tagged_.find(std::string(tag)); it == tagged_.end() || it->second <= 0) return;
  anyDead_ = true;
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (t->tag_ == tag) t->dead_ = true;
  Sweep();
}

void TweenManager::CompleteByTag(std::string_view tag) {
  if (auto it = tagged_.find(std::string(tag)); it == tagged_.end() || it->second <= 0) return;
  anyDead_ = true;
  // Collected before anything runs, because the callbacks may add to the lists being walked.
  std::vector<Tween*> hits;
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (!t->dead_ && t->tag_ == tag) hits.push_back(t.get());
  // Holds off sweeping, so the pointers in hits stay valid even if a callback stops tweens.
  ++updating_;
  for (Tween* t : hits) {
    // An earlier callback may have stopped this one, and its target may be gone.
    if (t->dead_) continue;
    if (!t->started_ && !t->hasFrom_) t->Capture();
    // Marked before the callbacks run, so a nested call with the same tag cannot complete it
    // twice.
    t->dead_ = true;
    t->Apply(1);
    if (t->onComplete_) t->onComplete_();
  }
  --updating_;
  Sweep();
}

void TweenManager::StopFor(const GameObject* obj) {
  if (!obj || !obj->firstTween_) return;
  // Unlinked at once: the object may be freed before the next sweep.
  while (Tween* t = obj->firstTween_) {
    // Unlink moves firstTween_ on to the next tween, which is what ends this loop.
    t->dead_ = true;
    Unlink(t);
  }
  // Swept by the next update: a quick erase stops the tweens of every tile, one by one.
  anyDead_ = true;
}

bool TweenManager::IsTweening(const GameObject* obj) const {
  // Tweens stopped by tag stay linked until the sweep, hence the dead_ test. One still waiting out
  // its delay counts as tweening.
  for (const Tween* t = obj ? obj->firstTween_ : nullptr; t; t = t->nextOnTarget_)
    if (!t->dead_) return true;
  return false;
}

std::size_t TweenManager::Count() const {
  std::size_t n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list) n += !t->dead_;
  return n;
}

// Packs the live tweens to the front in their old order: for A, dead B, C, B goes to spare_, C
// moves to slot 1 and the list shrinks to 2. When spare_ is full, a dead tween is freed as its
// slot is overwritten or cut off.
void TweenManager::SweepList(std::vector<std::unique_ptr<Tween>>& list) {
  constexpr std::size_t kMaxSpare = 1024;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Tween* t = list[i].get();
    if (!t->dead_) {
      if (kept != i) list[kept] = std::move(list[i]);
      ++kept;
      continue;
    }
    // The tag count and the links must be settled before the reset below, which clears tag_ and
    // target_.
    if (!t->tag_.empty()) {
      --tagged_.find(t->tag_)->second;  // kept at zero: the same tags come back
    }
    Unlink(t);
    if (spare_.size() < kMaxSpare) {
      *t = Tween();  // lets go of its callbacks now, as a delete would
      spare_.push_back(std::move(list[i]));
    }
  }
  list.resize(kept);
}

void TweenManager::Sweep() {
  // Inside a pass this leaves anyDead_ set, and the outermost pass sweeps when it finishes.
  if (updating_) return;
  if (anyDead_) {
    anyDead_ = false;
    SweepList(tweens_);
    SweepList(added_);
    constexpr std::size_t kMaxTags = 4096;  // tags naming objects keep coming
    if (tagged_.size() > kMaxTags)
      std::erase_if(tagged_, [](const auto& e) { return e.second <= 0; });
  }
  for (auto& t : added_) tweens_.push_back(std::move(t));
  added_.clear();
}

void TweenManager::Update(float dt) {
  // A counter, not a flag: a callback may call CompleteByTag, which raises and lowers it again
  // inside this pass.
  ++updating_;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    if (t->dead_) continue;
    t->elapsed_ += dt;
    // The small tolerance keeps rounding in the summed steps from costing an extra frame, here and
    // at the end of the run.
    if (t->elapsed_ + 1e-5f < t->delay_) continue;
    if (!t->started_) {
      t->started_ = true;
      if (!t->hasFrom_) t->Capture();
      if (t->onStart_) t->onStart_();
      // onStart_ may have stopped this tween, and its target may no longer exist.
      if (t->dead_) continue;
    }
    // With delay 0.1 and duration 0.3, an elapsed_ of 0.2 gives run = 0.1, a third of the way; at
    // 0.4 the tween is done.
    const float run = t->elapsed_ - t->delay_;
    const bool done = t->duration_ <= 0 || run + 1e-5f >= t->duration_;
    t->Apply(done ? 1 : run / t->duration_);
    if (done) {
      // Set before onComplete_, so IsTweening no longer counts this tween when the callback asks.
      t->dead_ = true;
      anyDead_ = true;
      if (t->onComplete_) t->onComplete_();
    }
  }
  --updating_;
  Sweep();
}

}  // namespace kelvo

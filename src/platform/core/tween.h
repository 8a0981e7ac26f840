#pragma once
// The tweening facility: position, anchored position, scale, colour and alpha over time,
// with delay, easing, a tag, "from" mode and start/end callbacks. A tween captures its start
// value when its delay has passed, and removes itself when done.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace kelvo {

class GameObject;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutCubic, OutBack, InBack };
float Evaluate(Ease ease, float t);

// Something whose colour a tween can animate (images, texts, sprites, canvas groups).
class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color c) = 0;
  // A fader of a whole subtree (a canvas group): alpha tweens prefer it, colour tweens skip it.
  virtual bool FadesSubtree() const { return false; }
};

class TweenManager;

class Tween {
 public:
  enum class Kind { Position, Scale, AnchoredPosition, Color, Alpha, Value };

  Tween& SetEase(Ease e) {
    ease_ = e;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  Tween& SetTag(std::string tag);
  Tween& OnStart(std::function<void()> fn) {
    onStart_ = std::move(fn);
    return *this;
  }
  Tween& OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  // Starts from this value instead of the current one, and applies it at once.
  Tween& From(Vec3 v);
  Tween& From(Color c);
  Tween& From(float v);

  const std::string& tag() const { return tag_; }
  GameObject* target() const { return target_; }
  Kind kind() const { return kind_; }

 private:
  friend class TweenManager;
  void Apply(float t);
  void Capture();
  void Set(const float v[4]);

  TweenManager* manager_ = nullptr;
  GameObject* target_ = nullptr;
  // The other tweens on the same object; linked while the tween may still run.
  Tween* prevOnTarget_ = nullptr;
  Tween* nextOnTarget_ = nullptr;
  bool linked_ = false;
  Kind kind_ = Kind::Value;
  float from_[4]{}, to_[4]{};
  bool hasFrom_ = false;
  bool started_ = false;
  bool dead_ = false;
  float duration_ = 0, delay_ = 0, elapsed_ = 0;
  Ease ease_ = Ease::OutQuad;
  std::string tag_;
  std::function<void()> onStart_, onComplete_;
  std::function<void(float)> onValue_;
};

class TweenManager {
 public:
  Tween& Move(GameObject& obj, Vec3 worldTarget, float duration);
  Tween& Scale(GameObject& obj, Vec3 target, float duration);
  Tween& MoveAnchored(GameObject& obj, Vec2 target, float duration);
  Tween& ColorTo(GameObject& obj, Color target, float duration);
  Tween& Alpha(GameObject& obj, float target, float duration);
  Tween& Value(GameObject& owner, float from, float to, float duration,
               std::function<void(float)> onValue);

  // Removes every tween with this tag without completing it.
  void StopByTag(std::string_view tag);
  // Jumps every tween with this tag to its end and runs its end callback.
  void CompleteByTag(std::string_view tag);
  void StopFor(const GameObject* obj);
  bool IsTweening(const GameObject* obj) const;
  std::size_t Count() const;

  void Update(float dt);

 private:
  friend class Tween;
  Tween& Add(GameObject& obj, Tween::Kind kind, float duration);
  void Unlink(Tween* t);
  void Sweep();
  void SweepList(std::vector<std::unique_ptr<Tween>>& list);
  // Live tweens per tag (tags no longer carried at 0), so a stop by a tag nobody carries
  // costs nothing.
  std::unordered_map<std::string, int> tagged_;
  bool anyDead_ = false;
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::vector<std::unique_ptr<Tween>> added_;
  // Ended tweens, cleared, for the next ones: a play starts and ends dozens a second.
  std::vector<std::unique_ptr<Tween>> spare_;
  int updating_ = 0;
};

}  // namespace kelvo

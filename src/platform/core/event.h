#pragma once
// Multicast events. Handlers run in the order added; a raise works on a snapshot of the
// list, so a handler may add or remove handlers (itself included) while it runs; one removed
// during a raise still runs in that raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kelvo {

using EventToken = std::uint64_t;

// A handler that stays on its event while this lives: destroying or resetting it removes the
// handler. It may outlive the event: once the event is gone, resetting does nothing. Move it
// to hand the handler on; it cannot be copied.
class EventSubscription {
 public:
  using Remover = std::function<void(EventToken)>;

  EventSubscription() = default;
  EventSubscription(std::weak_ptr<const Remover> remover, EventToken token)
      : remover_(std::move(remover)), token_(token) {}
  EventSubscription(EventSubscription&& other) noexcept
      : remover_(std::move(other.remover_)), token_(std::exchange(other.token_, 0)) {}
  EventSubscription& operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      remover_ = std::move(other.remover_);
      token_ = std::exchange(other.token_, 0);
    }
    return *this;
  }
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;
  ~EventSubscription() { Reset(); }

  void Reset() {
    if (auto remover = remover_.lock(); remover && token_) (*remover)(token_);
    remover_.reset();
    token_ = 0;
  }
  // Holds a handler on an event that still exists.
  bool active() const { return token_ != 0 && !remover_.expired(); }

 private:
  std::weak_ptr<const Remover> remover_;
  EventToken token_ = 0;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // An event is a place handlers are bound to, and its subscriptions point at it.
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventToken Add(Handler handler) {
    const EventToken token = ++nextToken_;
    Mutable().emplace_back(token, std::move(handler));
    return token;
  }

  // Removed again when the subscription ends.
  [[nodiscard]] EventSubscription Subscribe(Handler handler) {
    if (!remover_)
      remover_ = std::make_shared<const EventSubscription::Remover>(
          [this](EventToken token) { Remove(token); });
    return {remover_, Add(std::move(handler))};
  }

  void Remove(EventToken token) {
    if (!list_ || token == 0) return;
    auto& list = Mutable();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->first == token) {
        list.erase(it);
        return;
      }
    }
  }

  void Raise(Args... args) const {
    if (!list_ || list_->empty()) return;
    const auto snapshot = list_;  // keeps the list alive and unchanged while we run it
    for (const auto& entry : *snapshot) entry.second(args...);
  }

  bool HasHandlers() const { return list_ && !list_->empty(); }
  std::size_t Count() const { return list_ ? list_->size() : 0; }
  void Clear() { list_.reset(); }

 private:
  using List = std::vector<std::pair<EventToken, Handler>>;

  // Copy-on-write: only copy when a raise in progress holds the current list.
  List& Mutable() {
    if (!list_) {
      list_ = std::make_shared<List>();
    } else if (list_.use_count() > 1) {
      list_ = std::make_shared<List>(*list_);
    }
    return *list_;
  }

  std::shared_ptr<List> list_;
  EventToken nextToken_ = 0;
  // Dies with the event, so subscriptions that outlive it let go quietly.
  std::shared_ptr<const EventSubscription::Remover> remover_;
};

}  // namespace kelvo

#pragma once
// Multicast events. Handlers run in the order added; a raise works on a snapshot of the
// list, so a handler may add or remove handlers (itself included) while it runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kelvo {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Add(Handler handler) {
    const EventToken token = ++nextToken_;
    Mutable().emplace_back(token, std::move(handler));
    return token;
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
};

}  // namespace kelvo

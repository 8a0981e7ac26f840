#pragma once
// The panels on screen, bottom to top. A shown panel stands on the stack until its id is
// closed; a close takes every shown panel of that id off and lets each hide or remove itself.
// The ids are kept in a list the owner publishes: others may read it, and a panel that closes
// itself may stand on it without hearing closes. A close asked for while another is being
// applied (a panel that, going, closes itself or a neighbour) waits until that one is done, so
// no panel sees the stack change under it.
#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace kelvo {

template <class Id>
class PanelStack {
 public:
  class Entry {
   public:
    virtual Id PanelId() const = 0;
    virtual void Leave() = 0;  // hides or removes the panel

   protected:
    ~Entry() = default;
  };

  explicit PanelStack(std::vector<Id>& ids) : ids_(ids) {}

  void Show(Entry& panel) {
    ids_.push_back(panel.PanelId());
    listening_.push_back(&panel);
  }
  // A panel hidden or unloaded without a close hears no later close; its id stays.
  void StopListening(Entry& panel) {
    if (auto it = std::find(listening_.begin(), listening_.end(), &panel); it != listening_.end())
      listening_.erase(it);
  }
  void Push(Id id) { ids_.push_back(id); }
  // Takes the lowest entry of the id off, if there is one.
  void Remove(Id id) {
    if (auto it = std::find(ids_.begin(), ids_.end(), id); it != ids_.end()) ids_.erase(it);
  }
  void Clear() { ids_.clear(); }

  void Close(Id id) {
    pending_.push_back(id);
    if (closing_) return;
    closing_ = true;
    while (!pending_.empty()) {
      const Id next = pending_.front();
      pending_.pop_front();
      // A panel leaving may hide others: only those still listening go.
      const std::vector<Entry*> listening = listening_;
      for (Entry* panel : listening) {
        if (panel->PanelId() != next || !Listening(*panel)) continue;
        StopListening(*panel);
        Remove(next);
        panel->Leave();
      }
    }
    closing_ = false;
  }

  std::optional<Id> Top() const {
    if (ids_.empty()) return std::nullopt;
    return ids_.back();
  }

 private:
  bool Listening(const Entry& panel) const {
    return std::find(listening_.begin(), listening_.end(), &panel) != listening_.end();
  }

  std::vector<Id>& ids_;
  std::vector<Entry*> listening_;
  std::deque<Id> pending_;
  bool closing_ = false;
};

}  // namespace kelvo

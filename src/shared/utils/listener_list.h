#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace cw {

// The change listeners of a view-model. A listener may add or remove
// listeners (itself included) while being notified: each notification calls
// the listeners registered when it began that are still registered.
class ListenerList {
 public:
  using Id = int;

  Id add(std::function<void()> listener) {
    const Id id = ++lastId_;
    listeners_.emplace_back(id, std::move(listener));
    return id;
  }
  void remove(Id id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  void clear() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }

  void notify() const {
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
      if (contains(id)) listener();
    }
  }

 private:
  bool contains(Id id) const {
    for (const auto& entry : listeners_)
      if (entry.first == id) return true;
    return false;
  }

  std::vector<std::pair<Id, std::function<void()>>> listeners_;
  Id lastId_ = 0;
};

}  // namespace cw

#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace app {

// A multicast event for the loaders. A handler may subscribe or unsubscribe while the
// event is raised: the raise reaches the handlers subscribed when it began that are still
// subscribed.
template <class... Args>
class LoaderEvent {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Subscribe(Handler handler) {
        const Id id = _nextId++;
        _handlers.push_back({id, std::move(handler)});
        return id;
    }

    void Unsubscribe(Id id) {
        std::erase_if(_handlers, [id](const Entry& e) { return e.id == id; });
    }

    void Raise(Args... args) const {
        if (_handlers.empty()) return;
        const auto snapshot = _handlers;
        for (const auto& entry : snapshot) {
            if (!IsSubscribed(entry.id) || !entry.handler) continue;
            entry.handler(args...);
        }
    }

    bool IsSubscribed(Id id) const {
        return std::any_of(_handlers.begin(), _handlers.end(),
                           [id](const Entry& e) { return e.id == id; });
    }
    bool Empty() const { return _handlers.empty(); }
    void Clear() { _handlers.clear(); }

  private:
    struct Entry {
        Id id;
        Handler handler;
    };
    std::vector<Entry> _handlers;
    Id _nextId = 1;
};

}  // namespace app

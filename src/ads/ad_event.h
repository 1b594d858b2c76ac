#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace app {

// A multicast event. Handlers may subscribe or unsubscribe (themselves or others) while it
// is raised: a raise reaches the handlers subscribed when it began that are still subscribed.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Subscribe(Handler handler) {
        const Id id = nextId_++;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }

    void Unsubscribe(Id id) {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                       [id](const Entry& e) { return e.id == id; }),
                        handlers_.end());
    }

    void Raise(Args... args) {
        const auto snapshot = handlers_;
        for (const auto& entry : snapshot) {
            if (!IsSubscribed(entry.id)) continue;
            entry.handler(args...);
        }
    }

    bool IsSubscribed(Id id) const {
        return std::any_of(handlers_.begin(), handlers_.end(),
                           [id](const Entry& e) { return e.id == id; });
    }
    std::size_t Count() const { return handlers_.size(); }

  private:
    struct Entry {
        Id id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Id nextId_ = 1;
};

}  // namespace app

#pragma once
// An advertisement event: any number of handlers, called in the order they were attached. The network
// decides when an event is raised (on the main thread during the frame, see AdNetwork.h).

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace fw {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    /// Attaches a handler; returns an id for Remove.
    int Add(Handler h) {
        handlers_.emplace_back(++lastId_, std::move(h));
        return lastId_;
    }
    /// Attaches a handler.
    AdEvent& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }
    /// Detaches the handler with this id (unknown ids are ignored).
    void Remove(int id) {
        std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
    }
    void Clear() { handlers_.clear(); }
    /// Number of attached handlers.
    std::size_t size() const { return handlers_.size(); }
    /// Calls every handler attached when the raise began (handlers may attach or detach others).
    void Raise(const Args&... args) const {
        auto handlers = handlers_;
        for (auto& entry : handlers) entry.second(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};

}  // namespace fw

#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace quorvel {

// A list of handlers bound to one widget event.
template <class... Args>
class Signal {
  public:
    void Add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    void Clear() { handlers_.clear(); }
    // Replaces every handler by this one (a reused list item rebinds its buttons so).
    void Set(std::function<void(Args...)> handler) {
        handlers_.clear();
        handlers_.push_back(std::move(handler));
    }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }
    void operator()(Args... args) const {
        // Copy: a handler may rebind the signal while it runs.
        auto handlers = handlers_;
        for (auto& h : handlers) h(args...);
    }

  private:
    std::vector<std::function<void(Args...)>> handlers_;
};

}  // namespace quorvel

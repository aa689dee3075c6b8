#pragma once

#include <functional>
#include <vector>

namespace quorvel {

// A list of handlers bound to one widget event.
template <class... Args>
class Signal {
  public:
    void Add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    void Clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    void operator()(Args... args) const {
        // Copy: a handler may rebind the signal while it runs.
        auto handlers = handlers_;
        for (auto& h : handlers) h(args...);
    }

  private:
    std::vector<std::function<void(Args...)>> handlers_;
};

}  // namespace quorvel

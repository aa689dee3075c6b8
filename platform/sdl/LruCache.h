#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace quorvel {

// Least-recently-used cache keyed by string, bounded by entry count and by a cost (bytes).
// The entry just inserted is never evicted, so one oversized entry still gets drawn.
template <class Value>
class LruCache {
  public:
    LruCache(size_t maxEntries, size_t maxCost) : maxEntries_(maxEntries), maxCost_(maxCost) {}

    // Entries used without Get (through a handle kept elsewhere) can say so: an entry for which
    // this holds gets a second chance at the front instead of being evicted.
    std::function<bool(const Value&)> recentlyUsed;

    // The entry, marked most recently used; null when absent.
    Value* Get(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->value;
    }

    Value& Put(const std::string& key, Value value, size_t cost) {
        if (auto it = index_.find(key); it != index_.end()) Erase(it);
        entries_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, entries_.begin());
        cost_ += cost;
        size_t spared = 0;
        while (entries_.size() > 1 && (entries_.size() > maxEntries_ || cost_ > maxCost_)) {
            if (recentlyUsed && spared < entries_.size() - 1 &&
                recentlyUsed(entries_.back().value)) {
                entries_.splice(std::next(entries_.begin()), entries_, std::prev(entries_.end()));
                ++spared;
                continue;
            }
            auto last = index_.find(entries_.back().key);
            Erase(last);
        }
        return entries_.front().value;
    }

    void Clear() {
        index_.clear();
        entries_.clear();
        cost_ = 0;
    }

    size_t size() const { return entries_.size(); }
    size_t cost() const { return cost_; }

  private:
    struct Entry {
        std::string key;
        Value value;
        size_t cost;
    };
    using Iterator = typename std::list<Entry>::iterator;

    void Erase(typename std::unordered_map<std::string, Iterator>::iterator it) {
        cost_ -= it->second->cost;
        entries_.erase(it->second);
        index_.erase(it);
    }

    size_t maxEntries_;
    size_t maxCost_;
    size_t cost_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<std::string, Iterator> index_;
};

}  // namespace quorvel

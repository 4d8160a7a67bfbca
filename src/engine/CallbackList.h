#pragma once
// A list of callbacks that may add or remove callbacks while it is being called:
// one added during a call first runs on the next call, one removed never runs
// again. Calling allocates nothing.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class CallbackList {
  public:
    using Id = std::uint64_t;

    Id Add(std::function<void(Args...)> fn) {
        Id id = nextId_++;
        (calling_ > 0 ? pending_ : items_).push_back(Item{id, std::move(fn), false});
        return id;
    }

    void Remove(Id id) {
        std::erase_if(pending_, [id](const Item& i) { return i.id == id; });
        for (auto& item : items_)
            if (item.id == id) item.removed = true;
        if (calling_ == 0) Settle();
    }

    void Call(Args... args) {
        ++calling_;
        // The list does not grow during a call (new entries wait in pending_).
        for (std::size_t i = 0, n = items_.size(); i < n; ++i)
            if (!items_[i].removed) items_[i].fn(args...);
        if (--calling_ == 0) Settle();
    }

    bool Empty() const { return items_.empty() && pending_.empty(); }
    void Clear() {
        if (calling_ > 0) {
            for (auto& item : items_) item.removed = true;
            pending_.clear();
        } else {
            items_.clear();
            pending_.clear();
        }
    }

  private:
    struct Item {
        Id id;
        std::function<void(Args...)> fn;
        bool removed;
    };
    void Settle() {
        std::erase_if(items_, [](const Item& i) { return i.removed; });
        for (auto& p : pending_) items_.push_back(std::move(p));
        pending_.clear();
    }

    std::vector<Item> items_;
    std::vector<Item> pending_;
    Id nextId_ = 1;
    int calling_ = 0;
};

}  // namespace engine

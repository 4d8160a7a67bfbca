/*
 * Keeps listeners in one slot per event type and runs them in the order they were added. Removal
 * only marks an entry; Compact erases marked ones once no dispatch of that slot is running. This
 * lets a listener change the list, or destroy the owner if a life was given, while Call walks it.
 */
#include "ui/Event.h"

#include <algorithm>

namespace ui {

// The first value is 1, which leaves serial 0 to keyed and method delegates.
std::uint64_t NextDelegateSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

EventDispatcher::Slot* EventDispatcher::Find(std::string_view type) {
    for (auto& s : slots_)
        if (s.type == type) return &s;
    return nullptr;
}

const EventDispatcher::Slot* EventDispatcher::Find(std::string_view type) const {
    for (auto& s : slots_)
        if (s.type == type) return &s;
    return nullptr;
}

void EventDispatcher::AddListener(std::string_view type, EventCallback cb) {
    Slot* s = Find(type);
    if (!s) {
        slots_.push_back({std::string(type), {}, 0});
        s = &slots_.back();
    }
    // A marked entry is no duplicate: a callback removed and added again while its type is
    // dispatching gets a new entry at the end, which waits for the next event.
    for (auto& e : s->entries)
        if (!e->removed && e->cb == cb) return;
    s->entries.push_back(std::make_shared<Entry>(Entry{std::move(cb), false}));
}

void EventDispatcher::RemoveListener(std::string_view type, const EventCallback& cb) {
    Slot* s = Find(type);
    if (!s) return;
    for (auto& e : s->entries)
        if (e->cb == cb) e->removed = true;
    Compact(*s);
}

void EventDispatcher::SetListener(std::string_view type, EventCallback cb) {
    ClearListeners(type);
    AddListener(type, std::move(cb));
}

void EventDispatcher::ClearListeners(std::string_view type) {
    Slot* s = Find(type);
    if (!s) return;
    for (auto& e : s->entries) e->removed = true;
    Compact(*s);
}

void EventDispatcher::ClearAllListeners() {
    for (auto& s : slots_) {
        for (auto& e : s.entries) e->removed = true;
        Compact(s);
    }
}

bool EventDispatcher::HasListener(std::string_view type) const {
    const Slot* s = Find(type);
    if (!s) return false;
    return std::any_of(s->entries.begin(), s->entries.end(), [](auto& e) { return !e->removed; });
}

void EventDispatcher::Compact(Slot& s) {
    if (s.dispatching) return;
    std::erase_if(s.entries, [](const auto& e) { return e->removed; });
}

void EventDispatcher::Call(EventContext& ctx, const std::weak_ptr<void>& life) {
    // Tells a life that was not given from one that has expired, since expired() is true for both.
    // Without this, a call with no life would stop after its first listener.
    bool guarded =
        !life.owner_before(std::weak_ptr<void>{}) && !std::weak_ptr<void>{}.owner_before(life)
            ? false
            : true;
    // Index-based: a listener may add to or remove from this very list, and
    // the vector of slots may grow; look the slot up again after every call.
    std::size_t slotIndex = slots_.size();
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].type == ctx.type) slotIndex = i;
    if (slotIndex == slots_.size()) return;
    std::size_t count = slots_[slotIndex].entries.size();
    // A count rather than a flag: a listener may raise the same type again, and only the outermost
    // call may erase entries.
    slots_[slotIndex].dispatching++;
    for (std::size_t i = 0; i < count; ++i) {
        Slot& s = slots_[slotIndex];
        if (i >= s.entries.size() || s.entries[i]->removed) continue;
        std::shared_ptr<Entry> e = s.entries[i];  // the listener may remove itself
        e->cb(ctx);
        // The dispatcher may have gone with its owner, so none of its members are touched on this
        // way out.
        if (guarded && life.expired()) return;
    }
    Slot& s = slots_[slotIndex];
    s.dispatching--;
    Compact(s);
}

}  // namespace ui

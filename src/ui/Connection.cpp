/*
 * Pairs each change made to a view element with a closure that takes it back. The Listen functions
 * add a listener and hand Guard an undo tied to a weak pointer on the owner. Release runs that
 * undo at most once, and only while the owner lives. Connections collects many of these and
 * releases them from last to first.
 */
#include "ui/Connection.h"

#include "ui/List.h"
#include "ui/Object.h"

namespace ui {

Connection Connection::Listen(Object* target, std::string_view type, EventCallback callback) {
    if (!target) return {};
    // The listener gets a copy and the undo keeps the original; copies share their key, which is
    // how RemoveListener finds even an anonymous lambda again.
    target->AddListener(type, callback);
    // The undo holds the element by its raw pointer: it runs only while the
    // life shows the element alive.
    return Guard(target->weak_from_this(),
                 [target, t = std::string(type), cb = std::move(callback)] {
                     target->RemoveListener(t, cb);
                 });
}

Connection Connection::Listen(Controller* target, std::string_view type, EventCallback callback) {
    // A controller's life is judged by its parent's, so one without a parent gets no listener.
    if (!target || !target->Parent()) return {};
    target->AddListener(type, callback);
    return Guard(target->Parent()->weak_from_this(),
                 [target, t = std::string(type), cb = std::move(callback)] {
                     target->RemoveListener(t, cb);
                 });
}

Connection Connection::Guard(std::weak_ptr<void> life, std::function<void()> undo) {
    Connection c;
    if (life.expired()) return c;
    c.life_ = std::move(life);
    c.undo_ = std::move(undo);
    return c;
}

Connection::Connection(Connection&& other) noexcept
    : life_(std::move(other.life_)), undo_(std::exchange(other.undo_, nullptr)) {
    other.life_.reset();
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Release();
        life_ = std::move(other.life_);
        other.life_.reset();
        undo_ = std::exchange(other.undo_, nullptr);
    }
    return *this;
}

void Connection::Release() {
    // Emptied first, so a release made from within the undo finds nothing to run. Liveness is read
    // before life_ is reset, since a reset pointer counts as expired.
    auto undo = std::exchange(undo_, nullptr);
    const bool alive = !life_.expired();
    life_.reset();
    if (undo && alive) undo();
}

Connections& Connections::operator=(Connections&& other) noexcept {
    if (this != &other) {
        Release();
        held_ = std::move(other.held_);
        other.held_.clear();
    }
    return *this;
}

void Connections::Listen(Object* target, std::string_view type, EventCallback callback) {
    if (target) Add(Connection::Listen(target, type, std::move(callback)));
}

void Connections::Listen(Controller* target, std::string_view type, EventCallback callback) {
    if (target) Add(Connection::Listen(target, type, std::move(callback)));
}

void Connections::Render(List* list, Delegate<int, Object*> renderer) {
    if (!list) return;
    list->itemRenderer = std::move(renderer);
    // Releasing leaves the list with no renderer; one it had earlier does not come back.
    Add(Connection::Guard(list->weak_from_this(), [list] { list->itemRenderer = {}; }));
}

void Connections::Add(Connection connection) {
    held_.push_back(std::move(connection));
}

void Connections::Release() {
    // An undo may add or release connections of its own: work on the list taken out.
    std::vector<Connection> held = std::move(held_);
    held_.clear();
    for (std::size_t i = held.size(); i-- > 0;) held[i].Release();
}

}  // namespace ui

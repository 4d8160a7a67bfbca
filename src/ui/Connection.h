#pragma once
// A handler that a screen state adds to a view element it does not own (a
// cached panel, the root, a list's row renderer) and that must come off again
// when the state leaves. A Connection undoes its one addition when it is
// released, destroyed or assigned over, unless the element died first; a
// Connections list holds all of a state's additions and releases them together.
// Movable, not copyable: one owner undoes it once. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/Delegate.h"
#include "ui/Event.h"

namespace ui {

class Object;
class Controller;
class List;

class Connection {
  public:
    Connection() = default;
    // Adds `callback` for `type` on `target`; an empty connection for a null target.
    static Connection Listen(Object* target, std::string_view type, EventCallback callback);
    // The same on a page controller, which lives as long as the component holding it.
    static Connection Listen(Controller* target, std::string_view type, EventCallback callback);
    // `undo` runs on release while `life` has not expired. An expired or empty
    // life makes a connection that undoes nothing.
    static Connection Guard(std::weak_ptr<void> life, std::function<void()> undo);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Release(); }

    // Undoes the addition now (nothing when the element has died or it was
    // undone already).
    void Release();
    // Whether releasing would still undo something.
    bool Connected() const { return bool(undo_) && !life_.expired(); }

  private:
    std::weak_ptr<void> life_;
    std::function<void()> undo_;
};

class Connections {
  public:
    Connections() = default;
    Connections(Connections&&) noexcept = default;
    Connections& operator=(Connections&& other) noexcept;
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;
    ~Connections() { Release(); }

    // Adds `callback` for `type` on `target` (nothing for a null target).
    void Listen(Object* target, std::string_view type, EventCallback callback);
    void Listen(Controller* target, std::string_view type, EventCallback callback);
    // Sets a list's row renderer; releasing takes it off again.
    void Render(List* list, Delegate<int, Object*> renderer);
    void Add(Connection connection);
    // Undoes every addition, the latest first.
    void Release();
    std::size_t Size() const { return held_.size(); }

  private:
    std::vector<Connection> held_;
};

}  // namespace ui

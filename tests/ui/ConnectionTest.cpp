/*
 * Checks that a connection takes back what it set up exactly once, whether by an explicit release,
 * by leaving its scope or by being assigned over. Counters listen on an object, the test
 * dispatches events before and after a release, and the call counts tell which listeners are still
 * attached. The same is checked after moves, after the element has died and for whole collections
 * of connections.
 */
#include "ui/Connection.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/List.h"
#include "ui/Object.h"

using namespace ui;

namespace {

class ConnectionTest : public uitest::UiTest {};

// The callback carries this counter's address, so a counter must stay in place for as long as its
// listener can be called.
struct Counter {
    int calls = 0;
    void Hit(EventContext&) { ++calls; }
    EventCallback Cb() { return EventCallback::Method(this, &Counter::Hit); }
};

TEST_F(ConnectionTest, ReleasingRemovesTheListenerOnceAndLeavesOthers) {
    auto o = std::make_shared<Object>();
    Counter mine, other;
    o->AddListener("x", other.Cb());
    {
        Connection c = Connection::Listen(o.get(), "x", mine.Cb());
        EXPECT_TRUE(c.Connected());
        o->DispatchEvent("x");
        EXPECT_EQ(mine.calls, 1);
    }  // leaves with its scope
    o->DispatchEvent("x");
    EXPECT_EQ(mine.calls, 1);
    // The other listener heard both dispatches, so the release removed just its own.
    EXPECT_EQ(other.calls, 2);

    Connection c = Connection::Listen(o.get(), "x", mine.Cb());
    c.Release();
    EXPECT_FALSE(c.Connected());
    o->AddListener("x", mine.Cb());  // added again by someone else
    c.Release();                     // a second release undoes nothing more
    o->DispatchEvent("x");
    // One call came from the scoped connection and one from the listener added directly. Had the
    // second release removed that listener, the count would still be 1.
    EXPECT_EQ(mine.calls, 2);
}

TEST_F(ConnectionTest, AnElementThatDiedFirstIsLeftAlone) {
    Counter mine;
    // Both holders are declared outside the block so that they outlive the element they listen to.
    Connections list;
    Connection single;
    {
        auto o = std::make_shared<Object>();
        list.Listen(o.get(), "x", mine.Cb());
        single = Connection::Listen(o.get(), "y", mine.Cb());
        EXPECT_TRUE(single.Connected());
    }
    // The element is gone: releasing must not reach it (ASan would catch it).
    EXPECT_FALSE(single.Connected());
    single.Release();
    list.Release();
    EXPECT_EQ(list.Size(), 0u);
}

TEST_F(ConnectionTest, AMovedConnectionUndoesOnceFromItsNewOwner) {
    auto o = std::make_shared<Object>();
    Counter a, b;
    Connection first = Connection::Listen(o.get(), "x", a.Cb());
    Connection moved = std::move(first);
    EXPECT_FALSE(first.Connected());  // NOLINT: the moved-from state is part of the contract
    first.Release();
    o->DispatchEvent("x");
    // Releasing the moved-from connection left the listener attached, so the event still arrives.
    EXPECT_EQ(a.calls, 1);

    // Assigning over a live connection releases what it held.
    moved = Connection::Listen(o.get(), "x", b.Cb());
    o->DispatchEvent("x");
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);

    Connections owner;
    owner.Add(std::move(moved));
    // Moving a collection hands over its duties too: releasing the emptied owner leaves b
    // listening and its count goes from 1 to 2, and releasing next ends it.
    Connections next = std::move(owner);
    owner.Release();
    o->DispatchEvent("x");
    EXPECT_EQ(b.calls, 2);
    next.Release();
    o->DispatchEvent("x");
    EXPECT_EQ(b.calls, 2);
}

TEST_F(ConnectionTest, AListReleasesEveryKindOfAddition) {
    auto o = std::make_shared<Object>();
    auto list = std::make_shared<List>();
    Counter a;
    bool guarded = false;
    Connections c;
    c.Listen(static_cast<Object*>(nullptr), "x", a.Cb());  // nothing to hold
    EXPECT_EQ(c.Size(), 0u);
    c.Listen(o.get(), "x", a.Cb());
    c.Listen(o.get(), "y", a.Cb());
    c.Render(list.get(), [](int, Object*) {});
    // The guard's function runs on release; its object is still alive at that point.
    c.Add(Connection::Guard(o->weak_from_this(), [&] { guarded = true; }));
    EXPECT_TRUE(bool(list->itemRenderer));
    // Two listeners, one renderer and one guard; the null element added no entry.
    EXPECT_EQ(c.Size(), 4u);

    c.Release();
    o->DispatchEvent("x");
    o->DispatchEvent("y");
    EXPECT_EQ(a.calls, 0);
    EXPECT_FALSE(bool(list->itemRenderer));
    EXPECT_TRUE(guarded);
    EXPECT_EQ(c.Size(), 0u);
}

}  // namespace

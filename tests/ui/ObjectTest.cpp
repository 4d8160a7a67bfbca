/*
 * Tests the base of the UI toolkit: listeners and bubbling, hit testing, child order, gears driven
 * by controller pages, relations, disposal and the draw list. Listener tests work on loose
 * objects, while those that hit test, tap or render put their objects in a layer of the fixture's
 * root, because the root is where those calls start. Box builds the plain rectangle that the
 * geometry tests share.
 */
#include "ui/Object.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/Gear.h"
#include "ui/Image.h"

using namespace ui;

namespace {

class ObjectTest : public uitest::UiTest {};

struct Counter {
    int calls = 0;
    void Hit(EventContext&) { ++calls; }
};

// DrawRect gives the graph its size as well as its picture, so the box can be hit and related to
// others without a SetSize call.
std::shared_ptr<Graph> Box(float x, float y, float w, float h) {
    auto g = std::make_shared<Graph>();
    g->DrawRect(w, h, 0, {}, {255, 0, 0, 255});
    g->SetXY(x, y);
    return g;
}

TEST_F(ObjectTest, ListenersAddOnceRemoveByIdentitySetAndClear) {
    auto o = std::make_shared<Object>();
    Counter a, b;
    // Every Method call builds a new callback, and the object with its method identifies it. That
    // is how the second add is seen as a duplicate and how the removal below finds its target,
    // while b, with the same method, stays a separate listener.
    o->AddListener("x", EventCallback::Method(&a, &Counter::Hit));
    o->AddListener("x", EventCallback::Method(&a, &Counter::Hit));  // duplicate: ignored
    o->AddListener("x", EventCallback::Method(&b, &Counter::Hit));
    o->DispatchEvent("x");
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);

    o->RemoveListener("x", EventCallback::Method(&a, &Counter::Hit));
    o->DispatchEvent("x");
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);

    int lambdaCalls = 0;
    o->SetListener("x", [&](EventContext&) { ++lambdaCalls; });  // replaces all
    o->DispatchEvent("x");
    EXPECT_EQ(b.calls, 2);
    EXPECT_EQ(lambdaCalls, 1);
    o->ClearListeners("x");
    o->DispatchEvent("x");
    EXPECT_EQ(lambdaCalls, 1);
}

TEST_F(ObjectTest, AnEventListenerValueOfItsOwnType) {
    auto o = std::make_shared<Object>();
    EventListener changed(o.get(), "valuechang");
    Counter a, b;
    changed.Add(EventCallback::Method(&a, &Counter::Hit));
    changed.Call();
    // A new listener for the same type replaces the handlers, as a widget's Init does.
    changed.Set(EventCallback::Method(&b, &Counter::Hit));
    // The count of a stays at 1 from the first Call, which shows that Set dropped its handler.
    changed.Call();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    changed.Clear();
    EXPECT_TRUE(changed.IsEmpty());
}

// A handler reads the input of any event without testing a pointer: one raised
// by code reads as no touch at the origin, one raised by a touch carries it.
TEST_F(ObjectTest, AnEventRaisedByCodeReadsAsNoTouch) {
    auto o = std::make_shared<Object>();
    // The handler copies the input out, as the checks run after the dispatch is over. The flag
    // starts as true, so reading false afterwards also proves that the handler ran.
    InputInfo seen;
    bool had = true;
    o->AddListener("x", [&](EventContext& c) {
        seen = c.Input();
        had = c.HasInput();
    });
    o->DispatchEvent("x");
    EXPECT_FALSE(had);
    EXPECT_EQ(seen.touchId, -1);
    EXPECT_EQ(seen.position.x, 0);
    EXPECT_EQ(seen.position.y, 0);
    EXPECT_EQ(seen.button, 0);
    EXPECT_FALSE(seen.cancelled);

    InputInfo touch;
    touch.touchId = 3;
    touch.position = {12, 34};
    touch.cancelled = true;
    o->DispatchEvent("x", {}, &touch);
    EXPECT_TRUE(had);
    EXPECT_EQ(seen.touchId, 3);
    EXPECT_EQ(seen.position.y, 34);
    EXPECT_TRUE(seen.cancelled);
}

TEST_F(ObjectTest, ListenerRemovingItselfAndAnotherDuringDispatch) {
    auto o = std::make_shared<Object>();
    int first = 0, second = 0;
    // Kept in a variable because a lambda has no object and method to be known by: removal has to
    // be given this same callback.
    EventCallback secondCb = [&](EventContext&) { ++second; };
    EventCallback firstCb;
    // The key, an address and a number, is the callback's identity. The handler can therefore
    // remove itself by passing another callback with the same key and an empty body.
    firstCb = EventCallback::Keyed(&first, 1, [&](EventContext&) {
        ++first;
        o->RemoveListener("x", secondCb);
        o->RemoveListener("x", EventCallback::Keyed(&first, 1, [](EventContext&) {}));
    });
    o->AddListener("x", firstCb);
    o->AddListener("x", secondCb);
    o->DispatchEvent("x");
    o->DispatchEvent("x");
    EXPECT_EQ(first, 1);
    // The second listener was removed before its turn in the first dispatch, so it must be skipped
    // there too, not just from the next dispatch on.
    EXPECT_EQ(second, 0);
}

TEST_F(ObjectTest, BubblingStopsWhereAListenerStopsIt) {
    auto outer = std::make_shared<Component>();
    auto inner = std::make_shared<Component>();
    auto leaf = std::make_shared<Object>();
    outer->AddChild(inner);
    inner->AddChild(leaf);
    std::vector<std::string> seen;
    outer->AddListener("e", [&](EventContext&) { seen.push_back("outer"); });
    inner->AddListener("e", [&](EventContext& c) {
        seen.push_back("inner");
        c.StopPropagation();
    });
    leaf->AddListener("e", [&](EventContext& c) {
        seen.push_back("leaf");
        EXPECT_EQ(c.initiator, leaf.get());
    });
    // The event climbs from leaf to inner to outer, and the stop in inner keeps it from outer. The
    // initiator stays the object where the bubbling began.
    EventContext ctx;
    leaf->BubbleEvent("e", ctx);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf", "inner"}));
}

TEST_F(ObjectTest, HitTestHonoursClippingTouchableAndOpaque) {
    auto panel = std::make_shared<Component>();
    panel->SetSize(200, 200);
    panel->SetXY(100, 100);
    auto inside = Box(10, 10, 50, 50);
    auto outside = Box(250, 0, 50, 50);  // beyond the panel's right edge
    panel->AddChild(inside);
    panel->AddChild(outside);
    root().NormalLayer()->AddChild(panel);

    // Points are in stage coordinates. (120, 120) is (20, 20) in the panel, within the first box.
    // The second box covers x from 350 to 400, past the panel's edge at 300.
    EXPECT_EQ(root().HitTest({120, 120}), inside.get());
    EXPECT_EQ(root().HitTest({360, 110}), outside.get());  // visible overflow: reachable
    panel->SetOverflow(Overflow::Hidden);
    EXPECT_EQ(root().HitTest({360, 110}), nullptr);  // clipped away

    // Empty area: only an opaque component takes it.
    EXPECT_EQ(root().HitTest({250, 250}), nullptr);
    panel->SetOpaque(true);
    EXPECT_EQ(root().HitTest({250, 250}), panel.get());

    // A child that takes no touch lets it through to the opaque panel behind it, and once the
    // panel takes none either, nothing is hit.
    inside->SetTouchable(false);
    EXPECT_EQ(root().HitTest({120, 120}), panel.get());
    panel->SetTouchable(false);
    EXPECT_EQ(root().HitTest({120, 120}), nullptr);
}

TEST_F(ObjectTest, HitTestFollowsScaleRotationAndPivot) {
    auto b = Box(0, 0, 100, 20);
    // With the last argument true, the position set below is that of the pivot and not of the top
    // left corner.
    b->SetPivot(0.5f, 0.5f, true);
    b->SetXY(300, 300);  // centre at (300, 300)
    // Turned by 90 degrees about its centre, the 100 x 20 box covers x from 290 to 310 and y from
    // 250 to 350.
    b->SetRotation(90);
    root().NormalLayer()->AddChild(b);
    EXPECT_EQ(root().HitTest({300, 340}), b.get());  // along the rotated long side
    EXPECT_EQ(root().HitTest({340, 300}), nullptr);  // outside the rotated short side
    Vec2 local = b->GlobalToLocal({300, 300});
    EXPECT_NEAR(local.x, 50, 1e-3);
    EXPECT_NEAR(local.y, 10, 1e-3);
}

TEST_F(ObjectTest, LayersDrawNormalThenFixedThenPopup) {
    // The pop-up box is added first and still ends up on top: the order comes from the layers, not
    // from the order of the calls.
    root().PopupLayer()->AddChild(Box(0, 0, 10, 10));
    root().NormalLayer()->AddChild(Box(0, 0, 10, 10));
    root().FixedLayer()->AddChild(Box(0, 0, 10, 10));
    EXPECT_EQ(root().GetChildIndex(root().NormalLayer()), 0);
    EXPECT_EQ(root().GetChildIndex(root().FixedLayer()), 1);
    EXPECT_EQ(root().GetChildIndex(root().PopupLayer()), 2);
    // A touch lands on the topmost layer's object first.
    EXPECT_EQ(root().HitTest({5, 5})->Parent(), root().PopupLayer());
}

TEST_F(ObjectTest, SortingOrderPutsChildrenLater) {
    auto c = std::make_shared<Component>();
    auto a = Box(0, 0, 1, 1), b = Box(0, 0, 1, 1), d = Box(0, 0, 1, 1);
    c->AddChild(a);
    c->AddChild(b);
    // Raising the order moves a behind b. The child added next has the default order, so it goes
    // in before a and not at the end.
    a->SetSortingOrder(5);
    c->AddChild(d);
    EXPECT_EQ(c->GetChildAt(0), b.get());
    EXPECT_EQ(c->GetChildAt(1), d.get());
    EXPECT_EQ(c->GetChildAt(2), a.get());
}

TEST_F(ObjectTest, GearsFollowControllerPagesAndSilentSetFiresNothing) {
    auto c = std::make_shared<Component>();
    Controller* ctrl = c->AddController("c1");
    ctrl->AddPage("a");
    ctrl->AddPage("b");
    auto box = Box(10, 20, 30, 30);
    c->AddChild(box);
    Gear* xy = box->GetGear(GearKind::XY);
    // The gear takes the box's present place, (10, 20), as its default, and uses it for pages
    // without a value of their own, such as page 0 here.
    xy->SetController(ctrl);
    xy->SetValue(ctrl->PageId(1), GearValue{100, 200});
    Gear* disp = box->GetGear(GearKind::Display);
    disp->SetController(ctrl);
    disp->visiblePages = {ctrl->PageId(0)};
    c->ApplyController(ctrl);

    int changes = 0;
    ctrl->OnChanged([&](EventContext&) { ++changes; });
    ctrl->SetSelectedIndex(1);
    EXPECT_EQ(box->XY(), (Vec2{100, 200}));
    EXPECT_FALSE(box->InternalVisible());
    EXPECT_EQ(changes, 1);

    // The silent change still runs the gears; only the changed event is held back, so the count
    // stays at 1.
    ctrl->SetSelectedIndexSilently(0);
    EXPECT_EQ(box->XY(), (Vec2{10, 20}));  // the default: where it was built
    EXPECT_TRUE(box->InternalVisible());
    EXPECT_EQ(changes, 1);

    // Moving it by code on page 0 stores the new place for that page.
    box->SetXY(5, 5);
    ctrl->SetSelectedIndex(1);
    ctrl->SetSelectedIndex(0);
    EXPECT_EQ(box->XY(), (Vec2{5, 5}));
}

TEST_F(ObjectTest, TweenedGearArrivesOverTime) {
    auto c = std::make_shared<Component>();
    root().NormalLayer()->AddChild(c);
    Controller* ctrl = c->AddController("c1");
    ctrl->AddPage("a");
    ctrl->AddPage("b");
    auto box = Box(0, 0, 10, 10);
    c->AddChild(box);
    Gear* xy = box->GetGear(GearKind::XY);
    xy->SetController(ctrl);
    xy->SetValue(ctrl->PageId(1), GearValue{100, 0});
    xy->tween = true;
    xy->duration = 0.5f;
    xy->ease = Ease::Linear;
    ctrl->SetSelectedIndex(1);
    // A tweened gear does not jump when the page changes. With linear easing, 0.25 s of the 0.5 s
    // brings it halfway, to about 50, and the next 30 frames take it past the end.
    EXPECT_EQ(box->X(), 0);
    Frames(15);  // 0.25 s
    EXPECT_NEAR(box->X(), 50, 2);
    Frames(30);
    EXPECT_EQ(box->X(), 100);
}

TEST_F(ObjectTest, RelationsKeepSizeAndRightEdge) {
    auto parent = std::make_shared<Component>();
    parent->SetSize(200, 100);
    auto fill = Box(0, 0, 200, 100);
    auto pinned = Box(180, 0, 20, 20);
    parent->AddChild(fill);
    parent->AddChild(pinned);
    // Relations act on the change in the parent's size, so the starting sizes must be set first.
    // Growing by 100 x 50 adds as much to the fill, and moves the pinned box from 180 to 280.
    fill->AddRelation(parent.get(), RelationType::Size);
    pinned->AddRelation(parent.get(), RelationType::RightRight);
    parent->SetSize(300, 150);
    EXPECT_EQ(fill->Width(), 300);
    EXPECT_EQ(fill->Height(), 150);
    EXPECT_EQ(pinned->X(), 280);
}

TEST_F(ObjectTest, DisposeInsideAClickListenerIsSafe) {
    auto b = Box(0, 0, 100, 100);
    root().NormalLayer()->AddChild(b);
    int clicks = 0;
    // The listener captures a plain pointer, because a shared one would make the box own itself
    // through its listener and it would never be freed.
    Object* raw = b.get();
    b->OnClick([&clicks, raw](EventContext&) {
        ++clicks;
        raw->Dispose();  // the layer held the last reference
    });
    std::weak_ptr<Object> w = b;
    // From here the layer is the only owner, so Dispose lets go of the box while its own click is
    // still being dispatched. The weak pointer then shows that nothing holds it after the tap.
    b.reset();
    Tap(50, 50);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(w.expired());
}

TEST_F(ObjectTest, DrawListBatchesNeighboursAndClips) {
    auto c = std::make_shared<Component>();
    c->SetSize(100, 100);
    for (int i = 0; i < 10; ++i) c->AddChild(Box(float(i * 20), 0, 10, 10));
    root().NormalLayer()->AddChild(c);
    DrawList list;
    root().Render(list);
    EXPECT_EQ(list.Batches().size(), 1u);  // one texture, one clip: one draw call
    // Each box is a quad of 6 indices, so ten boxes give 60. Clipping leaves those at x = 0 to 80,
    // which is 30. The same list is rendered into twice, so this also shows that Render starts it
    // afresh.
    EXPECT_EQ(list.Indices().size(), 60u);
    c->SetOverflow(Overflow::Hidden);
    root().Render(list);
    // Five boxes lie past x = 100 and are dropped.
    EXPECT_EQ(list.Indices().size(), 30u);
    EXPECT_EQ(list.Batches()[0].clip, (Rect{0, 0, 100, 100}));
}

TEST_F(ObjectTest, HostedDrawingKeepsItsPlaceInTheDrawOrder) {
    auto before = Box(0, 0, 10, 10);
    auto host = std::make_shared<Graph>();
    host->SetSize(50, 50);
    host->SetXY(100, 100);
    host->SetHostedDraw([](const HostContext&) {});
    auto after = Box(0, 0, 10, 10);
    root().NormalLayer()->AddChild(before);
    root().NormalLayer()->AddChild(host);
    root().NormalLayer()->AddChild(after);
    DrawList list;
    root().Render(list);
    ASSERT_EQ(list.Batches().size(), 3u);  // the host splits the two boxes' batch
    // This is an index into Hosts, not a batch number. The rectangle stored there is where the
    // host lies on the stage.
    EXPECT_EQ(list.Batches()[1].host, 0);
    EXPECT_EQ(list.Hosts()[0].second.rect, (Rect{100, 100, 50, 50}));
}

}  // namespace

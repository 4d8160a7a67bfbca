/*
 * Checks the life of a state from creation through init, enter, exit and dispose, and the tree
 * that states form as children are added, removed, moved or destroyed. Probe states write entries
 * such as "S:enter" into one shared log, and tests compare the whole log, so a missing, repeated
 * or misplaced hook fails. Setup calls write to the log too, so it is cleared just before the step
 * under test. Objects released or destroyed are gone for good only after a frame has run, so tests
 * that look for a freed object end the frame first.
 */
#include "frame/UState.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "StateTestSupport.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "support/ExpectedWarnings.h"

namespace {

using engine::SceneObject;

// Members are destroyed in reverse order of declaration: the scene first, then the app, then the
// log. Keep that order when adding members that hooks may reach during teardown.
class UStateTest : public ::testing::Test {
  protected:
    Probe* Make(std::string name) { return MakeProbe(log_, std::move(name)); }
    // Runs one frame of the app. References to released objects turn false only after this, so a
    // check placed before it would still find the object.
    void EndFrame() { app_.Frame(); }

    StateLog log_;  // outlives the scene, whose teardown still reports
    engine::App app_;
    engine::Scene scene_;
};

// Both types derive from UState in the same way, but only NamedState is passed to RegisterType.
// The pair separates being a UState from being known to the by-type factory.
struct NamedState : UState {};
struct NotRegistered : UState {};

TEST_F(UStateTest, CreateNamesTheObjectByTypeOrByTheGivenName) {
    auto* byType = UState::Create<NamedState>();
    EXPECT_EQ(byType->Object()->Name(), engine::FullTypeName<NamedState>());
    EXPECT_EQ(UState::Create<NamedState>("")->Object()->Name(), byType->Object()->Name());
    auto* named = UState::Create<NamedState>("Shop");
    EXPECT_EQ(named->Object()->Name(), "Shop");
    UState* plain = UState::Create("plain");
    EXPECT_EQ(plain->Object()->Name(), "plain");
    for (UState* s : {static_cast<UState*>(byType), static_cast<UState*>(named), plain}) {
        EXPECT_EQ(s->state(), UState::STATE_NONE);
        EXPECT_TRUE(s->children().empty());
        EXPECT_EQ(s->GetParent(), nullptr) << "a new state is not in the tree";
    }
}

TEST_F(UStateTest, CreateByTypeKnowsOnlyRegisteredStateTypes) {
    // Three matches the three refused creations at the end of this test: int, NotRegistered and
    // "NoSuchScreen". The accepted ones must not warn.
    support::ExpectWarnings(3);
    UState::RegisterType<NamedState>();
    UState* byIndex = UState::CreateType(typeid(NamedState), "x");
    ASSERT_NE(byIndex, nullptr);
    // CreateType returns the base pointer, so only the cast proves that the registered subclass
    // was built and not a plain UState.
    EXPECT_NE(dynamic_cast<NamedState*>(byIndex), nullptr);
    EXPECT_EQ(byIndex->Object()->Name(), "x");

    UState* byName = UState::CreateCS(engine::FullTypeName<NamedState>(), "");
    ASSERT_NE(byName, nullptr);
    EXPECT_NE(dynamic_cast<NamedState*>(byName), nullptr);
    EXPECT_EQ(byName->Object()->Name(), engine::FullTypeName<NamedState>());

    // The frame's own types are known without registering.
    EXPECT_NE(UState::CreateCS("UState", "plain"), nullptr);

    // Counted after the successful creations, so a difference can only come from the refused calls
    // below.
    int before = scene_.ObjectCount();
    EXPECT_EQ(UState::CreateType(typeid(int), "n"), nullptr);
    EXPECT_EQ(UState::CreateType(typeid(NotRegistered), "n"), nullptr);
    EXPECT_EQ(UState::CreateCS("NoSuchScreen", "n"), nullptr);
    EXPECT_EQ(scene_.ObjectCount(), before) << "a refused type makes no object";
}

TEST_F(UStateTest, LifecycleRunsHooksInTreeOrder) {
    Probe* screen = Make("S");
    Probe* first = Make("a");
    Probe* second = Make("b");
    screen->AddChild(first);
    screen->AddChild(second);
    EXPECT_TRUE(log_.empty()) << "a screen that is not running does not enter its children";

    // Entering runs in two passes over the tree. Init reaches the whole tree first, parent before
    // children, and only then does enter run in the same order, so an enter hook can rely on its
    // children being initialised.
    screen->Enter();
    EXPECT_EQ(log_, (StateLog{"S:init", "a:init", "b:init", "S:enter", "a:enter", "b:enter"}));
    EXPECT_TRUE(screen->isRunning() && first->isRunning() && second->isRunning());

    log_.clear();
    screen->Enter();
    EXPECT_TRUE(log_.empty()) << "entering a running state does nothing";

    // Exit runs the other way round from enter: the last child first, the parent at the end.
    screen->Exit();
    EXPECT_EQ(log_, (StateLog{"b:exit", "a:exit", "S:exit"}));
    EXPECT_EQ(screen->state(), UState::STATE_PAUSED);

    log_.clear();
    // This second exit meets a paused state and must log nothing. The expected log below therefore
    // starts directly with "S:enter".
    screen->Exit();
    screen->Enter();
    EXPECT_EQ(log_, (StateLog{"S:enter", "a:enter", "b:enter"})) << "no second initialisation";

    log_.clear();
    // The screen is running here, so Dispose has to exit it first. The exit pass finishes for the
    // whole tree before the first dispose hook runs.
    screen->Dispose();
    EXPECT_EQ(log_,
              (StateLog{"b:exit", "a:exit", "S:exit", "b:dispose", "a:dispose", "S:dispose"}));
    EXPECT_TRUE(screen->isDispose() && first->isDispose() && second->isDispose());
}

TEST_F(UStateTest, HooksSeeTheNewStateExceptInit) {
    // Each hook records the state it sees. Init still sees STATE_NONE, while enter, exit and
    // dispose see the state being moved to, so the four entries differ.
    struct Seen : UState {
        std::vector<State> seen;
        void OnInit() override { seen.push_back(state()); }
        void OnEnter() override { seen.push_back(state()); }
        void OnExit() override { seen.push_back(state()); }
        void OnDispose() override { seen.push_back(state()); }
    };
    auto* s = UState::Create<Seen>("s");
    s->Enter();
    s->Exit();
    s->Dispose();
    EXPECT_EQ(s->seen, (std::vector<UState::State>{UState::STATE_NONE, UState::STATE_RUNNING,
                                                   UState::STATE_PAUSED, UState::STATE_STOP}));
}

TEST_F(UStateTest, PreloadInitialisesOnlyOnce) {
    Probe* s = Make("s");
    s->Preload();
    s->Preload();
    s->Enter();
    EXPECT_EQ(log_, (StateLog{"s:init", "s:enter"}));
}

TEST_F(UStateTest, ChildAddedToRunningStateEntersInTheSameCall) {
    Probe* screen = Make("S");
    screen->Enter();
    log_.clear();
    Probe* dialog = Make("d");
    screen->AddChild(dialog);
    EXPECT_EQ(log_, (StateLog{"d:init", "d:enter"}));
    EXPECT_EQ(dialog->GetParent(), screen);
    EXPECT_EQ(dialog->Object()->Parent(), screen->Object());
    EXPECT_TRUE(dialog->Object()->ActiveInHierarchy());
}

TEST_F(UStateTest, ChildAddedTwiceIsListedAndEnteredOnce) {
    // The two passes take different paths to the same result. With a running screen the first
    // AddChild enters the dialog; otherwise the later Enter on the screen does. In both, the
    // second AddChild must add neither a list entry nor an entry call.
    for (bool running : {true, false}) {
        Probe* screen = Make("S");
        if (running) screen->Enter();
        log_.clear();
        Probe* dialog = Make("d");
        screen->AddChild(dialog);
        screen->AddChild(dialog);
        EXPECT_EQ(screen->children().size(), 1u) << running;
        if (!running) screen->Enter();
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "d:enter"), 1) << running;
        EXPECT_TRUE(screen->RemoveChild(dialog, true));
        EXPECT_TRUE(screen->children().empty()) << "one removal takes it out";
    }
}

TEST_F(UStateTest, ChildAddedWhileEnteringIsEnteredToo) {
    Probe* screen = Make("S");
    Probe* late = Make("late");
    screen->onEnter = [&](Probe* self) {
        self->onEnter = nullptr;
        self->AddChild(late);
    };
    // The screen already counts as running when its enter hook is called, so AddChild inside the
    // hook initialises and enters the late child at once. That puts "late:init" after "S:enter",
    // unlike a child added beforehand.
    screen->Enter();
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(log_, (StateLog{"S:init", "S:enter", "late:init", "late:enter"}))
        << "entered once: by the add, not again by the entry loop";
}

TEST_F(UStateTest, RemoveChildReleasesOrDetachesForReuse) {
    Probe* screen = Make("S");
    Probe* kept = Make("kept");
    Probe* dropped = Make("dropped");
    screen->AddChild(kept);
    screen->AddChild(dropped);
    screen->Enter();
    log_.clear();

    // False means detach only: the child exits and its object is unparented and switched off, but
    // no dispose hook runs and the state stays usable.
    EXPECT_TRUE(screen->RemoveChild(kept, false));
    EXPECT_EQ(log_, (StateLog{"kept:exit"}));
    EXPECT_EQ(kept->state(), UState::STATE_PAUSED);
    EXPECT_EQ(kept->Object()->Parent(), nullptr);
    EXPECT_FALSE(kept->Object()->ActiveSelf());

    log_.clear();
    EXPECT_TRUE(screen->RemoveChild(dropped, true));
    EXPECT_EQ(log_, (StateLog{"dropped:exit", "dropped:dispose"}));
    // The reference is taken after the release but before the frame ends, while the object can
    // still be reached.
    engine::Ref<SceneObject> droppedObject = dropped->Object();
    EXPECT_TRUE(screen->children().empty());

    // The detached dialog can open again elsewhere.
    Probe* other = Make("O");
    other->Enter();
    log_.clear();
    // No "kept:init" is expected, because the detached state keeps its initialisation. Adding it
    // also switches its object on again.
    other->AddChild(kept);
    EXPECT_EQ(log_, (StateLog{"kept:enter"}));
    EXPECT_TRUE(kept->Object()->ActiveInHierarchy());

    EndFrame();
    EXPECT_FALSE(droppedObject) << "a released state's object is destroyed";
    EXPECT_EQ(kept->GetParent(), other);
}

TEST_F(UStateTest, RemovingSomethingThatIsNotAChildChangesNothing) {
    Probe* screen = Make("S");
    Probe* stranger = Make("x");
    screen->Enter();
    stranger->Enter();
    log_.clear();
    // Asking for release makes no difference here: the child list is checked first, so a stranger
    // is neither exited nor disposed.
    EXPECT_FALSE(screen->RemoveChild(stranger, true));
    EXPECT_TRUE(stranger->isRunning());
    EXPECT_TRUE(log_.empty());

    stranger->RemoveFromParent(true);  // no parent state: nothing
    EXPECT_TRUE(stranger->isRunning());
    // A parent object without a state component must count as no parent state, just like no parent
    // at all.
    SceneObject* plainParent = SceneObject::Create("no state here");
    stranger->Object()->SetParent(plainParent);
    stranger->RemoveFromParent(true);
    EXPECT_TRUE(stranger->isRunning());
    EXPECT_TRUE(log_.empty());
}

TEST_F(UStateTest, RemoveFromParentAsksTheParentState) {
    Probe* screen = Make("S");
    Probe* dialog = Make("d");
    screen->Enter();
    screen->AddChild(dialog);
    log_.clear();
    dialog->RemoveFromParent(true);
    EXPECT_EQ(log_, (StateLog{"d:exit", "d:dispose"}));
    EXPECT_TRUE(screen->children().empty());
}

TEST_F(UStateTest, ReleaseOfDisposedStateLeavesItsObject) {
    Probe* s = Make("s");
    s->Dispose();
    log_.clear();
    engine::Ref<SceneObject> object = s->Object();
    // Release on a disposed state does nothing at all: no hook runs again, and the object is not
    // queued for destruction.
    s->Release();
    EndFrame();
    EXPECT_TRUE(object) << "a disposed state's object stays";
    EXPECT_TRUE(log_.empty());
}

TEST_F(UStateTest, ReleaseDisposesThenDestroysWithChildObjects) {
    Probe* screen = Make("S");
    Probe* dialog = Make("d");
    screen->Enter();
    screen->AddChild(dialog);
    log_.clear();
    engine::Ref<SceneObject> dialogObject = dialog->Object();
    screen->Release();
    EXPECT_EQ(log_, (StateLog{"d:exit", "S:exit", "d:dispose", "S:dispose"}));
    EndFrame();
    EXPECT_FALSE(dialogObject);
    EXPECT_EQ(log_.size(), 4u) << "the destroyed objects do not dispose again";
}

TEST_F(UStateTest, StateDestroyedFromOutsideRunsItsHooksOnceAndLeavesItsParent) {
    Probe* screen = Make("S");
    Probe* dialog = Make("d");
    screen->Enter();
    screen->AddChild(dialog);
    log_.clear();
    // This destroys the object without going through RemoveChild. The state has to run exit and
    // dispose itself and take itself out of the parent's list.
    SceneObject::DestroyImmediate(dialog->Object());
    EXPECT_EQ(log_, (StateLog{"d:exit", "d:dispose"}));
    EXPECT_TRUE(screen->children().empty()) << "no dangling child";
    EndFrame();  // memory of the destroyed dialog is freed here
    log_.clear();
    // With the child gone, the key must reach the screen itself. A stale entry in the list would
    // be used here after its memory is freed.
    screen->GoBack();
    screen->Exit();
    EXPECT_EQ(log_, (StateLog{"S:back", "S:exit"}));
}

TEST_F(UStateTest, ChildMovedToAnotherStateLeavesTheFirst) {
    Probe* first = Make("A");
    Probe* second = Make("B");
    Probe* child = Make("c");
    first->AddChild(child);
    // No RemoveChild is called on the first parent; the second AddChild alone has to take the
    // child out of the old list.
    second->AddChild(child);
    EXPECT_TRUE(first->children().empty());
    ASSERT_EQ(second->children().size(), 1u);
    SceneObject::DestroyImmediate(child->Object());
    EndFrame();
    first->Enter();  // would touch a freed child if the first still listed it
    EXPECT_TRUE(first->isRunning());
}

TEST_F(UStateTest, StateCannotBeAddedUnderItself) {
    support::ExpectWarnings(2);
    Probe* parent = Make("P");
    Probe* child = Make("c");
    parent->AddChild(child);
    // This would close a loop, P to c to P, and the next line a loop of one. Both are refused with
    // a warning, which makes the two expected above.
    child->AddChild(parent);
    child->AddChild(child);
    EXPECT_TRUE(child->children().empty());
    EXPECT_EQ(parent->children().size(), 1u);
}

TEST_F(UStateTest, BackKeyTravelsDownTheChainOfLastChildren) {
    struct Case {
        const char* what;
        bool dialogRunning;  // the last child of the screen
        bool innerOpen;      // a running pop-up inside that dialog
        StateLog expected;
    };
    const Case cases[] = {
        {"no dialog: the screen's back", false, false, {"S:back"}},
        {"a running dialog takes it", true, false, {"d:back"}},
        {"the end of the chain takes it", true, true, {"p:back"}},
        {"a dialog that is not running swallows it", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* screen = Make("S");
        Probe* older = Make("older");
        screen->Enter();
        screen->AddChild(older);
        if (c.dialogRunning || c.innerOpen) {
            Probe* dialog = Make("d");
            screen->AddChild(dialog);
            if (c.innerOpen) dialog->AddChild(Make("p"));
            // The pop-up was entered with the dialog, and this exit pauses both. The dialog is
            // still the last child, so the key goes to it and stops there.
            if (!c.dialogRunning) dialog->Exit();
        }
        // Without this, the older child would be the last one and running, and it would take the
        // key from the screen.
        if (!c.dialogRunning && !c.innerOpen) screen->RemoveChild(older, true);
        log_.clear();
        // The result is true even when the key is swallowed, so only the log tells who handled it.
        EXPECT_TRUE(screen->GoBack());
        EXPECT_EQ(log_, c.expected);
        screen->Release();
    }
}

TEST_F(UStateTest, BackKeyOnStateThatIsNotRunningDoesNothing) {
    Probe* s = Make("s");
    EXPECT_TRUE(s->GoBack());
    s->Enter();
    s->Exit();
    EXPECT_TRUE(s->GoBack());
    EXPECT_EQ(log_, (StateLog{"s:init", "s:enter", "s:exit"}));
}

TEST_F(UStateTest, ScreenChangeReachesRunningChildrenLastToFirst) {
    struct Change : UState {
        StateLog* log;
        std::string tag;
        void OnScreenChange() override {
            log->push_back(tag);
            // The base method passes the change on to the children. An override that leaves out
            // this call cuts off everything below it.
            UState::OnScreenChange();
        }
    };
    auto make = [&](const char* tag) {
        auto* s = UState::Create<Change>(tag);
        s->log = &log_;
        s->tag = tag;
        return s;
    };
    auto* root = make("root");
    auto* a = make("a");
    auto* b = make("b");
    root->AddChild(a);
    root->AddChild(b);
    b->AddChild(make("b1"));
    root->OnScreenChange();
    EXPECT_EQ(log_, (StateLog{"root"})) << "not running: not passed on";
    log_.clear();
    root->Enter();
    root->OnScreenChange();
    // Each child's subtree is finished before the next sibling: b, then b1 inside it, and a last.
    EXPECT_EQ(log_, (StateLog{"root", "b", "b1", "a"}));
}

}  // namespace

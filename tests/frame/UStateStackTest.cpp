/*
 * Pins down when a stack of screens runs their hooks, and in what order. A request such as push,
 * pop or navigate is noted as a pending index, and the step in the next frame carries it out: the
 * current screen exits, released screens are disposed from the top down, the new top is
 * initialised on its first entry and entered, and a back key is handled last. Tests act, run a
 * frame, then compare the shared log, the current screen and the names on the stack. A dialog
 * added to a running screen does not wait for the step.
 */
#include "frame/UStateStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "StateTestSupport.h"
#include "engine/App.h"
#include "engine/InputInjector.h"
#include "engine/Scene.h"
#include "support/AllocationCount.h"

namespace {

using engine::SceneObject;

// Drives a stack made directly, without a navigator around it; the app's frames run its step. The
// map holds plain pointers, so an entry must not be used once its screen has been released.
class UStateStackTest : public ::testing::Test {
  public:  // the case table's actions reach in
    void SetUp() override {
        app_.GetClock().SetFixedFrameTime(kFrame);
        stack_ = UState::Create<UStateStack>("-stack-");
    }
    Probe* Make(std::string name) { return MakeProbe(log_, std::move(name)); }
    // A, B and C pushed in frames of their own: C is current.
    void PushThree() {
        // One frame per push lets every screen enter in turn, so A and B have been initialised too
        // and return later with an enter but no init.
        for (const char* name : {"A", "B", "C"}) {
            screens_[name] = Make(name);
            stack_->Push(screens_[name]);
            app_.Frame();
        }
        log_.clear();
    }
    // at() throws for an unknown name, so a mistyped name fails the test instead of adding a null
    // entry.
    Probe* S(const std::string& name) { return screens_.at(name); }
    std::string Current() const {
        UState* cur = stack_->CurState();
        return cur ? cur->Object()->Name() : std::string();
    }
    // Listed from the bottom of the stack to the top.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (UState* s : stack_->children()) out.push_back(s->Object()->Name());
        return out;
    }

    static constexpr double kFrame = 0.05;
    StateLog log_;  // outlives the scene, whose teardown still reports
    engine::App app_;
    engine::Scene scene_;
    engine::InputInjector inject_{app_};
    UStateStack* stack_ = nullptr;
    std::map<std::string, Probe*> screens_;
};

// The first frame initialises and enters the screen, and the pending index then goes back to
// kNothingPending. Without that reset, later frames would apply the same change again.
TEST_F(UStateStackTest, FirstPushEntersAtTheNextFrame) {
    EXPECT_EQ(stack_->NextIndex(), 0) << "a new stack applies index 0 at its first step";
    Probe* a = Make("A");
    stack_->Push(a);
    EXPECT_EQ(a->GetParent(), stack_);
    EXPECT_EQ(stack_->CurState(), nullptr);
    EXPECT_TRUE(log_.empty()) << "nothing enters before the step";
    app_.Frame();
    EXPECT_EQ(log_, (StateLog{"A:init", "A:enter"}));
    EXPECT_EQ(stack_->CurState(), a);
    EXPECT_EQ(stack_->NextIndex(), UStateStack::kNothingPending);
    log_.clear();
    app_.Step(3);
    EXPECT_TRUE(log_.empty()) << "nothing pending: the step changes nothing";
}

// Each operation on the stack A, B, C (C current), then one frame.
TEST_F(UStateStackTest, ChangesApplyInOneStepInAFixedOrder) {
    struct Case {
        const char* what;
        std::function<void(UStateStackTest&)> act;
        StateLog log;
        std::string current;
        std::vector<std::string> stack;
    };
    // Makes an action that creates a screen and pushes it, without running a frame. The name is
    // captured as a pointer, which holds because string literals are passed.
    auto push = [](const char* name) {
        return [name](UStateStackTest& t) {
            t.screens_[name] = t.Make(name);
            t.stack_->Push(t.S(name));
        };
    };
    const Case cases[] = {
        {"push", push("D"), {"C:exit", "D:init", "D:enter"}, "D", {"A", "B", "C", "D"}},
        {"two pushes in one frame: only the last enters",
         [&](UStateStackTest& t) {
             // D gets index 3 and E index 4. Only the last index is pending at the step, so D
             // stays on the stack without being initialised.
             push("D")(t);
             push("E")(t);
         },
         {"C:exit", "E:init", "E:enter"},
         "E",
         {"A", "B", "C", "D", "E"}},
        {"navigate to the current top: it exits and enters again",
         [](UStateStackTest& t) { EXPECT_EQ(t.stack_->NavTo("C"), t.S("C")); },
         {"C:exit", "C:enter"},
         "C",
         {"A", "B", "C"}},
        {"navigate down: the screens above are released from the top down",
         [](UStateStackTest& t) { EXPECT_EQ(t.stack_->NavTo("A"), t.S("A")); },
         {"C:exit", "C:dispose", "B:dispose", "A:enter"},
         "A",
         {"A"}},
        {"navigate to a name not on the stack",
         [](UStateStackTest& t) {
             EXPECT_EQ(t.stack_->NavTo("c"), nullptr) << "names match case-sensitively";
             EXPECT_EQ(t.stack_->NavTo("Nowhere"), nullptr);
         },
         {},
         "C",
         {"A", "B", "C"}},
        {"clear: everything released, nothing current",
         [](UStateStackTest& t) { t.stack_->Clear(); },
         {"C:exit", "C:dispose", "B:dispose", "A:dispose"},
         "",
         {}},
        {"pop",
         [](UStateStackTest& t) { t.stack_->Pop(); },
         {"C:exit", "C:dispose", "B:enter"},
         "B",
         {"A", "B"}},
        {"pop to the root",
         [](UStateStackTest& t) { t.stack_->PopToRoot(); },
         {"C:exit", "C:dispose", "B:dispose", "A:enter"},
         "A",
         {"A"}},
        {"pop to an index out of range",
         [](UStateStackTest& t) {
             // A, B and C have the indices 0 to 2, so both calls miss and must leave no change
             // pending.
             t.stack_->PopTo(-2);
             t.stack_->PopTo(3);
             EXPECT_EQ(t.stack_->NextIndex(), UStateStack::kNothingPending);
         },
         {},
         "C",
         {"A", "B", "C"}},
        {"replace, releasing the top",
         [&](UStateStackTest& t) {
             // D takes C's index 2 instead of going on top, and B below is not entered in between.
             t.screens_["D"] = t.Make("D");
             t.stack_->Replace(t.S("D"), true);
         },
         {"C:exit", "C:dispose", "D:init", "D:enter"},
         "D",
         {"A", "B", "D"}},
        {"replace, keeping the top for reuse",
         [&](UStateStackTest& t) {
             // With false, C still exits but is not disposed. It leaves the stack during the call,
             // so its parent and active flag can be checked before the frame.
             t.screens_["D"] = t.Make("D");
             t.stack_->Replace(t.S("D"), false);
             EXPECT_EQ(t.S("C")->Object()->Parent(), nullptr) << "detached at once";
             EXPECT_FALSE(t.S("C")->Object()->ActiveSelf());
         },
         {"C:exit", "D:init", "D:enter"},
         "D",
         {"A", "B", "D"}},
        {"replace the current screen with itself",
         [](UStateStackTest& t) {
             // Unlike navigating to the current top, this does nothing: no exit, no second entry,
             // and above all no release of the screen that is to stay.
             t.stack_->Replace(t.S("C"), true);
             t.stack_->Replace(t.S("C"), false);
         },
         {},
         "C",
         {"A", "B", "C"}},
        {"close the current screen: it exits, is released, the one below enters",
         [](UStateStackTest& t) {
             // Closing asks for the change but does not run it: the exit hook is called in the
             // step, before the release and before B enters.
             t.S("C")->RemoveFromParent(true);
             EXPECT_TRUE(t.S("C")->isRunning()) << "entered until the next step";
         },
         {"C:exit", "C:dispose", "B:enter"},
         "B",
         {"A", "B"}},
        {"close a screen below the top",
         [](UStateStackTest& t) { t.S("B")->RemoveFromParent(true); },
         {"B:dispose"},
         "C",
         {"A", "C"}},
        {"close the current screen after a push in the same frame",
         [&](UStateStackTest& t) {
             // D was pushed at index 3 and slides to 2 when C goes. The pending index has to
             // follow, or it would point past the end.
             push("D")(t);
             t.S("C")->RemoveFromParent(true);
         },
         {"C:exit", "C:dispose", "D:init", "D:enter"},
         "D",
         {"A", "B", "D"}},
        {"close a lower screen after a push in the same frame: the pushed one still enters",
         [&](UStateStackTest& t) {
             // Removing B from below moves C to index 1 and D to 2, so the pending 3 must move as
             // well. B's disposal waits for the step, after C's exit.
             push("D")(t);
             t.S("B")->RemoveFromParent(true);
         },
         {"C:exit", "B:dispose", "D:init", "D:enter"},
         "D",
         {"A", "C", "D"}},
        {"close a screen pushed in the same frame: the top stays current",
         [&](UStateStackTest& t) {
             // The pending screen itself goes away, so the pending index falls back to C. As when
             // navigating to the current top, C exits and enters again; D was never entered and is
             // only disposed.
             push("D")(t);
             t.S("D")->RemoveFromParent(true);
         },
         {"C:exit", "D:dispose", "C:enter"},
         "C",
         {"A", "B", "C"}},
        {"add to a stack that is not empty: on top, not current",
         [](UStateStackTest& t) {
             // AddChild makes a screen pending only on an empty stack. Here D lies at index 3,
             // above the current C, and C neither exits nor loses its place.
             t.screens_["D"] = t.Make("D");
             t.stack_->AddChild(t.S("D"));
             EXPECT_EQ(t.stack_->NextIndex(), UStateStack::kNothingPending);
         },
         {},
         "C",
         {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the pointers of the last case, most of which are dangling by now; PushThree
        // fills in new ones.
        screens_.clear();
        PushThree();
        c.act(*this);
        app_.Frame();
        EXPECT_EQ(log_, c.log);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(Names(), c.stack);
        // Empties the stack so that the next case starts its pushes at index 0, and clears away
        // the hooks this causes.
        stack_->Clear();
        app_.Frame();
        log_.clear();
    }
}

// A is covered before the first step and stays in STATE_NONE. Its initialisation is put off until
// it first becomes the top, so it shows up only after B has been closed.
TEST_F(UStateStackTest, ScreensPushedTogetherEnterWhenTheyBecomeTheTop) {
    Probe* a = Make("A");
    Probe* b = Make("B");
    stack_->Push(a);
    stack_->Push(b);
    app_.Frame();
    EXPECT_EQ(log_, (StateLog{"B:init", "B:enter"}));
    EXPECT_EQ(a->state(), UState::STATE_NONE);
    log_.clear();
    b->RemoveFromParent(true);
    app_.Frame();
    EXPECT_EQ(log_, (StateLog{"B:exit", "B:dispose", "A:init", "A:enter"}));
}

// Refs are taken before the change, because the screens cannot be asked for their objects once
// these are destroyed. The frame that applies the pop also destroys them.
TEST_F(UStateStackTest, ReleasedScreensLoseTheirObjectsAtTheEndOfTheFrame) {
    PushThree();
    engine::Ref<SceneObject> c = S("C")->Object();
    engine::Ref<SceneObject> b = S("B")->Object();
    stack_->PopToRoot();
    app_.Frame();
    EXPECT_FALSE(c);
    EXPECT_FALSE(b);
    // Checks the whole chain of parents, so the uncovered screen is active along with everything
    // above it in the object tree.
    EXPECT_TRUE(S("A")->Object()->ActiveInHierarchy());
}

// With no screen below, the step has to leave the current screen null instead of entering
// something. Released and detached screens differ only in the dispose hook.
TEST_F(UStateStackTest, ClosingTheLastScreenLeavesNothingCurrent) {
    for (bool dispose : {true, false}) {
        SCOPED_TRACE(dispose ? "released" : "detached");
        Probe* only = Make("only");
        stack_->Push(only);
        app_.Frame();
        log_.clear();
        only->RemoveFromParent(dispose);
        app_.Frame();
        EXPECT_EQ(stack_->CurState(), nullptr);
        EXPECT_EQ(stack_->Count(), 0);
        StateLog expected = dispose ? StateLog{"only:exit", "only:dispose"} : StateLog{"only:exit"};
        EXPECT_EQ(log_, expected);
        // A back key now reaches nobody, and the freed screen is never touched.
        inject_.Back();
        app_.Step(2);
        // The count is unchanged from the comparison above, so the key added no entry.
        EXPECT_EQ(log_.size(), dispose ? 2u : 1u);
        // A detached screen belongs to no stack any more, so it is released here by hand; the
        // other one is gone already.
        if (!dispose) only->Release();
        app_.Frame();
        log_.clear();
    }
}

// Until the step, CurState() is still C, so the dialog opens on C and enters at once because C is
// running. When the push is applied the dialog exits before its screen.
TEST_F(UStateStackTest, DialogAddedInTheFrameOfAPushGoesToThePreviousScreen) {
    PushThree();
    stack_->Push(Make("D"));
    Probe* dialog = Make("dialog");
    stack_->CurState()->AddChild(dialog);
    EXPECT_EQ(dialog->GetParent(), S("C"));
    EXPECT_TRUE(dialog->isRunning());
    app_.Frame();
    EXPECT_EQ(log_, (StateLog{"dialog:init", "dialog:enter", "dialog:exit", "C:exit", "D:init",
                              "D:enter"}));
}

// The step must take the pending index before it calls the entry hook. If it reset the index
// afterwards, B's push would be wiped out and B would never enter.
TEST_F(UStateStackTest, ScreenPushedWhileEnteringEntersAtTheNextStep) {
    Probe* a = Make("A");
    Probe* b = Make("B");
    a->onEnter = [&](Probe* self) {
        self->onEnter = nullptr;
        stack_->Push(b);
    };
    stack_->Push(a);
    app_.Frame();
    EXPECT_EQ(stack_->CurState(), a);
    EXPECT_EQ(stack_->NextIndex(), 1) << "the push made during the entry is kept";
    app_.Frame();
    EXPECT_EQ(stack_->CurState(), b);
    EXPECT_EQ(log_, (StateLog{"A:init", "A:enter", "A:exit", "B:init", "B:enter"}));
}

// Closing C would normally bring B back. The push from C's exit hook comes before that choice
// takes effect, so B is not entered for a moment in between and stays covered.
TEST_F(UStateStackTest, ResultHandedOverBeforeTheScreenBelowEnters) {
    PushThree();
    // What a screen's exit hook does with its result: it opens the next screen.
    S("C")->onExit = [&](Probe*) { stack_->Push(Make("next")); };
    S("C")->RemoveFromParent(true);
    app_.Frame();
    EXPECT_EQ(log_, (StateLog{"C:exit", "C:dispose", "next:init", "next:enter"}));
    EXPECT_EQ(Current(), "next");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "next"}));
}

// The presses in frames 1 and 7 are accepted. The one in frame 3 comes 0.1 s after an accepted
// press and the one in frame 8 only 0.05 s after, so both are dropped.
TEST_F(UStateStackTest, BackKeyIsThrottled) {
    PushThree();
    // Frames of 0.05 s: presses in frames 1, 3 (0.1 s later), 7 (0.3 s after
    // the first) and 8.
    std::vector<int> pressFrames = {1, 3, 7, 8};
    for (int frame = 1; frame <= 8; ++frame) {
        if (std::find(pressFrames.begin(), pressFrames.end(), frame) != pressFrames.end())
            inject_.Back();
        app_.Frame();
    }
    EXPECT_EQ(log_, (StateLog{"C:back", "C:back"}));
}

// Key and push share a frame. The step applies the change first and then handles the key, so D
// receives it and the exiting C does not.
TEST_F(UStateStackTest, BackKeyGoesToTheScreenThatHasJustEntered) {
    PushThree();
    stack_->Push(Make("D"));
    inject_.Back();
    app_.Frame();
    EXPECT_EQ(log_, (StateLog{"C:exit", "D:init", "D:enter", "D:back"}));
}

// The key goes to the last screen in the chain of children and to no other. If that one is not
// running, the key is not passed up to its parent.
TEST_F(UStateStackTest, BackKeyReachesTheOpenDialogOnly) {
    PushThree();
    Probe* dialog = Make("dialog");
    S("C")->AddChild(dialog);
    log_.clear();
    inject_.Back();
    app_.Frame();
    EXPECT_EQ(log_, (StateLog{"dialog:back"}));

    dialog->Exit();  // the end of the chain is not running: the key is swallowed
    log_.clear();
    // Ten frames are 0.5 s, longer than the back interval, so the empty log cannot be put down to
    // throttling.
    app_.Step(10);
    inject_.Back();
    app_.Frame();
    EXPECT_TRUE(log_.empty());
}

// The stack is a state itself and passes its own enter and exit to the current screen alone; A and
// B stay untouched. Dispose runs without a frame: the current screen exits, then all are disposed
// from the top down.
TEST_F(UStateStackTest, StackEntersExitsAndDisposesWithItsScreens) {
    stack_->Enter();
    PushThree();
    stack_->Exit();
    EXPECT_EQ(log_, (StateLog{"C:exit"})) << "only the current screen is running";
    log_.clear();
    stack_->Enter();
    EXPECT_EQ(log_, (StateLog{"C:enter"}));
    log_.clear();
    stack_->Dispose();
    EXPECT_EQ(log_, (StateLog{"C:exit", "C:dispose", "B:dispose", "A:dispose"}));
    EXPECT_TRUE(stack_->isDispose());
}

// Destroying the object runs the hooks at once, without a step. The stack must drop its pointer
// right then, so nothing is current until the next frame enters B.
TEST_F(UStateStackTest, ScreenDestroyedFromOutsideLeavesTheStack) {
    PushThree();
    SceneObject::DestroyImmediate(S("C")->Object());
    EXPECT_EQ(log_, (StateLog{"C:exit", "C:dispose"}));
    EXPECT_EQ(stack_->CurState(), nullptr);
    app_.Frame();
    EXPECT_EQ(Current(), "B") << "the screen below takes its place";
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(UStateStackTest, StepCanRunByHand) {
    // Without an app nothing runs the step; its owner does, like this.
    Probe* a = Make("A");
    stack_->Push(a);
    // The arguments are whether back is pressed and the current time. This single call enters A
    // and then gives it the key, which moves the timer to the earliest time for another press.
    stack_->Step(true, 1.0);
    EXPECT_EQ(log_, (StateLog{"A:init", "A:enter", "A:back"}));
    EXPECT_DOUBLE_EQ(stack_->backtimer(), 1.0 + UStateStack::kBackInterval);
    // 1.1 is before that time and is dropped; 1.25 is accepted, so two back entries remain in the
    // log.
    stack_->Step(true, 1.1);
    stack_->Step(true, 1.25);
    EXPECT_EQ(log_, (StateLog{"A:init", "A:enter", "A:back", "A:back"}));
}

TEST_F(UStateStackTest, SteadyFramesAllocateNothing) {
    // Counts presses in an int, because writing to the log as Probe does would allocate and spoil
    // the measurement.
    struct Quiet : UState {
        int backs = 0;
        void OnBack() override { ++backs; }
    };
    stack_->Push(UState::Create<Quiet>("below"));
    app_.Frame();
    auto* top = UState::Create<Quiet>("top");
    stack_->Push(top);
    app_.Frame();
    auto* dialog = UState::Create<Quiet>("dialog");
    top->AddChild(dialog);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Every fifth frame of 0.05 s gives one press per 0.25 s. The warm-up of 20 frames is
            // a multiple of 5, so the spacing holds across both calls.
            if (i % 5 == 0) inject_.Back();
            app_.Frame();
        }
    };
    // First-time allocations, such as buffers growing to their working size, are left out of the
    // count this way.
    frames(20);  // warm up
    int before = dialog->backs;
    const std::uint64_t allocated = allocationcount::Count();
    frames(200);
    EXPECT_EQ(allocationcount::Count() - allocated, 0u);
    // 200 frames with a press in every fifth make 40 presses. All reach the dialog, none the
    // screen below it.
    EXPECT_EQ(dialog->backs - before, 40) << "every press 0.25 s apart is accepted";
    EXPECT_EQ(top->backs, 0);
}

}  // namespace

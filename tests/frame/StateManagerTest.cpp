/*
 * Exercises the one navigator of a scene: how it is found or made, how it hands screens to its
 * inner stack, and how it ends at quit. A screen pushed through it waits in the stack until the
 * next frame, so tests push, run a frame, and then look at the current screen or at the log shared
 * by the probes. Disposal at quit and the refusal of a second navigator are checked without that
 * wait where they act at once.
 */
#include "frame/StateManager.h"

#include <gtest/gtest.h>

#include "StateTestSupport.h"
#include "engine/App.h"
#include "engine/InputInjector.h"
#include "engine/Scene.h"
#include "engine/StateDump.h"
#include "frame/PersistentSingleton.h"
#include "support/ExpectedWarnings.h"

namespace {

using engine::SceneObject;

// Members are destroyed in reverse order: the scene first, then the app, then the log the probes
// write to.
class StateManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { app_.GetClock().SetFixedFrameTime(0.05); }
    Probe* Make(std::string name) { return MakeProbe(log_, std::move(name)); }

    StateLog log_;  // outlives the scene, whose teardown still reports
    engine::App app_;
    engine::Scene scene_;
};

// Two trees are checked here. In the object tree the stack hangs below the navigator's object,
// which carries it across scene loads; in the state tree children() leaves it out.
TEST_F(StateManagerTest, InstanceIsMadeOnceOnAnObjectOfItsName) {
    StateManager* nav = StateManager::Instance();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->Object()->Name(), "StateManager");
    EXPECT_EQ(StateManager::Instance(), nav);
    EXPECT_EQ(nav->state(), UState::STATE_PAUSED) << "initialised, never entered";
    ASSERT_NE(nav->stack(), nullptr);
    EXPECT_EQ(nav->stack()->Object()->Name(), "-stack-");
    EXPECT_EQ(nav->stack()->Object()->Parent(), nav->Object());
    EXPECT_TRUE(nav->children().empty()) << "the stack is not one of the navigator's children";
    EXPECT_TRUE(nav->Object()->KeptOnLoad());
}

// The component is added to the object already there. A count of 3 would mean that a second object
// had been made beside it.
TEST_F(StateManagerTest, InstanceTakesAnObjectOfItsNameThatLacksIt) {
    SceneObject* existing = SceneObject::Create("StateManager");
    StateManager* nav = StateManager::Instance();
    EXPECT_EQ(nav->Object(), existing);
    EXPECT_EQ(scene_.ObjectCount(), 2) << "the object and its stack, nothing more";
}

TEST_F(StateManagerTest, PersistentSingletonFindsOrMakes) {
    struct Service : engine::Component {};
    // Named object made when missing, kept across loads.
    Service* made = PersistentSingleton::GetSingleton<Service>("svc");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Object()->Name(), "svc");
    // Any existing one is taken, whatever its object's name.
    EXPECT_EQ(PersistentSingleton::GetSingleton<Service>("other"), made);
    // A load drops ordinary objects, so finding the same pointer afterwards, this time without
    // giving a name, shows that the made object was marked to be kept.
    scene_.Load();
    EXPECT_EQ(PersistentSingleton::GetSingleton<Service>(), made);
}

// The screen lives below the navigator's kept object and so survives with it, while an object
// outside that tree is removed by the same load.
TEST_F(StateManagerTest, NavigatorSurvivesSceneLoadsWithItsScreens) {
    StateManager* nav = StateManager::Instance();
    Probe* a = Make("A");
    nav->Push(a);
    app_.Frame();
    SceneObject::Create("ordinary");
    scene_.Load();
    EXPECT_EQ(StateManager::Instance(), nav);
    EXPECT_EQ(nav->CurState(), a);
    EXPECT_EQ(SceneObject::Find("ordinary"), nullptr);
}

TEST_F(StateManagerTest, PushesThroughTheNavigatorApplyInTheNavigationPhase) {
    StateManager* nav = StateManager::Instance();
    Probe* a = Make("A");
    nav->Push(a);
    // A component stepping later in the same frame sees the screen entered.
    struct Watch : engine::Component {
        UState* seen = nullptr;
        void Update() override { seen = StateManager::Instance()->CurState(); }
    };
    // The watcher records what is current during its own Update. Had the push been applied after
    // the component updates, it would have seen nullptr in this first frame.
    auto* watch = SceneObject::Create("watch")->AddComponent<Watch>();
    app_.Frame();
    EXPECT_EQ(watch->seen, a);
    EXPECT_EQ(nav->CurState(), a);
    EXPECT_EQ(log_, (StateLog{"A:init", "A:enter"}));
}

TEST_F(StateManagerTest, NavigatorForwardsToItsStack) {
    StateManager* nav = StateManager::Instance();
    for (const char* name : {"A", "B", "C"}) {
        nav->Push(Make(name));
        app_.Frame();
    }
    // The stack holds A, B, C here. A failed NavTo returns nullptr and leaves the stack alone;
    // NavTo("B") then releases C, Replace puts D in B's place, and Pop leaves only A.
    log_.clear();
    EXPECT_EQ(nav->NavTo("missing"), nullptr);
    UState* b = nav->NavTo("B");
    ASSERT_NE(b, nullptr);
    app_.Frame();
    EXPECT_EQ(nav->CurState(), b);
    nav->Replace(Make("D"), true);
    app_.Frame();
    EXPECT_EQ(nav->CurState()->Object()->Name(), "D");
    nav->Pop();
    app_.Frame();
    EXPECT_EQ(nav->CurState()->Object()->Name(), "A");
    // Both requests fall in one frame, and the later one decides: A is current after the step, not
    // E.
    nav->Push(Make("E"));
    nav->PopToRoot();
    app_.Frame();
    EXPECT_EQ(nav->CurState()->Object()->Name(), "A");
    nav->Clear();
    app_.Frame();
    EXPECT_EQ(nav->CurState(), nullptr);
    EXPECT_EQ(nav->stack()->Count(), 0);
}

// AddChild chooses by the state of the stack: an empty one takes the screen as its first entry,
// otherwise the screen becomes the navigator's own child. Such a child does not start running,
// because the navigator itself stays paused.
TEST_F(StateManagerTest, NavigatorAddsToAnEmptyStackOrAsItsOwnChild) {
    StateManager* nav = StateManager::Instance();
    Probe* first = Make("first");
    nav->AddChild(first);
    EXPECT_EQ(first->GetParent(), nav->stack());
    Probe* second = Make("second");
    nav->AddChild(second);
    EXPECT_EQ(second->GetParent(), nav);
    ASSERT_EQ(nav->children().size(), 1u);
    EXPECT_FALSE(second->isRunning()) << "the navigator is never entered";
    app_.Frame();
    EXPECT_EQ(nav->CurState(), first);

    // A stacked screen is released even when asked to keep it.
    engine::Ref<SceneObject> firstObject = first->Object();
    EXPECT_TRUE(nav->RemoveChild(first, false));
    app_.Frame();
    EXPECT_FALSE(firstObject);
    // The stack's rule does not hold for the navigator's own child: with false it is only
    // detached, so it can still be read below, and removing it a second time finds nothing.
    EXPECT_TRUE(nav->RemoveChild(second, false));
    EXPECT_EQ(second->Object()->Parent(), nullptr) << "its own child is detached as asked";
    EXPECT_FALSE(nav->RemoveChild(second, false));
}

TEST_F(StateManagerTest, BackKeyTravelsFromTheCurrentScreen) {
    engine::InputInjector inject(app_);
    StateManager* nav = StateManager::Instance();
    Probe* screen = Make("S");
    nav->Push(screen);
    app_.Frame();
    // The screen is already running, so the dialog enters at once; clearing the log afterwards
    // leaves only what the key causes. The screen itself gets no back call while its dialog is
    // open.
    screen->AddChild(Make("dialog"));
    log_.clear();
    inject.Back();
    app_.Frame();
    EXPECT_EQ(log_, (StateLog{"dialog:back"}));
}

TEST_F(StateManagerTest, SecondNavigatorRemovesItself) {
    // One warning is expected for each of the two navigators refused below.
    support::ExpectWarnings(2);
    StateManager* first = StateManager::Instance();
    SceneObject* other = SceneObject::Create("other");
    engine::Ref<SceneObject> otherRef = other;
    other->AddComponent<StateManager>();
    EXPECT_FALSE(otherRef) << "the second navigator's object is gone";
    EXPECT_EQ(StateManager::Instance(), first);

    // One added to the first navigator's own object takes only itself away.
    first->Object()->AddComponent<StateManager>();
    // The first navigator must come through this with its stack intact, so after the frame a push
    // is tried as well as the pointers.
    app_.Frame();
    EXPECT_EQ(StateManager::Instance(), first);
    EXPECT_FALSE(first->IsDestroyed());
    ASSERT_NE(first->stack(), nullptr);
    Probe* a = Make("A");
    first->Push(a);
    app_.Frame();
    EXPECT_EQ(first->CurState(), a);
    std::vector<StateManager*> navigators = scene_.FindObjectsOfType<StateManager>();
    EXPECT_EQ(navigators.size(), 1u);
}

// The navigator's own children go first, then the stack from the top down. Only B and its dialog
// are running, so only they exit, the dialog before its screen; the pending screen and the covered
// A are disposed without an exit.
TEST_F(StateManagerTest, QuitDisposesTheWholeTree) {
    StateManager* nav = StateManager::Instance();
    for (const char* name : {"A", "B"}) {
        nav->Push(Make(name));
        app_.Frame();
    }
    nav->stack()->At(1)->AddChild(Make("dialog"));
    nav->Push(Make("pending"));  // pushed, never entered
    nav->AddChild(Make("own"));
    log_.clear();
    // Takes effect during the call: the log is compared before another frame runs.
    StateManager::DestroyOnQuit();
    EXPECT_EQ(log_, (StateLog{"own:dispose", "pending:dispose", "dialog:exit", "B:exit",
                              "dialog:dispose", "B:dispose", "A:dispose"}));
    EXPECT_EQ(SceneObject::Find("StateManager"), nullptr);
    log_.clear();
    app_.Step(2);  // the stack's step is gone with it
    EXPECT_TRUE(log_.empty());
}

TEST_F(StateManagerTest, QuitHookDisposesTheTreeAtTheEndOfTheQuittingFrame) {
    StateManager* nav = StateManager::Instance();
    const engine::HookId hook = StateManager::HookQuit(app_);
    nav->Push(Make("A"));
    app_.Frame();
    nav->CurState()->AddChild(Make("dialog"));
    // Ordinary frames with the hook installed must leave the tree alone. The log still holds the
    // first entries because it has not been cleared since the start.
    app_.Step(3);
    EXPECT_EQ(log_, (StateLog{"A:init", "A:enter", "dialog:init", "dialog:enter"}))
        << "nothing happens before the quit";
    log_.clear();
    app_.Quit();
    app_.Frame();
    EXPECT_EQ(log_, (StateLog{"dialog:exit", "A:exit", "dialog:dispose", "A:dispose"}));
    EXPECT_EQ(SceneObject::Find("StateManager"), nullptr);
    app_.RemoveHook(hook);
}

// The navigator of a destroyed scene must not be handed out again. The scenes are compared rather
// than the two navigators, since a new object may reuse a freed address.
TEST_F(StateManagerTest, InstanceIsMadeAgainInTheNextScene) {
    const engine::Scene* madeIn = nullptr;
    {
        engine::Scene first;
        madeIn = &StateManager::Instance()->Object()->GetScene();
        EXPECT_EQ(madeIn, &first);
    }
    engine::Scene second;
    StateManager* fresh = StateManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(&fresh->Object()->GetScene(), &second);
}

TEST_F(StateManagerTest, StateDumpListsTheScreens) {
    StateManager* nav = StateManager::Instance();
    nav->Push(Make("A"));
    app_.Frame();
    nav->CurState()->AddChild(Make("dialog"));
    // No frame follows, so the dump catches the stack between request and step: A is still
    // current, B has state none, and the pending index is 1. Dialogs are indented below their
    // screen.
    nav->Push(Make("B"));
    EXPECT_EQ(app_.GetStateDump().Section("screens"),
              "0 A running current\n  dialog running\n1 B none\npending 1\n");
}

}  // namespace

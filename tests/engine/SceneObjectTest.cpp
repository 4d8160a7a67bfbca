/*
 * Checks the object tree: activation, parenting, lookup, world transforms, deferred destruction
 * and layers. Tests make a Scene first and then create objects through static SceneObject calls,
 * which place them in that scene. Journal components append their callbacks to a log owned by the
 * test, so the order of events can be compared as a list of texts. The scene still calls back into
 * them while it is torn down, so the log is declared before the scene.
 */
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "support/ExpectedWarnings.h"

namespace {

using engine::Component;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;

// Writes every callback it gets into a shared journal, tagged with its name.
struct Journal : Component {
    // Borrowed, not owned: it must stay valid until the component's last callback.
    std::vector<std::string>* log = nullptr;
    std::string tag;
    Journal(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void Awake() override { log->push_back(tag + ":awake"); }
    void OnEnable() override { log->push_back(tag + ":enable"); }
    void Start() override { log->push_back(tag + ":start"); }
    void Update() override { log->push_back(tag + ":update"); }
    void OnDisable() override { log->push_back(tag + ":disable"); }
    void OnDestroy() override { log->push_back(tag + ":destroy"); }
};

// A second component type, there to show that lookup by type tells components apart and to be
// watched through a Ref.
struct Other : Component {};

// Compares by component with a tolerance, since rotation goes through sines and cosines that are
// not exact in float.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(SceneObject, InactiveParentHoldsBackAwakeAndEnableOfItsChildren) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still reports
    Scene scene(nullptr);
    auto* parent = SceneObject::Create("parent");
    parent->SetActive(false);
    auto* child = SceneObject::Create("child", parent);
    child->AddComponent<Journal>(&log, "c");
    // The child's own switch is on, but its parent's is off. Callbacks follow the combined state,
    // so even Awake waits.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(SceneObject::Find("child"), nullptr);  // inactive objects are not found

    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:awake", "c:enable"}));
    EXPECT_EQ(SceneObject::Find("child"), child);

    log.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:disable", "c:enable"}));  // Awake only once

    // A child switched off by itself stays off when the parent comes back.
    log.clear();
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    // The one entry comes from switching the child itself off. Toggling the parent afterwards
    // changes nothing for the child, so it adds no entries.
    EXPECT_EQ(log, (std::vector<std::string>{"c:disable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
}

TEST(SceneObject, ReparentingUnderAnInactiveObjectDisables) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still reports
    Scene scene(nullptr);
    auto* off = SceneObject::Create("off");
    off->SetActive(false);
    auto* o = SceneObject::Create("o");
    o->AddComponent<Journal>(&log, "o");
    // The object was active until now, so moving it under an inactive parent changes its combined
    // state and calls OnDisable, just as SetActive(false) would.
    o->SetParent(off);
    EXPECT_FALSE(o->ActiveInHierarchy());
    EXPECT_EQ(log.back(), "o:disable");
    o->SetParent(nullptr);
    EXPECT_EQ(log.back(), "o:enable");
}

TEST(SceneObject, ParentingUnderItsOwnDescendantIsRefused) {
    support::ExpectWarnings(1);
    Scene scene(nullptr);
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", a);
    // b is already a child of a, so this would close a loop with no root. The call warns and
    // leaves both links as they were.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

TEST(SceneObject, FindByNameAndPath) {
    Scene scene(nullptr);
    auto* ui = SceneObject::Create("UIRoot");
    auto* panel = SceneObject::Create("panel", ui);
    auto* second = SceneObject::Create("panel");
    EXPECT_EQ(SceneObject::Find("panel"), panel);  // creation order
    // A slash makes the name a path from parent to child, so the root object also named "panel" is
    // no match.
    EXPECT_EQ(SceneObject::Find("UIRoot/panel"), panel);
    EXPECT_EQ(SceneObject::Find("UIRoot/none"), nullptr);
    EXPECT_EQ(ui->FindChild("panel"), panel);
    SceneObject::DestroyImmediate(panel);
    EXPECT_EQ(SceneObject::Find("panel"), second);
    // Destroying the child also took it out of its parent's list, so no dangling pointer stays
    // there.
    EXPECT_EQ(ui->ChildCount(), 0);
}

TEST(SceneObject, ComponentsByTypeHereAndAnywhere) {
    std::vector<std::string> log;  // outlives the scene, whose teardown still reports
    Scene scene(nullptr);
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", a);
    auto* j = b->AddComponent<Journal>(&log, "j");
    b->AddComponent<Other>();
    EXPECT_EQ(b->GetComponent<Journal>(), j);
    EXPECT_EQ(a->GetComponent<Journal>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Journal>(), j);
    // The search upwards starts at the object itself, so b finds its own component.
    EXPECT_EQ(b->GetComponentInParent<Journal>(), j);
    auto* c = SceneObject::Create("c", a);
    auto* j2 = c->AddComponent<Journal>(&log, "j2");
    std::vector<Journal*> all;
    a->GetComponentsInChildren(all);
    // Results follow the order of the children: b was created before c.
    EXPECT_EQ(all, (std::vector<Journal*>{j, j2}));
    SceneObject::DestroyImmediate(c);
    EXPECT_EQ(scene.FindObjectOfType<Journal>(), j);
    EXPECT_EQ(scene.FindObjectOfType<Component>(), j);  // derived types match
    a->SetActive(false);
    // Inactive objects are skipped unless the argument is true, as on the next line.
    EXPECT_EQ(scene.FindObjectOfType<Journal>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Journal>(true), j);
    a->SetActive(true);
    // Given a component, this destroys just that component; its object b lives on and can still be
    // asked.
    SceneObject::DestroyImmediate(j);
    EXPECT_EQ(b->GetComponent<Journal>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Journal>(), nullptr);
}

TEST(SceneObject, WorldTransformComposesPositionRotationScaleAndMirroring) {
    Scene scene(nullptr);
    auto* parent = SceneObject::Create("parent");
    parent->SetLocalPosition({10, 5, -1});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    auto* child = SceneObject::Create("child", parent);
    child->SetLocalPosition({1, 0, -0.5f});
    // Rotated 90 degrees: local +x points to world +y, scaled by 2.
    ExpectNear(child->Position(), {10, 7, -1.5f});
    EXPECT_NEAR(child->Rotation(), 90, 1e-4);
    ExpectNear(child->InverseTransformPoint(child->Position()), {0, 0, 0});

    // Mirroring on x flips local +x to world -x.
    auto* m = SceneObject::Create("m");
    m->SetLocalScale({-1, 1, 1});
    auto* n = SceneObject::Create("n", m);
    n->SetLocalPosition({3, 1, 0});
    ExpectNear(n->Position(), {-3, 1, 0});

    // Moving the parent moves the child; the cached world transform follows.
    auto version = child->TransformVersion();
    parent->SetLocalPosition({0, 0, 0});
    // The version grows although only the parent was touched, so code that caches by version sees
    // moves made higher up in the tree.
    EXPECT_GT(child->TransformVersion(), version);
    ExpectNear(child->Position(), {0, 2, -0.5f});

    // Reparenting keeps the world placement.
    child->SetParent(m);
    ExpectNear(child->Position(), {0, 2, -0.5f});
    // Under a mirrored parent, a scale of (-2, -2) with half a turn places the child just as (2,
    // 2) does. The product is 4 either way, so the test does not fix the signs.
    EXPECT_NEAR(child->LossyScale().x * child->LossyScale().y, 4, 1e-4);
    // SetPosition takes world coordinates: under the parent mirrored on x, the local position has
    // to become (-4, 4, 4).
    child->SetPosition({4, 4, 4});
    ExpectNear(child->Position(), {4, 4, 4});
}

TEST(SceneObject, RefReadsNullOnceDestroyed) {
    Scene scene(nullptr);
    auto* o = SceneObject::Create("o");
    auto* c = o->AddComponent<Other>();
    engine::Ref<SceneObject> ro(o);
    engine::Ref<Other> rc(c);
    EXPECT_EQ(ro.Get(), o);
    SceneObject::Destroy(o);
    EXPECT_EQ(ro.Get(), o);  // deferred: still there until the end of the frame
    // The deferred Destroy is carried out here. The component goes with its object, so both
    // references read as null although only the object was destroyed by name.
    scene.EndOfFrame();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
}

TEST(SceneObject, LayerIsClampedToThe32Layers) {
    Scene scene(nullptr);
    auto* o = SceneObject::Create("o");
    o->SetLayer(5);
    EXPECT_EQ(o->Layer(), 5);
    o->SetLayer(40);
    // A layer serves as a bit number in the 32-bit culling mask of a camera, as in 1u << 3, so 0
    // to 31 are the usable values. 40 becomes 31 and -1 becomes 0.
    EXPECT_EQ(o->Layer(), 31);
    o->SetLayer(-1);
    EXPECT_EQ(o->Layer(), 0);
}

}  // namespace

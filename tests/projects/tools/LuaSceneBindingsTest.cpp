// What a tool's script reaches of the engine: the clock, the screen, input,
// scene objects of its own with their updates, sprites, materials and sounds,
// and render textures. A script never reaches the program's objects, what it
// made goes with the tool, and its failures stay its own.
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_platform.h>
#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <map>
#include <optional>

#include "../ProjectsTestSupport.h"
#include "ScriptTestSupport.h"
#include "engine/AppServices.h"
#include "engine/AudioDevice.h"
#include "engine/AudioTestSupport.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "engine/Material.h"
#include "engine/SceneRenderer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Window.h"
#include "projects/tools/LuaBindings.h"
#include "projects/tools/TCUIController.h"
#include "services/images/GM.h"
#include "support/AllocationCount.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using namespace projecttest;

// Runs short Lua scripts against a live engine and compares what they report with what C++ sees. A
// test writes its files below tool_, runs a script through Do or Run, steps app_ where frames
// matter, and reads back globals or a returned table as strings. Do hands back the error text,
// empty when the script went through, while Run puts it under the key "error", so that key is
// checked before the others are read. The scene is shared with the program's objects, and a
// script's own are told apart by the "tool:" prefix on their names. Tests about a tool's end close
// the session or leave the runner's screen, then look for leftovers.
class LuaSceneBindingsTest : public scripttest::ScriptTest<ProjectScreenTest> {
  protected:
    // The base goes first because tool_ is made from Root() and Open() writes into session_. The
    // folder has to exist before a test writes pictures or sounds straight into it.
    void SetUp() override {
        ScriptTest::SetUp();
        tool_ = Root() / "tool";
        fs::create_directories(tool_);
        Open();
    }
    // The session as a tool in tool_ has it, installed.
    void Open() {
        // tool_.string() ends in "tool" with no separator, so the slash is added by hand. The
        // folder and the name are filled in before Install, so no script runs on a session that
        // lacks them.
        session_->folder = tool_.string() + "/";
        session_->packageName = "Demo";
        Install();
    }
    // Open() follows the base's restart because the folder, the package name and the bindings must
    // be in place before the next script runs under the new limits.
    void Restart(LuaManager::Limits limits) {
        ScriptTest::Restart(limits);
        Open();
    }
    // Live objects a script named so (the engine keeps a tool's names behind
    // a prefix).
    int Alive(const std::string& name) const {
        // Empty slots and objects already marked destroyed are passed over, so an object counts as
        // gone from the moment it is destroyed, even while the scene's list still has an entry for
        // it.
        int n = 0;
        for (const auto& o : scene_.Objects())
            if (o && !o->IsDestroyed() && o->Name() == "tool:" + name) ++n;
        return n;
    }
    // Gives the first live match, or nullptr when there is none. The pointer does not own the
    // object, so it is good only as long as the object stays in the scene.
    engine::SceneObject* Named(const std::string& name) const {
        for (const auto& o : scene_.Objects())
            if (o && !o->IsDestroyed() && o->Name() == "tool:" + name) return o.get();
        return nullptr;
    }
    // A picture of one colour but for its top row.
    static void WritePicture(const fs::path& path, int w, int h, std::uint32_t fill,
                             std::uint32_t top) {
        fs::create_directories(path.parent_path());
        engine::Image image(w, h, fill);
        // Image rows count from the bottom, so h - 1 is the top row. Having one row differ lets a
        // test notice a picture that was loaded or drawn upside down.
        for (int x = 0; x < w; ++x) image.SetPixel(x, h - 1, top);
        std::string error;
        // A failed ASSERT here leaves only this helper, not the test that called it, so the test
        // goes on and fails again at its own checks.
        ASSERT_TRUE(image.SavePNG(path.string(), &error)) << error;
    }

    // Stands one level below Root(), which leaves room for files beside it that a tool must not
    // reach, such as outside.wav.
    fs::path tool_;
};

TEST_F(LuaSceneBindingsTest, TimeScreenAndApplicationReadTheEngineAndScriptsCannotChangeThem) {
    // The screen size is global to the process. It is kept here and put back right after the
    // script, ahead of the first ASSERT, since a failing ASSERT returns at once and would leave
    // 360 x 640 to later tests.
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    engine::Screen::SetSize(360, 640);
    app_.Step(3);
    // Writing to a field is tried inside pcall, which gives false when the assignment raises an
    // error. The list after the script names the keys that Run reads from the returned table.
    const auto got = Run(R"(
        local wrote = pcall(function() Time.time = 1 end)
        local resized = pcall(function() Screen.width = 1 end)
        return {time = Time.time, dt = Time.deltaTime, frames = Time.frameCount,
                real = Time.realtimeSinceStartup, w = Screen.width, h = Screen.height,
                platform = Application.platform, version = Application.version,
                wrote = wrote, resized = resized, none = Time.nothing})",
                         {"time", "dt", "frames", "real", "w", "h", "platform", "version", "wrote",
                          "resized", "none"});
    engine::Screen::SetSize(w, h);
    ASSERT_FALSE(got.count("error")) << got.at("error");
    const engine::Clock& clock = app_.GetClock();
    // No frame is stepped between the script and this check, so the clock still stands where the
    // script read it and the values can be compared directly.
    EXPECT_DOUBLE_EQ(std::stod(got.at("time")), clock.Time());
    EXPECT_DOUBLE_EQ(std::stod(got.at("dt")), 0.05);
    EXPECT_EQ(std::stoll(got.at("frames")), clock.FrameCount());
    // Real time runs on while the test works, so the script's reading can only be held between
    // zero and a later reading, not matched exactly.
    EXPECT_GE(std::stod(got.at("real")), 0);
    EXPECT_LE(std::stod(got.at("real")), clock.RealTime());
    EXPECT_EQ(got.at("w"), "360");
    EXPECT_EQ(got.at("h"), "640");
    EXPECT_EQ(got.at("platform"), SDL_GetPlatform());
    EXPECT_EQ(got.at("version"), engine::ProductVersion());
    EXPECT_EQ(got.at("wrote"), "false");
    EXPECT_EQ(got.at("resized"), "false");
    // Reading an unknown field gives nil and raises nothing, unlike writing to a known one.
    EXPECT_EQ(got.at("none"), "nil");
}

// Each key is followed through two frames: the one after the press, where it is held and newly
// down, and the one after the release, where it is no longer held and newly up.
TEST_F(LuaSceneBindingsTest, InputAnswersKeysByTheirCodesAndThePointerAndTouches) {
    const struct {
        const char* name;
        SDL_Scancode key;
    } keys[] = {{"A", SDL_SCANCODE_A},           {"Z", SDL_SCANCODE_Z},
                {"Alpha0", SDL_SCANCODE_0},      {"Alpha1", SDL_SCANCODE_1},
                {"Keypad0", SDL_SCANCODE_KP_0},  {"F12", SDL_SCANCODE_F12},
                {"Space", SDL_SCANCODE_SPACE},   {"LeftArrow", SDL_SCANCODE_LEFT},
                {"Return", SDL_SCANCODE_RETURN}, {"LeftShift", SDL_SCANCODE_LSHIFT}};
    engine::InputInjector in(app_);
    for (const auto& k : keys) {
        in.KeyDown(k.key);
        // An injected event is seen by scripts once a frame has been stepped, so each press and
        // release is followed by one step before the script asks.
        app_.Step(1);
        // The key's name is stored as a global so that the script run after the release can look
        // up the same code. B is in no row of the table, so it shows that one key's press does not
        // answer for another.
        EXPECT_EQ(Do(std::string("name = '") + k.name +
                     "' held, down, other = Input.GetKey(KeyCode[name]), "
                     "Input.GetKeyDown(KeyCode[name]), Input.GetKey(KeyCode.B)"),
                  "");
        EXPECT_EQ(Global("held"), "true") << k.name;
        EXPECT_EQ(Global("down"), "true") << k.name;
        EXPECT_EQ(Global("other"), "false") << k.name;
        in.KeyUp(k.key);
        app_.Step(1);
        EXPECT_EQ(Do("held, up = Input.GetKey(KeyCode[name]), Input.GetKeyUp(KeyCode[name])"), "");
        EXPECT_EQ(Global("held"), "false") << k.name;
        EXPECT_EQ(Global("up"), "true") << k.name;
    }

    in.MouseMove(30, 40);
    in.MouseDown(engine::MouseButton::Right, 30, 40);
    in.TouchDown(3, 50, 60);
    app_.Step(1);
    // Script buttons are counted from 0 for the left and 1 for the right, and 7 is none.
    // Converting 0/0 or 1e300 to an integer is undefined in C++, so such numbers have to be turned
    // away before they become a key index.
    const auto got =
        Run(R"(
        local x, y = Input.GetMousePosition()
        return {x = x, y = y, right = Input.GetMouseButtonDown(1),
                left = Input.GetMouseButton(0), touches = Input.touchCount,
                counted = Input.GetTouchCount(), nan = Input.GetKey(0/0),
                huge = Input.GetKey(1e300), negative = Input.GetKey(-1),
                button = Input.GetMouseButton(7)})",
            {"x", "y", "right", "left", "touches", "counted", "nan", "huge", "negative", "button"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    const engine::Input& input = app_.GetInput();
    EXPECT_EQ(std::stof(got.at("x")), input.PointerX());
    EXPECT_EQ(std::stof(got.at("y")), input.PointerY());
    EXPECT_EQ(got.at("right"), "true");
    EXPECT_EQ(got.at("left"), "false");
    // Without this the next comparison would also hold for two zeros, and a touch that got lost
    // would go unnoticed.
    ASSERT_GT(input.TouchCount(), 0);
    EXPECT_EQ(got.at("touches"), std::to_string(input.TouchCount()));
    EXPECT_EQ(got.at("counted"), got.at("touches"));
    for (const char* bad : {"nan", "huge", "negative", "button"})
        EXPECT_EQ(got.at(bad), "false") << bad << ": no such key or button";
}

TEST_F(LuaSceneBindingsTest, ToolObjectsAreTheToolsOwnAndTheirNumbersAreBounded) {
    engine::SceneObject* program = engine::SceneObject::Create("Program");
    // The calls build on each other. The world position is read while hero is still unrotated, hat
    // is already hero's child when hero is offered to it as a child, and "42 and nil" is simply
    // nil in Lua, so that call asks for no parent.
    const auto got =
        Run(R"(
        local hero = Scene.NewObject("hero")
        local hat = Scene.NewObject("hat")
        local placed = hat:SetParent(hero)
        hero:SetPosition(10, 20)
        hero:SetScale(2)
        hat:SetPosition(1, 2)
        local wx, wy = hat:GetWorldPosition()
        hero:SetRotation(370)
        local turned = hero:GetRotation()
        hero:SetRotation(0/0)
        local cycle = hero:SetParent(hat)
        local self = hero:SetParent(hero)
        local foreign = hero:SetParent(42 and nil)
        hero:SetPosition(1e300, -1/0, 0/0)
        local fx, fy, fz = hero:GetPosition()
        local gone = Scene.NewObject("gone")
        gone:Destroy()
        return {placed = placed, wx = wx, wy = wy, turned = turned, rot = hero:GetRotation(),
                cycle = cycle, self = self, fx = fx, fy = fy, fz = fz,
                parent = hat:GetParent() == hero, top = tostring(hero:GetParent()),
                found = Scene.Find("hat") == hat, program = tostring(Scene.Find("Program")),
                gone = tostring(gone:GetName()), foundGone = tostring(Scene.Find("gone")),
                children = hero:GetChildCount(), first = hero:GetChild(0):GetName(),
                past = tostring(hero:GetChild(1))})",
            {"placed", "wx", "wy", "turned", "rot", "cycle", "self", "fx", "fy", "fz", "parent",
             "top", "found", "program", "gone", "foundGone", "children", "first", "past"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("placed"), "true");
    // The child's local place is scaled by its parent and then moved: 10 + 2 * 1 = 12 across and
    // 20 + 2 * 2 = 24 up.
    EXPECT_EQ(got.at("wx"), "12");
    EXPECT_EQ(got.at("wy"), "24");
    // Full turns are dropped: 370 - 360 = 10.
    EXPECT_EQ(got.at("turned"), "10");
    EXPECT_EQ(got.at("rot"), "0") << "a rotation that is no number is none";
    // hat already hangs below hero, so hanging hero below hat would close a ring. The call answers
    // false and leaves the tree alone, which the parent check further down confirms.
    EXPECT_EQ(got.at("cycle"), "false");
    EXPECT_EQ(got.at("self"), "false");
    // Coordinates are held within a million either way. 1e300 becomes 1000000, minus infinity
    // becomes -1000000, and a value that is no number becomes 0.
    EXPECT_EQ(got.at("fx"), "1000000");
    EXPECT_EQ(got.at("fy"), "-1000000");
    EXPECT_EQ(got.at("fz"), "0");
    EXPECT_EQ(got.at("parent"), "true");
    EXPECT_EQ(got.at("top"), "nil") << "the tool's hidden root is not handed out";
    EXPECT_EQ(got.at("found"), "true");
    EXPECT_EQ(got.at("program"), "nil") << "a script never finds the program's objects";
    EXPECT_EQ(got.at("gone"), "nil");
    EXPECT_EQ(got.at("foundGone"), "nil");
    // Children are counted from 0, so with one child GetChild(0) is hat and GetChild(1) is already
    // past the end and gives nil.
    EXPECT_EQ(got.at("children"), "1");
    EXPECT_EQ(got.at("first"), "hat");
    EXPECT_EQ(got.at("past"), "nil");
    EXPECT_EQ(Alive("hero"), 1);
    EXPECT_EQ(Alive("gone"), 0);
    EXPECT_EQ(program->Parent(), nullptr);
    EXPECT_FALSE(program->IsDestroyed());
    // The engine knows the object as "tool:hero", so a search for the bare name finds nothing, and
    // a tool cannot shadow a program object by choosing the same name.
    EXPECT_EQ(engine::SceneObject::Find("hero"), nullptr)
        << "the program never takes a tool's object for one of its own";
    EXPECT_EQ(engine::SceneObject::Find("Program"), program);

    // A bounded number of objects.
    const std::string many = Do("for i = 1, 5000 do Scene.NewObject('m') end");
    // The loop asks for far more objects than one tool may hold, so it must end in an error that
    // names the limit. An empty string here would mean that all 5000 were made.
    EXPECT_NE(many.find("at most"), std::string::npos) << many;
}

// However the tool's end comes about, its objects go and the program's stay.
TEST_F(LuaSceneBindingsTest, ToolObjectsGoWhenTheSessionCloses) {
    // Objects are not expected to be gone the moment Close returns. The test looks after a frame
    // or after a collection, and either one alone must be enough to finish the removal.
    const struct {
        const char* how;
        std::function<void(engine::App&)> after;
    } ways[] = {
        {"the next frame", [](engine::App& app) { app.Step(1); }},
        {"the collection after closing", [](engine::App&) { LuaManager::Inst().LuaGC(); }},
    };
    for (const auto& way : ways) {
        // Each pass needs an open session again, because the pass before it closed the one in use.
        Restart({});
        engine::SceneObject* program = engine::SceneObject::Create("Program");
        // kept is a global, so the script still holds its object after the close, while child is
        // reachable only through the scene. Both cases have to be cleared away.
        ASSERT_EQ(Do(R"(
            kept = Scene.NewObject("made")
            local child = Scene.NewObject("child")
            child:SetParent(kept))"),
                  "");
        ASSERT_EQ(Alive("made"), 1) << way.how;
        LuaBindings::Close(session_);
        way.after(app_);
        EXPECT_EQ(Alive("made"), 0) << way.how;
        EXPECT_EQ(Alive("child"), 0) << way.how;
        EXPECT_FALSE(program->IsDestroyed()) << way.how;
        // The script can still run after the close. Its calls answer nil without raising, which is
        // why Do is expected to return an empty string.
        ASSERT_EQ(Do("name = tostring(kept:GetName()) again = tostring(Scene.NewObject('x'))"), "");
        EXPECT_EQ(Global("name"), "nil") << way.how << ": a kept object answers nothing";
        EXPECT_EQ(Global("again"), "nil") << way.how << ": a closed tool makes nothing";
        // This is the program's object, so closing the tool leaves it behind. It is removed by
        // hand before the next pass makes another of the same name.
        engine::SceneObject::DestroyImmediate(program);
    }
}

// Goes through the real runner with a packed tool, where the other tests here install the bindings
// themselves. The update renames the object, so finding "updated" proves both that init made it
// and that a frame reached its function.
TEST_F(LuaSceneBindingsTest, TheRunnerTakesTheToolsObjectsAndSoundsAwayWithItsScreen) {
    fs::create_directories(Config::sys());
    FileOperate::ServeDataAssets();
    // The clip lasts half a second and is set to loop. Silence at the end therefore comes from the
    // tool's sound being stopped, not from the clip running out.
    const auto wav = audiotest::Wav(0.5);
    const std::string tool = Config::sys() + "7";
    testsupport::MakeZip(tool, {{"main.lua", R"(
        local T = {}
        function T.init(panel)
            local o = Scene.NewObject("from the tool")
            o:OnUpdate(function() o:SetName("updated") end)
            o:SetClip(AudioClip.Load("beep.wav"))
            o:SetLoop(true)
            o:Play()
        end
        return T)"},
                                {"beep.wav", std::string(wav.begin(), wav.end())}});
    auto* runner = BaseController::CreateK<TCUIController>(TCUIController::Info{tool, "Demo", "T"});
    StateManager::Instance()->Push(runner);
    Settle();
    // Without the script's table init could not have run, so the test stops here and prints the
    // runner's last error.
    ASSERT_TRUE(runner->HasTable()) << runner->LastError();
    EXPECT_EQ(Alive("updated"), 1) << runner->LastError();
    // Passing -1 makes SDL_mixer count all channels that are playing, so the check does not depend
    // on which channel the tool was given.
    EXPECT_GT(Mix_Playing(-1), 0) << "the tool's loop sounds";
    runner->ClickReturn();
    Settle(20);
    EXPECT_TRUE(Screens().empty());
    EXPECT_EQ(Alive("updated"), 0) << "never leaked into the next screen";
    EXPECT_EQ(Mix_Playing(-1), 0) << "the tool's sound stopped with it";
    LuaManager::Reset();
}

TEST_F(LuaSceneBindingsTest, UpdatesRunEachActiveFrameAndAFailingOneIsNeverCalledAgain) {
    // The failing function raises on its second call, which tells a step that is dropped after an
    // error from one that never ran. The child is itself active and sleeps only because its parent
    // does.
    ASSERT_EQ(Do(R"(
        calls, total, failing, sleeping = 0, 0, 0, 0
        local mover = Scene.NewObject("mover")
        mover:OnUpdate(function(dt) calls = calls + 1 total = total + dt end)
        local bad = Scene.NewObject("bad")
        bad:OnUpdate(function()
            failing = failing + 1
            if failing == 2 then error("a broken step") end
        end)
        local parent = Scene.NewObject("asleep")
        parent:SetActive(false)
        local child = Scene.NewObject("child")
        child:SetParent(parent)
        child:OnUpdate(function() sleeping = sleeping + 1 end))"),
              "");
    // Five frames of 0.05 s give five calls and a total of 0.25. The broken step stops at 2,
    // though three more frames follow.
    app_.Step(5);
    EXPECT_EQ(Global("calls"), "5");
    EXPECT_NEAR(std::stod(Global("total")), 5 * 0.05, 1e-9) << "each step gets the frame time";
    EXPECT_EQ(Global("failing"), "2") << "a failed step is not called again";
    EXPECT_EQ(Global("sleeping"), "0") << "an inactive object gets no step";
    EXPECT_NE(session_->lastError.find("a broken step"), std::string::npos);

    LuaBindings::Close(session_);
    app_.Step(2);
    EXPECT_EQ(Global("calls"), "5") << "no step after the tool closed";
}

// The first function counts itself and then loops for ever. Its count of 1 after three frames
// shows that it was cut off and not called again, and the 3 beside it shows that the other object
// lost no frame to it.
TEST_F(LuaSceneBindingsTest, ARunawayUpdateIsStoppedByTheBudgetAndTheOthersGoOn) {
    // A small budget keeps the endless loop short. The restart is needed because limits are handed
    // over when the Lua side is set up.
    Restart({.instructions = 200'000});
    ASSERT_EQ(Do(R"(
        spins, calls = 0, 0
        Scene.NewObject("spin"):OnUpdate(function() spins = spins + 1 while true do end end)
        Scene.NewObject("steady"):OnUpdate(function() calls = calls + 1 end))"),
              "");
    app_.Step(3);
    EXPECT_EQ(Global("spins"), "1");
    EXPECT_EQ(Global("calls"), "3");
    EXPECT_FALSE(session_->lastError.empty());
}

TEST_F(LuaSceneBindingsTest, ASteadyFrameOfUpdatesAllocatesNothing) {
    ASSERT_EQ(Do(R"(
        local total = 0
        for i = 1, 20 do
            local o = Scene.NewObject("o" .. i)
            o:OnUpdate(function(dt) total = total + dt o:SetPosition(total, 0) end)
        end)"),
              "");
    // The first frames may still grow buffers and caches, so they are left out of the count.
    app_.Step(5);
    const std::uint64_t before = allocationcount::Count();
    app_.Step(10);
    // Ten frames of twenty objects make 200 calls from C++ into Lua, each with a SetPosition back
    // into the engine. One allocation in any of them breaks the equality.
    EXPECT_EQ(allocationcount::Count(), before);
}

TEST_F(LuaSceneBindingsTest, SpritesShowAToolsTextureWithColourSortingMaterialAndShader) {
    WritePicture(tool_ / "pic.png", 6, 4, engine::PackRGBA(0, 255, 0, 255),
                 engine::PackRGBA(255, 0, 0, 255));
    // The camera belongs to the program, and isMain lets the script find it. Its place and size,
    // 3, 4 and 7, differ from each other so that swapped results would show.
    engine::SceneObject* eye = engine::SceneObject::Create("camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->isMain = true;
    camera->orthographicSize = 7;
    eye->SetPosition({3, 4, -10});
    // The refused shaders come before the accepted one, and the material colour is set between
    // them, so the final state also shows that a refusal changes nothing and that a new shader
    // keeps the colour.
    const auto got = Run(R"(
        local o = Scene.NewObject("sprite")
        o:SetSprite(GM.Texture("pic.png"), 2)
        o:SetSpriteColor(255, 128, 0)
        o:SetSortingOrder(5)
        local wrongShader, why = o:SetShader("../../secret")
        local uiShader = o:SetShader("UI/Default")
        o:SetMaterialColor(0, 0, 255, 128)
        local shader = o:SetShader("Unlit/Texture")
        local r, g, b, a = o:GetMaterialColor()
        local notTexture = pcall(o.SetSprite, o, "pic.png")
        local cx, cy, size = Scene.MainCamera()
        return {wrongShader = wrongShader, why = why, uiShader = uiShader, shader = shader,
                name = o:GetShader(), b = b, a = a, order = o:GetSortingOrder(),
                notTexture = notTexture, cx = cx, cy = cy, size = size})",
                         {"wrongShader", "why", "uiShader", "shader", "name", "b", "a", "order",
                          "notTexture", "cx", "cy", "size"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("wrongShader"), "false");
    EXPECT_NE(got.at("why"), "nil");
    EXPECT_EQ(got.at("uiShader"), "false") << "only the shaders made for sprites";
    EXPECT_EQ(got.at("shader"), "true");
    EXPECT_EQ(got.at("name"), "Unlit/Texture");
    EXPECT_EQ(got.at("b"), "255") << "the material colour stays over a change of shader";
    EXPECT_EQ(got.at("a"), "128");
    EXPECT_EQ(got.at("order"), "5");
    EXPECT_EQ(got.at("notTexture"), "false");
    EXPECT_EQ(got.at("cx"), "3");
    EXPECT_EQ(got.at("cy"), "4");
    EXPECT_EQ(got.at("size"), "7");

    engine::SceneObject* o = Named("sprite");
    ASSERT_NE(o, nullptr);
    auto* sprite = o->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->sprite.texture, nullptr);
    EXPECT_EQ(sprite->sprite.texture->Width(), 6);
    // The picture is 4 rows high and rows count from the bottom: row 0 must be the green fill and
    // row 3 the red top row.
    EXPECT_EQ(sprite->sprite.texture->GetPixel(1, 0).g, 1.0f);
    EXPECT_EQ(sprite->sprite.texture->GetPixel(1, 3).r, 1.0f) << "the top row stays on top";
    // Six pixels at 2 pixels a unit make a sprite 3 units wide.
    EXPECT_FLOAT_EQ(sprite->sprite.SizeInUnits().x, 3) << "two pixels a unit";
    EXPECT_FLOAT_EQ(sprite->color.g, 128 / 255.0f);
    EXPECT_EQ(sprite->sortingOrder, 5);
    ASSERT_NE(sprite->material, nullptr);
    EXPECT_FLOAT_EQ(sprite->material->GetColor("_Color").b, 1);
    // Closing the tool would not remove this camera, since it is the program's, so the test
    // destroys it.
    engine::SceneObject::DestroyImmediate(eye);
}

// What a script draws into a render texture shows on its sprite, in the
// program's camera, tinted by the sprite's colour and drawn by its order.
TEST_F(LuaSceneBindingsTest, ToolSpritesAreDrawnByTheProgramsCameras) {
    engine::SceneObject* eye = engine::SceneObject::Create("camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    // An orthographic size is half the height of the view, so this camera shows 2 units on 32
    // pixels, or 16 pixels a unit.
    camera->orthographicSize = 1;
    camera->targetTexture = engine::RenderTarget::Create(32, 32);
    ASSERT_NE(camera->targetTexture, nullptr);
    eye->SetPosition({0, 0, -10});
    // The texture is 4 pixels square, white with its upper two rows blue. At 2 pixels a unit the
    // back sprite is 2 units wide and fills the view, and at 8 the front one is half a unit wide.
    ASSERT_EQ(Do(R"(
        local rt = RenderTexture.New(4, 4)
        rt:Clear(255, 255, 255, 255)
        rt:DrawRect(0, 0, 4, 2, 0, 0, 255, 255)
        local back = Scene.NewObject("back")
        back:SetSprite(rt, 2)
        back:SetSpriteColor(255, 128, 255)
        local front = Scene.NewObject("front")
        front:SetSprite(rt, 8)
        front:SetSortingOrder(1)
        front:SetPosition(0.5, -0.5)
        front:SetMaterialColor(0, 255, 0))"),
              "");
    engine::SceneRenderer renderer;
    renderer.Render(*camera);
    const engine::Image shot = camera->targetTexture->ReadPixels();
    camera->targetTexture->SavePNG(
        (fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "projects" / "tool-sprites.png").string());
    // The back sprite fills the view: its top half blue, its bottom half white
    // tinted pink.
    const engine::Color top = shot.PixelColor(4, 28), bottom = shot.PixelColor(4, 4);
    EXPECT_LT(top.r, 0.1f);
    EXPECT_GT(top.b, 0.9f);
    EXPECT_GT(bottom.r, 0.9f);
    // White times a green of 128 / 255 is about 0.5. The blue half has no green to lose, which is
    // why the tint shows only in the lower half.
    EXPECT_NEAR(bottom.g, 0.5f, 0.05f);
    EXPECT_GT(bottom.b, 0.9f);

    // The front one, half a unit a side, green through its material, on top.
    const engine::Color front = shot.PixelColor(23, 6);
    EXPECT_LT(front.r, 0.1f);
    EXPECT_GT(front.g, 0.9f);
    engine::SceneObject::DestroyImmediate(eye);
}

TEST_F(LuaSceneBindingsTest, RenderTexturesDrawReadBackAndSaveLikeTheCanvas) {
    WritePicture(tool_ / "pic.png", 2, 2, engine::PackRGBA(0, 0, 255, 255),
                 engine::PackRGBA(255, 255, 255, 255));
    // A side of zero or less, one that is too large and one that is no number each have to raise
    // an error instead of giving back a texture.
    for (const char* bad : {"RenderTexture.New(0, 4)", "RenderTexture.New(4, -1)",
                            "RenderTexture.New(4096, 4)", "RenderTexture.New(0/0, 4)"}) {
        EXPECT_NE(Do(std::string("local r = ") + bad), "") << bad;
    }
    // The red block covers x 0 to 3 and y 0 to 1. The 2 x 2 picture placed at 6, 2 puts its white
    // top row on y 2 and its blue row on y 3, and the green line runs along y 3 from x 0 to 3.
    const auto got = Run(R"(
        local rt = RenderTexture.New(8, 4)
        rt:Clear(0, 0, 0, 255)
        rt:DrawRect(0, 0, 4, 2, 255, 0, 0, 255)
        rt:DrawTexture(GM.Texture("pic.png"), 6, 2)
        rt:DrawLine(0, 3, 3, 3, 0, 255, 0, 255)
        local function px(x, y) return table.concat({rt:GetPixel(x, y)}, ",") end
        local self = pcall(rt.DrawTexture, rt, rt, 0, 0)
        local up = GM.SaveImg(rt, "../escape")
        local ok, name = GM.SaveImg(rt, "shot.png")
        local w, h = rt:GetSize()
        local _, _, ow, oh = rt:Object():GetBounds()
        local o = Scene.NewObject("shows it")
        o:SetSprite(rt)
        return {red = px(1, 1), black = px(5, 0), blue = px(7, 3), white = px(6, 2),
                green = px(1, 3),
                outside = px(8, 0), self = self, up = up, ok = ok, name = name,
                w = w, h = h, ow = ow, oh = oh})",
                         {"red", "black", "blue", "white", "green", "outside", "self", "up", "ok",
                          "name", "w", "h", "ow", "oh"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("red"), "255,0,0,255") << "y runs down from the top, as on the canvas";
    EXPECT_EQ(got.at("black"), "0,0,0,255");
    EXPECT_EQ(got.at("blue"), "0,0,255,255");
    EXPECT_EQ(got.at("white"), "255,255,255,255") << "a drawn picture's top row is on top";
    EXPECT_EQ(got.at("green"), "0,255,0,255");
    // GetPixel gives no values at all outside the texture, so the table handed to concat is empty
    // and the text is too.
    EXPECT_EQ(got.at("outside"), "");
    EXPECT_EQ(got.at("self"), "false");
    EXPECT_EQ(got.at("up"), "false");
    EXPECT_EQ(got.at("ok"), "true");
    EXPECT_EQ(got.at("name"), "shot.png");
    EXPECT_EQ(got.at("w"), "8");
    EXPECT_EQ(got.at("h"), "4");
    EXPECT_EQ(got.at("ow"), "8");
    EXPECT_EQ(got.at("oh"), "4");
    EXPECT_FALSE(fs::exists(Root() / "escape.png"));
    // Only the save that went through is noted in the session. The refused name leaves no entry.
    EXPECT_EQ(session_->saved, std::vector<std::string>{"shot.png"});
    auto saved = engine::Image::Load(Config::PaintFolder() + "shot.png");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->Width(), 8);
    // Script rows run down and image rows run up. In a picture 4 high, memory row 2 is script row
    // 1, inside the red block, and memory row 0 is script row 3, where the blue is.
    EXPECT_EQ(saved->PixelColor(1, 2).r, 1.0f) << "the red top left, rows bottom-up in memory";
    EXPECT_EQ(saved->PixelColor(7, 0).b, 1.0f);
    auto* sprite = Named("shows it")->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite.texture->Width(), 8);
}

// A tool shows its own scene in its panel: its objects drawn into a render
// texture, which an image of the panel shows.
TEST_F(LuaSceneBindingsTest, AToolDrawsItsOwnObjectsIntoARenderTexture) {
    const std::uint32_t red = engine::PackRGBA(255, 0, 0, 255);
    const std::uint32_t green = engine::PackRGBA(0, 255, 0, 255);
    WritePicture(tool_ / "red.png", 2, 2, red, red);
    WritePicture(tool_ / "green.png", 2, 2, green, green);
    // The last arguments of DrawObject are the centre of the view and half its height, so 4 units
    // fall on 16 pixels, or 4 pixels a unit. body lands on 8, 8, hand one unit right and up on 12,
    // 4, and hidden would land on 4, 12.
    const auto got = Run(R"(
        local rt = RenderTexture.New(16, 16)
        rt:Clear(0, 0, 0, 255)
        local body = Scene.NewObject("body")
        body:SetSprite(GM.Texture("red.png"), 2)
        local hand = Scene.NewObject("hand")
        hand:SetSprite(GM.Texture("green.png"), 2)
        hand:SetParent(body)
        hand:SetPosition(1, 1)
        local hidden = Scene.NewObject("hidden")
        hidden:SetSprite(GM.Texture("green.png"), 2)
        hidden:SetParent(body)
        hidden:SetPosition(-1, -1)
        hidden:SetActive(false)
        local drawn = rt:DrawObject(body, 0, 0, 2)
        local gone = Scene.NewObject("gone")
        gone:Destroy()
        local function px(x, y) return table.concat({rt:GetPixel(x, y)}, ",") end
        local panel = UI.Component(100, 100)
        panel:AddChild(rt:Object())
        return {drawn = drawn, body = px(8, 8), hand = px(12, 4), corner = px(1, 14),
                hidden = px(4, 12), gone = rt:DrawObject(gone, 0, 0, 2),
                shown = panel:NumChildren()})",
                         {"drawn", "body", "hand", "corner", "hidden", "gone", "shown"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("drawn"), "true");
    EXPECT_EQ(got.at("body"), "255,0,0,255");
    EXPECT_EQ(got.at("hand"), "0,255,0,255") << "children come along, world up at the top";
    // The corner keeps the black of the Clear, so drawing an object adds to the texture and does
    // not wipe it first.
    EXPECT_EQ(got.at("corner"), "0,0,0,255");
    EXPECT_EQ(got.at("hidden"), "0,0,0,255") << "an inactive object is not drawn";
    // A destroyed object makes DrawObject answer false without raising an error.
    EXPECT_EQ(got.at("gone"), "false");
    EXPECT_EQ(got.at("shown"), "1");
}

TEST_F(LuaSceneBindingsTest, AToolHoldsABoundedNumberOfRenderTexturesAndMayLetGoOfThem) {
    // Sixteen is exactly what a tool may hold at once. The global table keeps all of them
    // referenced, so the next one has to fail.
    EXPECT_EQ(Do("held = {} for i = 1, 16 do held[i] = RenderTexture.New(4, 4) end"), "");
    const std::string more = Do("extra = RenderTexture.New(4, 4)");
    EXPECT_NE(more.find("at most"), std::string::npos) << more;
    // Each texture of this loop is garbage as soon as its turn ends, but Lua collects when it sees
    // fit. Making 40 under a limit of 16 works only if unreferenced ones are reclaimed in time.
    EXPECT_EQ(Do("held = nil for i = 1, 40 do local r = RenderTexture.New(4, 4) end"), "")
        << "those let go of make room";
}

TEST_F(LuaSceneBindingsTest, SoundsLoadOnlyThroughThePathGuardAndPlayOnToolObjects) {
    const auto wav = audiotest::Wav(0.5);
    WriteFile(tool_ / "beep.wav", std::string(wav.begin(), wav.end()));
    WriteFile(Root() / "outside.wav", std::string(wav.begin(), wav.end()));
    WriteFile(tool_ / "noise.wav", "not a sound");
    // An absolute path is fine as long as it points into the tool's folder. The outside file is a
    // proper sound, so only its place can be the reason for refusing it, while noise.wav is in the
    // right place and fails by its content.
    const struct {
        std::string path;
        bool loads;
    } cases[] = {
        {"beep.wav", true},
        {(tool_ / "beep.wav").string(), true},
        {"../outside.wav", false},
        {(Root() / "outside.wav").string(), false},
        {"missing.wav", false},
        {"noise.wav", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The path goes in through the Lua stack and not as script text, so no character in it
        // needs escaping. The environment lies below the value at -2, setfield takes the value
        // off, and the final pop removes the environment.
        lua_State* L = LuaManager::Inst().State();
        env_.Push(L);
        lua_pushstring(L, c.path.c_str());
        lua_setfield(L, -2, "path");
        lua_pop(L, 1);
        ASSERT_EQ(Do("clip, why = AudioClip.Load(path)"), "") << c.path;
        EXPECT_EQ(Global("clip") != "nil", c.loads) << c.path << ": " << Global("why");
        if (!c.loads) {
            EXPECT_NE(Global("why"), "nil") << c.path << " gives a reason";
        }
    }
    // Playing is read before Stop and again after it. The clip is half a second long and looped,
    // so it cannot have ended by itself in between.
    const auto got = Run(R"(
        local clip = AudioClip.Load("beep.wav")
        local o = Scene.NewObject("speaker")
        o:SetClip(clip)
        o:SetVolume(7)
        o:SetLoop(true)
        o:Play()
        local playing = o:IsPlaying()
        o:Stop()
        return {length = clip:GetLength(), name = clip:GetName(), volume = o:GetVolume(),
                loop = o:GetLoop(), playing = playing, stopped = o:IsPlaying(),
                bad = pcall(o.SetClip, o, "beep.wav")})",
                         {"length", "name", "volume", "loop", "playing", "stopped", "bad"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_NEAR(std::stod(got.at("length")), 0.5, 0.01);
    // A clip is named after its file without the extension.
    EXPECT_EQ(got.at("name"), "beep");
    EXPECT_EQ(got.at("volume"), "1") << "a volume is at most 1";
    EXPECT_EQ(got.at("loop"), "true");
    EXPECT_EQ(got.at("playing"), "true");
    EXPECT_EQ(got.at("stopped"), "false");
    // SetClip wants a loaded clip. Handing it a path raises an error, so a script cannot go round
    // AudioClip.Load and its check of the path.
    EXPECT_EQ(got.at("bad"), "false");
}

}  // namespace

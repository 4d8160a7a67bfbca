/*
 * Gives the UI tests a common starting state and short calls for input and time. A touch helper
 * builds an event with Ev and hands it straight to the root, so its effects have happened when the
 * helper returns. Timers move only in Frames.
 */
#pragma once
// Shared set-up for the UI tests: a fresh root of 720 x 1280 with a scale of
// 1, and helpers that deliver touches as the platform would.
#include <gtest/gtest.h>

#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace uitest {

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::Root::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ui::Package::SetStringsSource(std::nullopt);
        // Screen and design size are equal, so coordinates passed to the touch helpers are also
        // design coordinates.
        root().SetScreenSize(720, 1280);
        root().SetContentScale(720, 1280);
    }
    void TearDown() override {
        ui::Root::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
    }
    static ui::Root& root() { return ui::Root::Inst(); }

    // The position goes into the screen field; the root does the conversion to design units. The
    // id tells one finger from another, so a touch must keep the same id from begin to end.
    static ui::InputEvent Ev(ui::InputEvent::Type t, float x, float y, int id = 1,
                             bool mouse = false) {
        ui::InputEvent e;
        e.type = t;
        e.screen = {x, y};
        e.touchId = id;
        e.isMouse = mouse;
        return e;
    }
    static void Down(float x, float y, int id = 1, bool mouse = false) {
        root().HandleInput(Ev(ui::InputEvent::Type::TouchBegin, x, y, id, mouse));
    }
    static void Move(float x, float y, int id = 1, bool mouse = false) {
        root().HandleInput(Ev(ui::InputEvent::Type::TouchMove, x, y, id, mouse));
    }
    static void Up(float x, float y, int id = 1, bool mouse = false) {
        root().HandleInput(Ev(ui::InputEvent::Type::TouchEnd, x, y, id, mouse));
    }
    // No frame runs between press and release.
    static void Tap(float x, float y, int id = 1) {
        Down(x, y, id);
        Up(x, y, id);
    }
    // Advances n * dt seconds in n separate updates, so per-frame callbacks run n times.
    static void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) root().UpdateTimers(dt);
    }
};

inline std::string FixturePath(const std::string& rel) {
    return std::string(VELLOMAR_FIXTURES_DIR) + "/" + rel;
}

}  // namespace uitest

#pragma once
// A command dialog and the interpreter side by side: the dialog opens over a
// copy of the template project with a record, its result is taken, and the
// line it wrote runs in a small headless game (the runtime fixture's fakes
// record what the game was asked to do).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/EditorTestSupport.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "runtime/RuntimeFixture.h"

namespace dialogtest {

// The UI half of the fixture, run inside the game fixture.
class EditorHalf : public editortest::EditorScreenTest {
  public:
    void Up() { SetUp(); }
    void Down() { TearDown(); }
    void TestBody() override {}
    using EditorScreenTest::app_;
    using EditorScreenTest::Click;
    using EditorScreenTest::Host;
    using EditorScreenTest::input_;
    using EditorScreenTest::OpenTemplateProject;
    using EditorScreenTest::Press;
    using EditorScreenTest::TapRow;
    using EditorScreenTest::toasts_;
};

class DialogRun : public rt::Game {
  protected:
    void SetUp() override {
        Game::SetUp();
        ui_.Up();
        project_ = ui_.OpenTemplateProject();
        ui_.Host();
    }
    void TearDown() override {
        ui_.Down();
        // The game fixture counts what the interpreter logs; the editor's
        // screens and services log their own steps, which are not its.
        rt::Warnings() = runLog_;
        Game::TearDown();
    }
    // Opens dialog D over `record` as the palette does (a full screen pushed
    // with the record in its data); its result lands in result_.
    template <class D, class R>
    D* Open(const R& record) {
        result_.reset();
        closed_ = 0;
        auto* dialog =
            BaseController::CreateK<D>(CommandRecord(record), [this](const ScreenData& d) {
                ++closed_;
                if (d.Holds<CommandRecord>()) result_ = *d.Get<CommandRecord>();
            });
        StateManager::Instance()->Push(dialog);
        ui_.app_.Step(6);
        return dialog;
    }
    template <class R>
    const R* Result() const {
        return result_ ? (*result_).template As<R>() : nullptr;
    }
    // Runs one line as the only command of an event that starts at once.
    void RunLine(const CommandRecord& line) {
        map.MapEventList = {rt::Event(1, 10, {rt::Page(3, rt::List({line}))})};
        Start();
        sound.calls.clear();
        hud.calls.clear();
        rt::Warnings().clear();
        Frame();
        runLog_.insert(runLog_.end(), rt::Warnings().begin(), rt::Warnings().end());
    }

    EditorHalf ui_;
    std::filesystem::path project_;
    std::optional<CommandRecord> result_;
    int closed_ = 0;
    std::vector<std::string> runLog_;
};

}  // namespace dialogtest

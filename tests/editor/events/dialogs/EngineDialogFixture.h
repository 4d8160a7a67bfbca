#pragma once
// Set-up for the command dialogs' tests: the editor's screen set-up with the
// dialogs registered, a host screen below them, a dialog opened on a record as
// the palette opens it, its result caught, and an editing engine to hand the
// result to where the list's shape matters.
#include <gtest/gtest.h>

#include <optional>

#include "editor/CommandListNotation.h"
#include "editor/EditorTestSupport.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/dialogs/CommandDialogs.h"
#include "editor/events/palette/EventOpUIController.h"

namespace enginedialogtest {

class EngineDialogTest : public editortest::EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        EventOpUIController::ClearDialogs();
        CommandDialogs::RegisterAll();
        Host();
    }
    void TearDown() override {
        EventOpUIController::ClearDialogs();
        EditorScreenTest::TearDown();
    }

    // Opens dialog T on `record` as the palette does (created with the record,
    // initialised, pushed) and lets it enter. With `engine` on, the result
    // also goes to the registered editing engine.
    template <class T>
    T* Open(CommandRecord record, bool engine = false) {
        result_.reset();
        delivered_ = 0;
        auto* dialog = BaseController::CreateK<T>(
            ScreenData(std::move(record)), [this, engine](const ScreenData& d) {
                ++delivered_;
                if (const auto* r = d.Holds<CommandRecord>() ? d.Get<CommandRecord>() : nullptr)
                    result_ = *r;
                if (engine) EventOpUIController::ResultCallback(d);
            });
        dialog->Preload();
        StateManager::Instance()->Push(dialog);
        app_.Step(6);
        return dialog;
    }
    // The title bar's confirm, then the frames the result takes to arrive.
    template <class T>
    void Confirm(T* dialog) {
        ASSERT_TRUE(dialog->view && dialog->view->m_top);
        Click(dialog->view->m_top->m_com_btn);
        app_.Step(6);
    }
    // Whether `dialog` is still the screen on top.
    bool StillOpen(BaseController* dialog) const {
        return StateManager::Instance()->CurState() == dialog && dialog->isRunning();
    }
    template <class R>
    const R* Result() const {
        return result_ ? result_->As<R>() : nullptr;
    }

    // An engine over `lines` whose context is the line at `pos`: a new
    // command goes in before it, an edited one (`replace`) replaces it.
    void Engine(const std::string& lines, int pos, bool replace = false) {
        list_ = notation::Parse(lines);
        auto engine = DataManager::Init<CommandDataServer>(CommandDataServer::Info{&list_});
        const int layer =
            pos < static_cast<int>(list_.size()) ? list_[static_cast<std::size_t>(pos)]->layer : 0;
        engine->OperateItem(layer, pos, replace, -1);
    }
    std::string Lines() const { return notation::Describe(list_); }

    std::optional<CommandRecord> result_;
    int delivered_ = 0;
    CommandList list_;
};

}  // namespace enginedialogtest

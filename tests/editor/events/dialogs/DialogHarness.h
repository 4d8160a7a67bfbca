#pragma once
// Opens a command dialog the way the palette does (created on a record with a
// result callback, preloaded, titled, pushed over a host screen) and closes
// it the way the user does, headless: confirm through the title bar's
// confirm button (the dialog's own Confirm when it has no title bar), cancel
// through the back key. What the dialog hands to its callback is kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/CheckedAccess.h"
#include "data/CommandModels.h"
#include "data/EventConst.h"
#include "data/JsonWriter.h"
#include "editor/EditorTestSupport.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "editor/events/dialogs/CommandDialogs.h"
#include "editor/events/palette/EventOpUIController.h"

namespace dialogtest {

class DialogTest : public editortest::EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        EventOpUIController::ClearDialogs();
        CommandDialogs::RegisterAll();
    }
    void TearDown() override {
        dialog_ = nullptr;
        EditorScreenTest::TearDown();
        EventOpUIController::ClearDialogs();
    }

    // Whether a dialog is registered for records of `type`.
    static bool HasDialog(std::string_view type) {
        const int entry = EventOpUIController::GetUIControllerByModel(type);
        return entry >= 0 && EventOpUIController::types[static_cast<std::size_t>(entry)];
    }

    // Opens the registered dialog of the record's kind on a copy of it and lets
    // it enter; null (a test failure) when none opens.
    BaseController* Open(const CommandRecord& record) {
        Host();
        delivered_.reset();
        deliveries_ = 0;
        const int entry = EventOpUIController::GetUIControllerByModel(record->type);
        EXPECT_GE(entry, 0) << record->type;
        if (entry < 0) return nullptr;
        const auto& type = EventOpUIController::types[static_cast<std::size_t>(entry)];
        EXPECT_TRUE(type) << "no dialog for " << record->type;
        if (!type) return nullptr;
        dialog_ = BaseController::CreateK(
            *type, ScreenData(CommandRecord(record)), [this](const ScreenData& d) {
                ++deliveries_;
                const auto* r = d.Holds<CommandRecord>() ? d.Get<CommandRecord>() : nullptr;
                if (r && *r) delivered_ = *r;
            });
        EXPECT_NE(dialog_, nullptr);
        if (!dialog_) return nullptr;
        dialog_->Preload();
        dialog_->setTitle(CheckedLabel(EventConst::btnNames, entry));
        StateManager::Instance()->Push(dialog_);
        app_.Step(6);
        EXPECT_EQ(StateManager::Instance()->CurState(), dialog_) << "the dialog entered";
        return dialog_;
    }
    template <class T>
    T* OpenAs(const CommandRecord& record) {
        auto* d = dynamic_cast<T*>(Open(record));
        EXPECT_NE(d, nullptr);
        return d;
    }

    // The user's confirm; the result the dialog handed back once it closed, or
    // none when it handed back none or stayed open (see StillOpen).
    std::optional<CommandRecord> Confirm() {
        if (!dialog_) return std::nullopt;
        ui::Object* confirm = nullptr;
        if (auto* top = dynamic_cast<ui::Component*>(dialog_->mview->GetChild("top")))
            confirm = top->GetChild("com_btn");
        if (confirm)
            confirm->DispatchEvent(ui::Events::kClick);
        else if (auto* d = dynamic_cast<CommandDialogBase*>(dialog_))
            d->Confirm();
        return Settle();
    }
    // The back key.
    std::optional<CommandRecord> Cancel() {
        if (!dialog_) return std::nullopt;
        input_.Back();
        return Settle();
    }
    // The back key over edits: it asks first, and the answer drops them.
    std::optional<CommandRecord> Discard() {
        if (!dialog_) return std::nullopt;
        input_.Back();
        app_.Step(6);
        EXPECT_NE(OpenQuestion(), nullptr) << "the back key dropped edits without asking";
        if (OpenQuestion()) Answer(true);
        return Settle();
    }
    // Whether the dialog is still the screen shown (a refused confirm).
    bool StillOpen() const { return dialog_ && StateManager::Instance()->CurState() == dialog_; }

    // The record's file form, for messages.
    static std::string Json(const CommandRecord& r) { return r ? ToPlainJson(r) : "null"; }

    BaseController* dialog_ = nullptr;
    std::optional<CommandRecord> delivered_;
    int deliveries_ = 0;

  private:
    std::optional<CommandRecord> Settle() {
        app_.Step(6);
        if (StateManager::Instance()->CurState() == dialog_) return std::nullopt;
        dialog_ = nullptr;  // released after its delivery
        return delivered_;
    }
};

}  // namespace dialogtest

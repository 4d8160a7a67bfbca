#pragma once
// The base every command dialog follows. The dialog is handed a command record
// (a new one with its defaults, or a deep copy of the edited line) in `data`,
// keeps its own copy, shows it, and changes only that copy while it is open.
// Confirm writes the controls into the copy and closes with it as the result;
// cancel (back button, a Pop dialog's backdrop) closes with none; the back key
// does the same, but asks first when the controls no longer say what they
// said when the record was shown.
// The result travels in `data` to the callback at the dialog's exit, which for
// a dialog opened by the palette applies it to the registered engine.
//
// A dialog is `class XUIController : public CommandDialog<XModel, UI_XPanel>`:
// it sets uiType in its constructor when it is not a full page, fills its view
// from `record` in ShowRecord and writes it back in WriteRecord, which may
// refuse (a message shown, the dialog stays open) by answering false; what it
// wrote before refusing is then dropped.
#include <memory>
#include <optional>
#include <utility>

#include "data/CommandModels.h"
#include "data/RecordCompare.h"
#include "frame/BaseController.h"
#include "frame/PopupManager.h"

// What every command dialog's `data` carries, in and out.
using CommandRecord = Poly<CommandItemModel>;

// What every command dialog answers to whatever its record class: confirm
// and cancel as the title bar's buttons do (a dialog without a title bar is
// closed through these by its own buttons, and headless by tests).
class CommandDialogBase : public BaseController {
  public:
    void Confirm() { ClickConfirm(); }
    void Cancel() { ClickReturn(); }
};

template <class Record, class View>
class CommandDialog : public CommandDialogBase {
  public:
    // The command class the dialog edits; the palette registers it by this.
    using RecordType = Record;
    // The dialog's own copy of the record.
    Record record;
    std::shared_ptr<View> view;

  protected:
    void OnInit() override {
        TakeRecord();
        view = View::CreateInstance();
        mview = view;
        BaseController::OnInit();
        BindControls();
    }
    void OnEnter() override {
        // The base entry clears `data`: the record is taken first. A dialog
        // entered again under a picker it opened finds `data` empty and keeps
        // what it holds.
        const bool fresh = TakeRecord();
        BaseController::OnEnter();
        if (fresh || !shown_) {
            ShowRecord();
            showing_ = true;
        }
        shown_ = true;
    }
    void Enter() override {
        CommandDialogBase::Enter();
        // What the untouched controls write, not the record itself: a dialog
        // may show a record in a form it writes back otherwise, and may finish
        // showing it in its own entry after this base's.
        if (std::exchange(showing_, false)) asShown_ = Probe();
    }
    void ClickConfirm() override {
        // A refused write must leave no trace: the next confirm, perhaps on
        // another kind's page, would otherwise keep positions the refused
        // page had already written.
        Record draft = record;
        if (!WriteRecord(draft)) return;
        record = std::move(draft);
        data = CommandRecord(record);
        BaseController::ClickConfirm();
    }
    void ClickReturn() override {
        data.reset();
        BaseController::ClickReturn();
    }
    void ClickFixBG() override {
        data.reset();
        BaseController::ClickFixBG();
    }
    bool HasUnsavedEdits() override {
        const std::optional<Record> now = Probe();
        if (now.has_value() != asShown_.has_value()) return true;
        return now && !ValuesEqual(*now, *asShown_);
    }

    // Wires the view's controls, once.
    virtual void BindControls() {}
    // Shows `record` in the controls.
    virtual void ShowRecord() {}
    // Writes the controls into the record; false keeps the dialog open.
    virtual bool WriteRecord(Record& out) {
        (void)out;
        return true;
    }

  private:
    // Copies a record of this dialog's class out of `data`; false when `data`
    // holds none.
    bool TakeRecord() {
        const auto* in = data.Holds<CommandRecord>() ? data.Get<CommandRecord>() : nullptr;
        const Record* typed = in ? in->template As<Record>() : nullptr;
        if (!typed) return false;
        record = *typed;  // records are values all the way down
        return true;
    }
    // What the controls write now; none when they would refuse.
    std::optional<Record> Probe() {
        PopupManager::Quiet quiet;
        Record draft = record;
        if (!WriteRecord(draft)) return std::nullopt;
        return draft;
    }
    bool shown_ = false;
    bool showing_ = false;  // shown in this entry; the controls are read once it ends
    // What the controls wrote when the record was last shown; none when the
    // shown controls would refuse.
    std::optional<Record> asShown_;
};

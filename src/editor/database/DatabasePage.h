#pragma once
// The frame every database page stands on, so a page holds only its own form.
//
// A page is a full screen (a Normal BaseController) on its panel, the one
// cached instance of the panel class for the whole run (UIManager::Get). The
// panel outlives every opening of the page, so whatever an opening wires on it
// must come off again: a page adds its handlers (and row renderers) through
// the base's `wiring`, which the frame releases when the page goes.
//
// Life of a page, as the frame runs it:
//   OnInit (when the page switcher builds it, before it is entered):
//     the panel, the title bar ("top": its "com_btn" closes the page),
//     InitForm (number-input bounds first, then the page's handlers), and for a
//     list page the list editor over the table, which selects the remembered
//     row and shows it (ClickItem -> RefreshView -> ShowRecord).
//   OnEnter: EnterForm (combo boxes listing other tables are refilled here),
//     then the base entry.
//   OnDispose (closed, or replaced by another page): SaveForm (the form into
//     the record), SaveTable (the table's file), every handler off the panel,
//     the page switcher's handlers off the title bar, the list editor's too.
//
// A list page: `class RoleUIController : public DatabasePage<RoleModel,
// EventEditor::UI_RolePanel>` overriding ShowRecord (record -> widgets),
// StoreRecord (widgets -> record, number inputs truncated), and where needed
// InitForm, EnterForm, ClearForm. The name field is the frame's: it shows the
// record's name, and the list editor renames on focus-out. A panel whose list
// parts are not named m_list / m_addbtn / m_subbtn / m_name overrides Parts.
//
// A single-record page (the system page) derives from DatabasePageBase and
// gives SaveForm and SaveTable itself.
//
// Registering a page in the page switcher: one line in MoreListController.cpp.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Result.h"
#include "editor/database/DatabaseTables.h"
#include "editor/database/ListOperate.h"
#include "editor/database/MoreListController.h"
#include "frame/BaseController.h"
#include "frame/UIManager.h"
#include "ui/Delegate.h"
#include "ui/List.h"
#include "ui/Object.h"
#include "ui/TextField.h"

class DatabasePageBase : public BaseController {
  public:
    ~DatabasePageBase() override;

    // The page switcher on this page's title bar; set by
    // MoreListController::CheckView, gone with the page.
    MoreListController* Switcher() const { return switcher_.get(); }
    void SetSwitcher(std::unique_ptr<MoreListController> switcher);

  protected:
    // Takes the panel as the page's root view (a blank one when it cannot be
    // built, so the page still opens and closes).
    void UsePanel(std::shared_ptr<ui::Component> panel);

    // The form into the record(s); the table's file written.
    virtual void SaveForm() = 0;
    virtual Status SaveTable() = 0;

    void OnDispose() override;

  private:
    std::unique_ptr<MoreListController> switcher_;
    bool disposed_ = false;
};

// What the list editor works on: the panel's record list, its add and delete
// buttons and the text field of its name input.
struct DatabaseListParts {
    ui::List* list = nullptr;
    ui::Object* add = nullptr;
    ui::Object* sub = nullptr;
    ui::TextField* name = nullptr;
};

template <class Record, class Panel>
class DatabasePage : public DatabasePageBase {
  public:
    using Table = DatabaseTable<Record>;
    using Records = SingleData::List<Record>;

    std::shared_ptr<Panel> view;
    // The table being edited: the open project's own list, changed in place.
    Records records;
    // The row the form shows; -1 before the first.
    int lastIndex = -1;
    std::unique_ptr<ListOperate<Record>> listOperate;

    // The record the form shows; none while the table has no such row.
    Record* currentModel() {
        if (!records || lastIndex < 0 || lastIndex >= static_cast<int>(records->size()))
            return nullptr;
        return &(*records)[static_cast<std::size_t>(lastIndex)];
    }
    // The row the form shows, kept by whatever answers later (a pop-up's
    // result): Resolve gives it back only while it is still in the table and
    // still the one shown, so a late answer never lands in another record.
    RowHandle<Record> ShownRow() const {
        if (!records || lastIndex < 0 || lastIndex >= static_cast<int>(records->size())) return {};
        return records->HandleOf(static_cast<std::size_t>(lastIndex));
    }
    Record* Resolve(const RowHandle<Record>& kept) {
        const auto row = kept.Get();
        return row && row.get() == currentModel() ? row.get() : nullptr;
    }

    // The list's selected row moved: the form goes into the record shown so
    // far, then shows the selected one.
    void ClickItem() {
        if (!parts_.list) return;
        const int selected = parts_.list->SelectedIndex();
        if (selected == lastIndex) return;
        RefreshData();
        lastIndex = selected;
        RefreshView();
    }
    // The form from the current record (emptied when there is none).
    void RefreshView() {
        if (!view) return;
        Record* record = currentModel();
        if (!record) {
            if (parts_.name) parts_.name->SetText("");
            if (parts_.list) parts_.list->SetNumItems(0);
            ClearForm(*view);
            return;
        }
        if constexpr (requires { record->CheckData(); }) record->CheckData();
        if (parts_.name) parts_.name->SetText(record->name.value_or(""));
        ShowRecord(*view, *record);
        if (parts_.list) {
            const int selected = parts_.list->SelectedIndex();
            parts_.list->SetNumItems(static_cast<int>(records->size()));
            if (selected >= 0 && selected < parts_.list->NumItems())
                parts_.list->SetSelectedIndex(selected);
        }
    }
    // The form into the current record; nothing when there is none.
    void RefreshData() {
        Record* record = currentModel();
        if (record && view) StoreRecord(*view, *record);
    }

  protected:
    // The page's own steps. ShowRecord sets every widget from the record;
    // StoreRecord writes the widgets back (not the name); ClearForm empties
    // what the page shows beside the name when no record is shown.
    virtual void InitForm(Panel&) {}
    virtual void EnterForm(Panel&) {}
    virtual void ShowRecord(Panel& panel, Record& record) = 0;
    virtual void StoreRecord(Panel&, Record&) {}
    virtual void ClearForm(Panel&) {}
    virtual DatabaseListParts Parts(Panel& panel) {
        if constexpr (requires {
                          panel.m_list;
                          panel.m_addbtn;
                          panel.m_subbtn;
                          panel.m_name->m_title;
                      }) {
            return {panel.m_list, panel.m_addbtn, panel.m_subbtn,
                    panel.m_name->m_title};
        } else {
            return {};
        }
    }

    void OnInit() override {
        uiType = UIType::Normal;
        view = UIManager::Get<Panel>();
        UsePanel(view);
        BaseController::OnInit();
        if (!view) return;
        InitForm(*view);
        parts_ = Parts(*view);
        listOperate = std::make_unique<ListOperate<Record>>(
            parts_.list, parts_.add, parts_.sub, parts_.name, [this] { ClickItem(); },
            [this] { RefreshView(); });
        records = Table::List();
        listOperate->Init(records);
    }
    void OnEnter() override {
        if (view) EnterForm(*view);
        BaseController::OnEnter();
    }
    void SaveForm() override { RefreshData(); }
    Status SaveTable() override { return Table::Save(); }
    void OnDispose() override {
        DatabasePageBase::OnDispose();
        if (listOperate) listOperate->DeInit();
        listOperate.reset();
        view.reset();
    }

  private:
    DatabaseListParts parts_;
};

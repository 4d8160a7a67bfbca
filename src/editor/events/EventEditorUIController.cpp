/*
 * Edits one map event as a working copy, emodel, taken from data on the first entry. The handlers
 * find the current page through pageIndex, and the command list and the pop-ups work on that page.
 * Name and enemy tag live in their widgets until Edited() merges them into a copy. Confirming
 * closes an open pop-up, merges the widgets and puts the result into data; going back empties data
 * instead. Dialog callbacks hold a Ref to the editor and check it before use, as the answer comes
 * later.
 */
#include "editor/events/EventEditorUIController.h"

#include <any>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/DeepCopy.h"
#include "data/EventConst.h"
#include "data/RecordCompare.h"
#include "data/SingleData.h"
#include "editor/events/dialogs/CommandDialogs.h"
#include "editor/events/palette/EventOpUIController.h"
#include "editor/pickers/SelectCharUIController.h"
#include "editor/pickers/SelectListUIController.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/UIManager.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/TextField.h"

namespace {

void Toast(const std::string& text) {
    PopupManager::ShowMessage(text, true);
}

}  // namespace

EventEditorUIController* EventEditorUIController::Inst(MapElementModel data, Callback callBack,
                                                       bool link) {
    // OnEnter reads link to set the header's switch, so it must be set before the screen is
    // entered.
    auto* editor = CreateK<EventEditorUIController>(std::move(data), std::move(callBack));
    editor->link = link;
    return editor;
}

// Creates a missing page list, unlike PageCount and pageModel, which report 0 and null and leave
// the record as it is.
RecordList<EventPageModel>& EventEditorUIController::Pages() {
    if (!emodel.PageList) emodel.PageList.emplace();
    return *emodel.PageList;
}

int EventEditorUIController::PageCount() const {
    return emodel.PageList ? static_cast<int>(emodel.PageList->size()) : 0;
}

// Looked up through pageIndex on each call, so the result follows the selected page; callers must
// handle null.
EventPageModel* EventEditorUIController::pageModel() {
    return emodel.PageList ? CheckedAt(*emodel.PageList, pageIndex) : nullptr;
}

::CommandList* EventEditorUIController::commandList() {
    EventPageModel* page = pageModel();
    return page ? &page->CommandList : nullptr;
}

void EventEditorUIController::OnInit() {
    uiType = UIType::Normal;
    view = UIManager::Get<EventEditor::UI_EventPanel>();
    // Without a panel the screen gets an empty component and skips the wiring below, which is why
    // later methods test view before using it.
    mview =
        view ? std::static_pointer_cast<ui::Component>(view) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    if (!view) return;
    CommandListView::Parts parts;
    parts.list = view->m_eventList;
    parts.dummy = view->m_dummy;
    parts.multChange = view->m_MultChange;
    parts.optionPop = view->m_optionPop;
    parts.pageSwitch = view->m_c1;
    parts.menuPage = EventPagePops::kMenu;
    parts.dragSwitch = view->m_c2;
    parts.owner = this;
    parts.menuPasteNeedsClipboard = true;
    listView.Bind(parts);
    // The pop-ups receive functions rather than a page pointer, so they reach whichever page is
    // current when they need it.
    pops.Wire(view.get(), {[this] { return pageModel(); }, [this] { OpenCustomRoute(); },
                           [this] { OpenGraphic(); }});
    WireHandlers();
}

void EventEditorUIController::WireHandlers() {
    using Self = EventEditorUIController;
    // For handlers that take no event argument; those that do are wired one by one below.
    auto click = [&](ui::Object* o, void (Self::*m)()) {
        wiring.Listen(o, ui::Events::kClick, ui::EventCallback::Method(this, m));
    };
    auto* pages = view->m_eventlayer;
    click(pages->m_addBtn, &Self::AddPage);
    click(pages->m_removeBtn, &Self::RemovePage);
    click(pages->m_pasteBtn, &Self::PastePage);
    click(pages->m_clearBtn, &Self::ClearPage);
    click(pages->m_copyBtn, &Self::CopyPage);
    ui::List* list = pages->m_evenPageList;
    wiring.Render(list, ui::Delegate<int, ui::Object*>::Method(this, &Self::RenderPage));
    list->selectionMode = ui::SelectionMode::Single;
    wiring.Listen(list, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &Self::OnPageRow));
    auto* top = view->m_top;
    wiring.Listen(top->m_title, ui::Events::kFocusOut,
                  ui::EventCallback::Method(this, &Self::OnTitleFocusOut));
    wiring.Listen(top->m_plus_btn, ui::Events::kClick,
                  ui::EventCallback::Method(this, &Self::OnPlus));
    click(top->m_chain_btn, &Self::Unlink);
    click(view->m_ebtn, &Self::OpenEnemy);
}

// Runs again whenever a dialog that covered the editor closes. entered_ keeps the later runs from
// loading data over the edits; they only reset the page switch and redraw the current page.
void EventEditorUIController::OnEnter() {
    if (view) view->m_roleimg->m_icon->SetUrl("");
    if (const MapElementModel* event = data.Holds<MapElementModel>()
                                           ? data.Get<MapElementModel>("EventEditorUIController")
                                           : nullptr;
        event && !entered_) {
        entered_ = true;
        emodel = *event;
        // A page list that a damaged file left empty gets one page, so there is
        // always a page to edit.
        if (Pages().empty()) Pages().emplace_back();
        pageIndex = 0;
        if (view) {
            view->m_top->m_title->SetText(emodel.Name.value_or(""));
            view->m_id->SetText("ID:" + std::to_string(emodel.Id));
            view->m_ebtn->SetText(SingleData::GetEnemyName(emodel.tag));
            // The enemy's id is kept on the button itself, where Edited() reads it back, so it
            // must be set before the snapshot below.
            view->m_ebtn->data = emodel.tag;
            view->m_top->m_c1->SetSelectedIndexSilently(link ? 1 : 0);
        }
        RedrawPages(0);
        // Taken through the widgets, after they are filled, so both sides of the later comparison
        // are built alike. An event without a name shows as an empty text and reads back as one,
        // which then does not count as an edit; nor does the page added above to an empty list.
        asShown_ = Edited();
    }
    // Set silently, so closing a pop-up here does not store its values. Whatever opens a covering
    // dialog from a pop-up has to store them first, as OpenCustomRoute does.
    if (view) view->m_c1->SetSelectedIndexSilently(EventPagePops::kPlain);
    ShowList();
    BaseController::OnEnter();
}

void EventEditorUIController::OnExit() {
    // A command dialog or the route dialog covers the editor: a drag in
    // progress ends as cancelled, so nothing is lost from the list.
    listView.CancelDrag();
    BaseController::OnExit();
}

void EventEditorUIController::OnDispose() {
    // The list view and the pop-ups let go of the panel's widgets before the base disposes of the
    // screen, and the panel pointer is dropped last.
    listView.Unbind();
    pops.Unwire();
    BaseController::OnDispose();
    view.reset();
}

void EventEditorUIController::ShowList() {
    ::CommandList* list = commandList();
    if (!list) return;
    // The page panel stays open over a new page's list; only the menu closes.
    listView.ShowList(*list, CommandDataServer::EventType::Local,
                      Pages().Share(static_cast<std::size_t>(pageIndex)));
    RefreshPopView();
    if (EventPageModel* page = pageModel())
        RefreshHeadView(page->HeadPath.value_or(""), page->HeadIndex);
}

void EventEditorUIController::RefreshPopView() {
    if (EventPageModel* page = pageModel()) pops.RefreshPopView(*page);
}

void EventEditorUIController::RefreshHeadView(const std::string& path, int index) {
    pops.RefreshHeadView(path, index);
}

void EventEditorUIController::RenderPage(int index, ui::Object* row) {
    if (!row) return;
    // Numbered by place, so index 0 reads 1, and pages after an inserted or removed one are
    // renumbered on the next redraw.
    row->SetText("子项 " + std::to_string(index + 1));
}

void EventEditorUIController::RedrawPages(int highlight) {
    if (!view) return;
    ui::List* list = view->m_eventlayer->m_evenPageList;
    list->SetNumItems(PageCount());
    // A highlight outside the list leaves the selection as it was.
    if (highlight >= 0 && highlight < PageCount()) list->SetSelectedIndex(highlight);
}

void EventEditorUIController::OnPageRow(ui::EventContext&) {
    if (!view) return;
    ClickPageRow(view->m_eventlayer->m_evenPageList->SelectedIndex());
}

void EventEditorUIController::ClickPageRow(int index) {
    // Also catches the -1 that a list reports when no row is selected.
    if (index < 0 || index >= PageCount()) return;
    // Must come before ShowList, which finds the page to show through pageIndex.
    pageIndex = index;
    RedrawPages(index);
    ShowList();
}

void EventEditorUIController::AddPage() {
    if (PageCount() >= kMaxPages) {
        Toast(EventConst::MostTwPage);
        return;
    }
    auto& pages = Pages();
    // The new page goes right after the current one, which stays selected: with three pages and
    // pageIndex 1, it lands at 2 and pageIndex remains 1. The min keeps the place from passing the
    // end.
    pages.insert(pages.begin() + std::min(pageIndex + 1, PageCount()), EventPageModel{});
    Toast(EventConst::Success);
    RedrawPages(pageIndex);
}

void EventEditorUIController::RemovePage() {
    if (PageCount() <= 1) {
        Toast(EventConst::LeastOne);
        return;
    }
    auto self = engine::Ref<EventEditorUIController>(this);
    DialogManager::ShowNormal(EventConst::OperationCantUndo, [self] {
        EventEditorUIController* editor = self.Get();
        // Checked again because the pages may have changed between the question and the answer;
        // the last page must stay.
        if (!editor || editor->PageCount() <= 1) return;
        auto& pages = editor->Pages();
        if (editor->pageIndex >= 0 && editor->pageIndex < editor->PageCount())
            pages.erase(pages.begin() + editor->pageIndex);
        // Removing the last of four pages moves pageIndex from 3 to 2. Removing one further up
        // leaves the number alone, and it now means the page that followed.
        if (editor->pageIndex >= editor->PageCount()) editor->pageIndex = editor->PageCount() - 1;
        Toast(EventConst::Success);
        editor->RedrawPages(editor->pageIndex);
        editor->ShowList();
    });
}

void EventEditorUIController::CopyPage() {
    EventPageModel* page = pageModel();
    if (!page) return;
    // The copy is kept in SingleData, not in this editor, so it can be pasted into another event;
    // being deep, it does not follow later edits of this page.
    SingleData::pagecopy = DeepCopy::CopyOjbect(*page);
    Toast(EventConst::Success);
}

void EventEditorUIController::PastePage() {
    if (!SingleData::pagecopy) {
        Toast(EventConst::NoDataPaste);
        return;
    }
    if (PageCount() >= kMaxPages) {
        Toast(EventConst::MostTwPage);
        return;
    }
    auto& pages = Pages();
    const int at = std::min(pageIndex + 1, PageCount());
    // Copied once more on the way in, so the stored page can be pasted repeatedly and each pasted
    // page is edited on its own.
    pages.insert(pages.begin() + at, DeepCopy::CopyOjbect(*SingleData::pagecopy));
    RedrawPages(at);
    Toast(EventConst::Success);
}

void EventEditorUIController::ClearPage() {
    ::CommandList* list = commandList();
    // A single line counts as empty, because a cleared list still holds one AddModel.
    if (!list || list->size() <= 1) {
        Toast(EventConst::NoDataClear);
        return;
    }
    auto self = engine::Ref<EventEditorUIController>(this);
    DialogManager::ShowNormal(EventConst::OperationCantUndo, [self] {
        EventEditorUIController* editor = self.Get();
        if (!editor) return;
        ::CommandList* lines = editor->commandList();
        if (!lines) return;
        lines->clear();
        // Puts back the one AddModel that a cleared list keeps, so the list is never left without
        // a line.
        lines->push_back(AddModel{});
        editor->RedrawPages(editor->pageIndex);
        editor->ShowList();
    });
}

void EventEditorUIController::OnTitleFocusOut(ui::EventContext&) {
    if (view) emodel.Name = view->m_top->m_title->Text();
}

void EventEditorUIController::OnPlus(ui::EventContext&) {
    // A user change of the page switch: the pop-up being left is stored.
    if (view) view->m_c1->SetSelectedIndex(EventPagePops::kPages);
}

void EventEditorUIController::OpenEnemy() {
    if (view)
        SelectListUIController::AddUI<EnemyModel>(view->m_ebtn, SingleData::enemys,
                                                  EventConst::NormalEvent);
}

void EventEditorUIController::Unlink() {
    auto self = engine::Ref<EventEditorUIController>(this);
    DialogManager::ShowNormal(EventConst::UnlinkTip, [self] {
        EventEditorUIController* editor = self.Get();
        if (!editor) return;
        // Changes the working copy only; the event gets it when the editor is confirmed.
        editor->emodel.link = -1;
        if (editor->view)
            editor->view->m_top->m_c1->SetSelectedIndexSilently(0);
    });
}

void EventEditorUIController::OpenGraphic() {
    EventPageModel* page = pageModel();
    if (!page) return;
    auto self = engine::Ref<EventEditorUIController>(this);
    // Remembered so that a choice arriving after another page was selected is dropped instead of
    // landing on the wrong page.
    const int edited = pageIndex;
    auto* picker = CreateK<SelectCharUIController>(
        SelectCharUIController::Info(Config::CharacterLibFolder(), page->HeadPath.value_or(""),
                                     page->HeadIndex, 1),
        [self, edited](const ScreenData& result) {
            EventEditorUIController* editor = self.Get();
            const auto* info = result.Get<SelectCharUIController::Info>("EventEditorUIController");
            if (!editor || !info || edited != editor->pageIndex) return;
            EventPageModel* target = editor->pageModel();
            if (!target) return;
            target->HeadPath = info->selectpath;
            // Path and index are stored as a pair and then redrawn, since together they name the
            // picture.
            target->HeadIndex = info->index;
            editor->RefreshHeadView(info->selectpath, info->index);
        });
    AddChild(picker);
}

void EventEditorUIController::OpenCustomRoute() {
    EventPageModel* page = pageModel();
    if (!page) return;
    // Stored before the dialog opens, because coming back runs OnEnter, which closes the pop-up
    // silently and refreshes it from the page.
    pops.StoreMovement(*page);
    // The move-route dialog is the one the palette has for route commands; the
    // palette's table is filled on its first use, which may not have come yet.
    if (!EventOpUIController::DialogOf<MoveModel>()) CommandDialogs::RegisterAll();
    const auto& type = EventOpUIController::DialogOf<MoveModel>();
    if (!type) {
        engine::Log::Info("the move-route dialog is not part of this build");
        return;
    }
    // Records are values all the way down: a copy shares nothing with the page.
    MoveModel route = page->MoveRout ? *page->MoveRout : MoveModel{};
    auto self = engine::Ref<EventEditorUIController>(this);
    const int edited = pageIndex;
    BaseController* dialog =
        CreateK(*type, CommandRecord(route), [self, edited](const ScreenData& result) {
            EventEditorUIController* editor = self.Get();
            const auto* record =
                result.Holds<CommandRecord>() ? result.Get<CommandRecord>() : nullptr;
            // Null when the result holds no record or one of another kind; the page's route then
            // stays unchanged.
            const MoveModel* moved = record ? record->As<MoveModel>() : nullptr;
            if (!editor || !moved || edited != editor->pageIndex) return;
            if (EventPageModel* target = editor->pageModel()) target->MoveRout = *moved;
        });
    if (dialog) statemanager()->Push(dialog);
}

// Works in two steps: with a pop-up open, the first press only closes it, through the non-silent
// switch so that its values are kept; the next one leaves the editor.
void EventEditorUIController::ClickReturn() {
    if (view && view->m_c1->SelectedIndex() != EventPagePops::kPlain) {
        view->m_c1->SetSelectedIndex(EventPagePops::kPlain);
        return;
    }
    // Emptied so that the edited event is not handed on, in contrast to ClickConfirm, which fills
    // it.
    data.reset();
    BaseController::ClickReturn();
}

// Builds the event as it would be confirmed now, without changing emodel, so it serves the
// snapshot, the unsaved check and the confirmation alike.
MapElementModel EventEditorUIController::Edited() const {
    MapElementModel edited = emodel;
    if (view) {
        // A name still being typed counts: the input need not have lost the focus.
        edited.Name = view->m_top->m_title->Text();
        edited.tag = SelectListUIController::HeldId(view->m_ebtn);
    }
    return edited;
}

bool EventEditorUIController::HasUnsavedEdits() {
    // With a pop-up open, back first closes it and keeps its values.
    if (view && view->m_c1->SelectedIndex() != EventPagePops::kPlain) return false;
    return !ValuesEqual(Edited(), asShown_);
}

void EventEditorUIController::ClickConfirm() {
    // An open pop-up's values belong to the page too.
    if (view && view->m_c1->SelectedIndex() != EventPagePops::kPlain)
        view->m_c1->SetSelectedIndex(EventPagePops::kPlain);
    // Has to follow the closing of the pop-up, whose values go into emodel's page; merged earlier,
    // the result would lack them.
    emodel = Edited();
    data = emodel;
    BaseController::ClickConfirm();
}

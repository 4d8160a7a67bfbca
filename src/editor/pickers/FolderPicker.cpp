/*
 * Drives a folder's list of files and the preview of a held row. OnInit builds the view, hands its
 * elements to the base class and loads the rows. A touch on a row sets a deadline, Jishi checks it
 * on each update and starts the preview, and a lift or a scroll ends the hold through
 * EndTouchItem. The held name in selectpath_ serves the preview, while the confirmed file comes
 * from the list's own selection.
 */
#include "editor/pickers/FolderPicker.h"

#include "engine/App.h"
#include "frame/PopupManager.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/Timers.h"

namespace {

double Now() {
    engine::App* app = engine::App::Current();
    return app ? app->GetClock().Time() : 0;
}

// Answers -1 for no row and for data that is not an int, so callers need only a range check.
int RowIndex(const ui::Object* row) {
    if (!row) return -1;
    const int* index = std::any_cast<int>(&row->data);
    return index ? *index : -1;
}

}  // namespace

void FolderPicker::OnInit() {
    uiType = UIType::Normal;
    view_ = EventEditor::UI_SelectImagePanel::CreateInstance();
    // Without a view an empty component takes its place, so the base class still has something to
    // show.
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    const Kind kind = Describe();
    setTitle(kind.title);
    if (view_) {
        ui::List* list = view_->m_imageList;
        list->itemRenderer =
            ui::Delegate<int, ui::Object*>::Method(this, &FolderPicker::RenderItem);
        list->SetVirtual();
        list->AddListener(ui::Events::kClickItem,
                          ui::EventCallback::Method(this, &FolderPicker::ClickItem));
        view_->m_imgLoader->SetScale(0, 0);
        Parts parts;
        parts.bar = view_->m_top;
        parts.list = view_->m_imageList;
        parts.importBtn = view_->m_importBtn;
        if (kind.paint) {
            parts.paintBtn = view_->m_CreateBtn;
        } else {
            view_->m_CreateBtn->SetVisible(false);
            // Without the paint button the import button is centred: a view 720 wide and a button
            // 200 wide give x 260.
            view_->m_importBtn->SetX((view_->Width() - view_->m_importBtn->Width()) * 0.5f);
        }
        BindFileParts(parts);
    }
    LoadData();
    if (view_) view_->m_tip->SetVisible(false);
}

void FolderPicker::LoadData() {
    if (const auto* info = data.Get<SelectFile::Info>("FolderPicker")) {
        ListFolder(info->rootpath, Describe().extensions);
        selectpath_ = info->selectpath;
    } else {
        ListFolder({}, {});
    }
    // A preselected name that is not in the folder falls back to row 0, the none row.
    int selected = 0;
    for (std::size_t i = 0; i < rows_->size(); ++i)
        if ((*rows_)[i].file == selectpath_) {
            selected = static_cast<int>(i);
            break;
        }
    if (view_) {
        view_->m_imageList->SetNumItems(static_cast<int>(rows_->size()));
        view_->m_imageList->SetSelectedIndex(selected);
    }
}

void FolderPicker::OnEnter() {
    ui::Timers::Inst().AddUpdate(ui::TimerCallback::Method(this, &FolderPicker::Jishi));
    BaseController::OnEnter();
}

void FolderPicker::OnExit() {
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &FolderPicker::Jishi));
    starttime = false;
    scroll_.Release();
    BaseController::OnExit();
}

// The timer callback is bound to this object, so it is removed here as well as in OnExit. The base
// class drops its plain pointers into the view before the view is released.
void FolderPicker::OnDispose() {
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &FolderPicker::Jishi));
    scroll_.Release();
    FilePicker::OnDispose();
    view_.reset();
}

void FolderPicker::RenderItem(int index, ui::Object* row) {
    if (!row || index < 0 || index >= static_cast<int>(rows_->size())) return;
    // Set, not added: a row drawn again keeps one handler of each.
    row->SetListener(ui::Events::kTouchBegin,
                     ui::EventCallback::Method(this, &FolderPicker::StartTouchItem));
    row->SetListener(ui::Events::kTouchEnd,
                     ui::EventCallback::Method(this, &FolderPicker::EndTouchItem));
    row->SetText((*rows_)[static_cast<std::size_t>(index)].file);
    // Row objects are reused as the list scrolls, so each bind stores the index that ClickItem
    // reads back.
    row->data = index;
    if (auto* item = dynamic_cast<EventEditor::UI_SelectImgItem*>(row); item)
        item->m_c1->SetSelectedIndex(MarkPage(index));
}

void FolderPicker::ClickItem(ui::EventContext& ctx) {
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    const int index = row ? RowIndex(*row) : -1;
    if (index < 0 || index >= static_cast<int>(rows_->size())) return;
    if (!InTrash()) {
        if (view_) view_->m_imageList->SetSelectedIndex(index);
        return;
    }
    // An index in range means the event held a row, so the pointer can be used here. Only this
    // row's marker changes, so the list is not redrawn.
    if (FlipMark(index))
        if (auto* item = dynamic_cast<EventEditor::UI_SelectImgItem*>(*row); item)
            item->m_c1->SetSelectedIndex(MarkPage(index));
}

void FolderPicker::StartTouchItem(ui::EventContext& ctx) {
    const std::string title = ctx.sender ? ctx.sender->Text() : std::string();
    // The none row has no name and nothing to preview.
    if (title.empty()) return;
    // The lift must come back to this row even when the finger wanders off.
    ctx.CaptureTouch();
    selectpath_ = title;
    starttime = true;
    touchtimer = Now() + kHoldTime;
    // The list keeps one copy of a handler: let go of the old connection
    // before making the new one, or its release would take the copy off.
    scroll_.Release();
    if (view_)
        scroll_ =
            ui::Connection::Listen(view_->m_imageList, ui::Events::kScroll,
                                   ui::EventCallback::Method(this, &FolderPicker::EndTouchItem));
}

// Runs on every lift, even when the hold was too short to start a preview, so EndPreview must cope
// with nothing playing or showing.
void FolderPicker::EndTouchItem() {
    starttime = false;
    scroll_.Release();
    EndPreview();
}

// A touch at 10.0 sets the deadline to 10.6, and the first update after that starts the preview.
// Clearing the flag first keeps it to one start per hold.
void FolderPicker::Jishi(const std::any&) {
    if (!starttime || touchtimer >= Now()) return;
    starttime = false;
    StartPreview(selectpath_);
}

void FolderPicker::ConfirmPick() {
    const int selected = view_ ? view_->m_imageList->SelectedIndex() : -1;
    if (selected < 0 || selected >= static_cast<int>(rows_->size())) {
        PopupManager::ShowMessage(Describe().noRowToast, true);
        return;
    }
    // The name replaces the input in data before the base class confirms, since data is what the
    // opener receives; the none row gives "".
    data = (*rows_)[static_cast<std::size_t>(selected)].file;
    BaseController::ClickConfirm();
}

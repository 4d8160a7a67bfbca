/*
 * Keeps one shared list of rows for a folder and switches its view between picking and deleting.
 * The visibility of the trash button is the only record of the mode, so EnterTrash and LeaveTrash
 * change it first and then redraw the rows, whose markers come from MarkPage. Confirm and return
 * mean different things in each mode. Callbacks that finish later hold a Ref and do nothing to a
 * picker that is gone.
 */
#include "editor/pickers/FilePicker.h"

#include <filesystem>

#include "data/EventConst.h"
#include "data/PathHelper.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "services/bridges/GetGallery.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace {

void Enable(ui::Object* o, bool on) {
    if (!o) return;
    if (auto* button = dynamic_cast<ui::Button*>(o)) button->SetEnabled(on);
    o->SetGrayed(!on);
    o->SetTouchable(on);
}

}  // namespace

bool FilePicker::InTrash() const {
    return parts_.bar && !parts_.bar->m_trash_btn->Visible();
}

void FilePicker::BindFileParts(Parts parts) {
    parts_ = parts;
    if (parts_.bar && parts_.bar->m_trash_btn)
        parts_.bar->m_trash_btn->OnClick(ui::EventCallback::Method(this, &FilePicker::EnterTrash));
    if (parts_.importBtn)
        parts_.importBtn->OnClick(ui::EventCallback::Method(this, &FilePicker::SelectFileClick));
    if (parts_.paintBtn)
        parts_.paintBtn->OnClick(ui::EventCallback::Method(this, &FilePicker::PaintClick));
}

// Refills the shared vector and keeps the pointer, so an import still holding the list goes on
// seeing the same one. The none row shifts the files by one: the first file is row 1.
void FilePicker::ListFolder(const std::string& folder, const std::vector<std::string>& extensions) {
    imageDir = folder;
    *rows_ = SelectFile::GetFileNameList(folder, extensions);
    rows_->insert(rows_->begin(), SelectFile::Delete(""));
}

// Entering or leaving trash mode leaves the count as it was, so the rows are also redrawn for
// their markers. After OnDispose the list is null and nothing happens.
void FilePicker::RowsChanged() {
    if (!parts_.list) return;
    parts_.list->SetNumItems(static_cast<int>(rows_->size()));
    parts_.list->RefreshVirtualList();
}

int FilePicker::MarkPage(int index) const {
    if (!InTrash()) return 0;
    if (index < 0 || index >= static_cast<int>(rows_->size())) return 1;
    return (*rows_)[static_cast<std::size_t>(index)].trash ? 2 : 1;
}

bool FilePicker::CanMark(int) const {
    return true;
}

// The mode is not checked here; the caller does that. With the default CanMark the none row can be
// marked too, but its empty name keeps it out of the count and the deletion.
bool FilePicker::FlipMark(int index) {
    if (index < 0 || index >= static_cast<int>(rows_->size())) return false;
    if (!CanMark(index)) {
        PopupManager::ShowMessage(EventConst::CantDele, true);
        return false;
    }
    auto& row = (*rows_)[static_cast<std::size_t>(index)];
    row.trash = !row.trash;
    return true;
}

void FilePicker::EnterTrash() {
    if (parts_.bar) parts_.bar->m_trash_btn->SetVisible(false);
    Enable(parts_.importBtn, false);
    Enable(parts_.paintBtn, false);
    RowsChanged();
}

void FilePicker::LeaveTrash() {
    if (parts_.bar) parts_.bar->m_trash_btn->SetVisible(true);
    Enable(parts_.importBtn, true);
    Enable(parts_.paintBtn, true);
    RowsChanged();
}

void FilePicker::ClickReturn() {
    if (InTrash()) {
        LeaveTrash();
        return;
    }
    // Drops the input the picker was opened with, so the opener finds no result and can tell a
    // cancel from a pick.
    data.reset();
    BaseController::ClickReturn();
}

void FilePicker::ClickConfirm() {
    if (!InTrash()) {
        ConfirmPick();
        return;
    }
    int marked = 0;
    for (const auto& row : *rows_)
        if (row.trash && !row.file.empty()) ++marked;
    // Nothing to delete, so confirm acts as leaving the mode, without a question.
    if (marked == 0) {
        LeaveTrash();
        return;
    }
    // The question has no cancel action: cancelling keeps the mode and the marks.
    auto ref = engine::Ref<FilePicker>(this);
    DialogManager::ShowNormal(std::to_string(marked) + EventConst::FileWillDele, [ref] {
        FilePicker* self = ref.Get();
        if (!self) return;
        self->DeleteFile();
        // Runs between the deletion and the redraw in LeaveTrash, so a subclass can adjust to the
        // shorter list before it is shown.
        self->AfterDelete();
        self->LeaveTrash();
    });
}

// Going from the last row down, an erase moves only rows already visited. With rows "", a, b, c
// and marks on a and c, row 3 goes first and a is still row 1.
void FilePicker::DeleteFile() {
    for (std::size_t i = rows_->size(); i-- > 0;) {
        const auto& row = (*rows_)[i];
        if (!row.trash || row.file.empty()) continue;
        if (auto path = PathHelper::Join(imageDir, row.file)) {
            std::error_code ec;
            std::filesystem::remove(*path, ec);
            // The row goes either way: a file that is already gone, or one the
            // system keeps, is no choice the user can still make here.
            if (ec)
                engine::Log::Warn("the file " + *path + " could not be deleted: " + ec.message());
        }
        rows_->erase(rows_->begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void FilePicker::SelectFileClick() {
    auto ref = engine::Ref<FilePicker>(this);
    // The receiver is set before the device's picker opens, so the answer finds it in place.
    GetGallery::SetCall(GetGallery::ListCall([ref](const std::vector<std::string>& paths) {
        if (FilePicker* self = ref.Get()) self->ReceivePaths(paths);
    }));
    OpenSystemPicker();
}

void FilePicker::ReceivePaths(const std::vector<std::string>& paths) {
    DialogManager::ShowWait(EventConst::PleaseWait);
    auto ref = engine::Ref<FilePicker>(this);
    // The rows go by weak reference: a picker closed meanwhile only has the
    // wait overlay taken down, the copies staying in the folder.
    SelectFile::AddPath(paths, imageDir, rows_, [ref] {
        DialogManager::HideWait();
        if (FilePicker* self = ref.Get()) self->RowsChanged();
    });
}

void FilePicker::OnDispose() {
    parts_ = {};
    PickerBase::OnDispose();
}

void FilePicker::PaintClick() {
    // The seam may be unset, and calling an empty std::function throws.
    if (Seams().openToolCentre) Seams().openToolCentre();
}

#pragma once
// The part the file pickers share (pictures, sounds, character sheets): the
// rows of one project folder under a none row, the trash mode that marks rows
// and deletes their files after one question, the import of files picked on
// the device into the folder, and the paint button that opens the tool centre.
//
// Trash mode is read from the title bar: the picker is in it exactly while the
// trash button is hidden. Marks outlive leaving the mode without deleting.
// Main thread only; the import copies on a worker.
#include <memory>
#include <string>
#include <vector>

#include "editor/pickers/PickerBase.h"
#include "frame/views/EventEditorViews.h"
#include "services/bridges/SelectFile.h"

class FilePicker : public PickerBase {
  public:
    // The rows in display order; row 0 is the none row ("").
    const SelectFile::List& Rows() const { return *rows_; }
    // The folder listed, ending with "/".
    const std::string& Folder() const { return imageDir; }
    bool InTrash() const;

    void EnterTrash();
    // Import: asks the device's picker for files, then copies what it answers.
    void SelectFileClick();
    void PaintClick();

  protected:
    // The elements a file picker's view has; any may be missing.
    struct Parts {
        EventEditor::UI_FileBar* bar = nullptr;
        ui::List* list = nullptr;
        ui::Object* importBtn = nullptr;
        ui::Object* paintBtn = nullptr;
    };
    // Wires the trash, import and paint buttons.
    void BindFileParts(Parts parts);
    // Rows = the none row and the folder's files with one of the extensions.
    void ListFolder(const std::string& folder, const std::vector<std::string>& extensions);

    // The marker page of a row: 0 outside trash mode, 1 unmarked, 2 marked.
    int MarkPage(int index) const;
    // Flips the mark of a row in trash mode; false (and nothing marked) for a
    // row that may not be deleted.
    bool FlipMark(int index);
    // Which rows may be marked (every row unless a picker says otherwise).
    virtual bool CanMark(int index) const;
    // The device's picker for this picker's kind of file.
    virtual void OpenSystemPicker() = 0;
    // The rows changed (listed, imported, deleted): the list shows them again.
    virtual void RowsChanged();
    // After a deletion, before the rows are shown again.
    virtual void AfterDelete() {}
    // Confirm outside trash mode.
    virtual void ConfirmPick() = 0;

    void ClickReturn() override;
    void ClickConfirm() override;
    // Forgets the view's elements: an import may end after the view is gone.
    void OnDispose() override;

    std::shared_ptr<SelectFile::List> rows_ = std::make_shared<SelectFile::List>();
    std::string imageDir;
    Parts parts_;

  private:
    void LeaveTrash();
    // Deletes the marked rows' files, last row first, and their rows.
    void DeleteFile();
    void ReceivePaths(const std::vector<std::string>& paths);
};

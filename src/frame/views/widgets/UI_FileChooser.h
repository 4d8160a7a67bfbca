#pragma once
// The editor's own file chooser: one folder at a time, its folders first and
// then the files of the kinds asked for (the extension compared lower-cased),
// each group sorted by name. Keyboard: Up and Down move the selection, Enter
// opens a folder or picks a file, Backspace goes to the folder above, Escape
// cancels; the mouse: a click selects, a double click opens or picks, the
// wheel scrolls. With several files allowed, a click adds to the selection
// and Enter (or the pick button) takes the selected files; the keyboard moves
// a single selection. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_FileChooser : public UI_FileChooserView {
  public:
    static constexpr double kDoubleClickTime = 0.4;

    struct Entry {
        std::string name;
        bool folder = false;
    };
    // The picked paths, or none when cancelled. Runs once per Open.
    std::function<void(std::vector<std::string>)> onDone;

    // Shows the folder (the home folder when empty or missing) offering files
    // of the extensions (lower-case, with their point; none: every file).
    void Open(const std::string& folder, std::vector<std::string> extensions, bool multiple);
    void ShowFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    int Selected() const;

    void MoveSelection(int delta);
    // A folder opens; a file is picked (with the other selected files when
    // several are allowed).
    void Activate(int index);
    void GoUp();
    // The pick button: the selected files, or opens the one selected folder.
    void Confirm();
    void Cancel();
    bool Finished() const { return finished_; }

  protected:
    void ConstructFromLayout(const ui::ComponentLayout& layout) override;

  private:
    void Fill();
    void Finish(std::vector<std::string> paths);
    void OnKey(ui::EventContext& ctx);
    void OnItemClick(ui::EventContext& ctx);
    void UpdateHint();

    std::string filterText_, hintText_;  // the layout's templates
    std::string folder_;
    std::vector<std::string> extensions_;
    std::vector<Entry> entries_;
    bool multiple_ = false;
    bool finished_ = true;
    bool chosen_ = false;  // several files: the selection holds clicked files, not the cursor
    int lastClicked_ = -1;
    double lastClickTime_ = -1;
};

}  // namespace EventEditor

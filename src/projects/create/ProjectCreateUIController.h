#pragma once
// The way to a new project: a folder made from the template project, a
// project imported from a published game or a backup archive, or a project
// folder of the root folder opened again. Each ends in the project's map
// list in place of this screen, and the new entry is this screen's result.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "data/ProjectListModels.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class ProjectCreateUIController : public BaseController {
  public:
    struct Services {
        // The system file picker for one archive; answers a full path, or ""
        // when nothing was picked.
        std::function<void(std::function<void(const std::string& path)> answer)> pickArchive;
    };
    static Services& Seams();
    static Services DefaultSeams();

    EventEditor::UI_CreateProject* View() const { return view_.get(); }
    // The entry the last success made (tests).
    const std::shared_ptr<ProjectListItemModel>& Made() const { return made_; }

    void Create();
    void Import();
    void OpenFolder();

  protected:
    void OnInit() override;
    void OnBack() override;
    void ClickConfirm() override { Create(); }

  private:
    std::string TypedName() const;
    // Runs the name check; the folder when it passed (toasts otherwise).
    std::optional<std::string> CheckedFolder();
    void OnPicked(const std::string& typed, const std::string& folder, const std::string& path);
    void Extract(const std::string& typed, const std::string& folder, const std::string& archive);
    // Leaves with the entry: the map list replaces this screen, or, while the
    // map list is not part of the program, this screen closes with it.
    void Finish(std::shared_ptr<ProjectListItemModel> entry);

    std::shared_ptr<EventEditor::UI_CreateProject> view_;
    std::shared_ptr<ProjectListItemModel> made_;
};

// The picker of project folders that lie in the root folder: its result is
// the chosen folder's name, or nothing when left with back.
class SelFolderUIController : public BaseController {
  public:
    const std::vector<std::string>& Folders() const { return folders_; }
    ui::Component* View() const { return mview.get(); }
    void Choose(int row);

  protected:
    void OnInit() override;
    void ClickConfirm() override;

  private:
    void RenderItem(int index, ui::Object* row);
    std::vector<std::string> folders_;
    ui::List* list_ = nullptr;
    ui::TextField* tip_ = nullptr;
};

#pragma once
// The editor's first screen: the projects the editor knows, newest on top.
// A tap opens a project's map list, a long press offers a backup or the
// deletion of the project, the plus button leads to project creation and the
// More button to the More page. Each entry credits the editing time the map
// list left behind. When built it asks the web service for a newer version
// (the More button's dot) and an unread notice. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ProjectListModels.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"
#include "services/web/DownloadManager.h"

class ProjectListUIController : public BaseController {
  public:
    static constexpr float kLongPress = 0.5f;

    // The notice answer of the web service.
    struct NoticeInfo {
        std::string date;
        std::string title;
        std::string content;
        template <class V>
        void Fields(V& v) {
            v("date", date);
            v("title", title);
            v("content", content);
        }
    };

    // What the list reaches outside itself; tests replace single entries.
    struct Services {
        std::function<void(const std::string& url,
                           std::function<void(const DownloadResponse&)> answer)>
            request;
        // The map list of a project; none: the tap only logs (tests).
        std::function<UState*(std::shared_ptr<ProjectListItemModel> entry)> createMapList;
        // The publishing screen asked for a zip backup of the project at
        // Config::ProjectPath named after `appname`; none while publishing is
        // not part of the program (the user is told the backup failed).
        std::function<BaseController*(const std::string& appname)> createBackup;
        // The screens behind the plus and More buttons.
        std::function<BaseController*(BaseController::Callback added)> createProjectCreation;
        std::function<BaseController*()> createMorePage;
        std::function<void()> quit;
    };
    static Services& Seams();
    static Services DefaultSeams();

    static void ButtonClip();

    // The creation screen's result: a new entry or nothing.
    void AddItem(const ScreenData& object);

    // What the screen shows, newest first (tests, the state dump).
    const std::vector<std::shared_ptr<ProjectListItemModel>>& Entries() const { return entries_; }
    EventEditor::UI_ProjectList* View() const { return view_.get(); }
    bool islongpress = false;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickReturn() override;

  private:
    void LoadList();
    void SaveList();
    void RefreshView();
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    void ClickOption(ui::EventContext& ctx);
    void OnLongPress(const std::any& param);
    void Backup(std::shared_ptr<ProjectListItemModel> entry);
    void Delete(std::shared_ptr<ProjectListItemModel> entry);
    void CheckUpdate();
    void CheckNotice();
    std::shared_ptr<ProjectListItemModel> EntryOfRow(int row) const;

    std::shared_ptr<EventEditor::UI_ProjectList> view_;
    // In the order added; row 0 shows the last.
    std::vector<std::shared_ptr<ProjectListItemModel>> entries_;
    std::shared_ptr<ProjectListItemModel> optionEntry_;
    bool loaded_ = false;
    bool currentUnreadable_ = false;
};

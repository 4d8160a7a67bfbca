#pragma once
// The system page of the database: the project's one system record (game
// name, package name and version, the hero's actor, title and game-over
// pictures and sounds, the four system animations, the interface words, the
// menu switches and the two shortcut buttons), and the start of publishing.
// Texts picked in pickers and dialogs go into the record at once; the game
// name, the actor and the switches when the form is written back (leaving the
// page, another screen covering it, or a publish request). Writes "system.json" when it goes.
// Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "data/SystemModels.h"
#include "editor/database/DatabasePage.h"
#include "frame/views/EventEditorViews.h"

class SystemUIController : public DatabasePageBase {
  public:
    static constexpr int kRowCount = 44;
    static constexpr int kFirstWordRow = 12;

    // What the publishing screen is handed (it lives in a layer above).
    struct ReleaseRequest {
        std::string packname;
        std::string version;
        std::string appname;
        std::string code;
        int type = 2;
        int screen = 0;
    };
    struct Services {
        // The publishing screen for the request, for the page to add as its
        // child; none: publishing is not part of this program.
        std::function<BaseController*(const ReleaseRequest&)> createRelease;
    };
    static Services& Seams();

    // Letters (either case), digits and dots only, not starting with a digit.
    static bool ValidPackageName(const std::string& name);

    std::shared_ptr<EventEditor::UI_SystemPanel> view;
    std::shared_ptr<SystemModel> sysdata;
    int selectindex = 0;
    // The folder of each file row (rows 1 to 7).
    std::array<std::string, 8> pathlist;

    void BindData();
    // The form (game name, actor, switches) into the record.
    void SystemSaveData();
    // The value a settings row shows.
    std::string RowValue(int row) const;
    void ReleaseApk(int type);
    // The skin row: the template's skin placed into the project when missing.
    void PlaceSkin();

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void SaveForm() override { SystemSaveData(); }
    Status SaveTable() override;

  private:
    void RenderList(int index, ui::Object* item);
    void ShowRenderList(int index, ui::Object* item);
    void BindShortcut(const ButtonBind& bind, EventEditor::UI_ShortCutBtn* button);
    void ClickList(ui::EventContext& context);
    void ClickShortCut(ui::EventContext& context);
    void PackageClick();
    void VersionClivk();
    void ReleaseClick();
    void ToggleReleaseList();
    void ClickReleaseItem(ui::EventContext& context);
    void HideList();
    void SelectFile(int row);
    void SelectAnimation(int row);
    void EditWord(int row);
    void RedrawList();

    std::shared_ptr<ui::Object> releaseList_;
    ui::Vec2 releaseListHome_{0, 0};
    int releaseListIndex_ = -1;
    // The list's leaving the stage, while it shows as a pop-up.
    ui::Connection releaseHide_;
};

#pragma once
// The publishing overlay: a step runner without controls that turns the open
// project into a game package (types 2 and 3) or a zip backup (type 4). Each
// step starts when the previous one's service answers; every run ends through
// DeleteCache exactly once, which removes the work folder and the overlay.
#include <memory>
#include <optional>
#include <string>

#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class ReleaseUIController : public BaseController {
  public:
    struct Info {
        std::string packname;
        std::string version;
        std::string appname;
        std::string code;
        int type = 0;
        int screen = 0;
    };

    std::shared_ptr<EventEditor::UI_WaitPopup> view;
    Info model;
    std::string pempath;
    std::string pk8path;
    std::string outapk;

    void InitEnviroment();
    void LoadEnvironment();
    void ReleaseEnvironment();
    void CopyResources();
    void ChangeIcon();
    // The launcher icons, the splash and the desktop launcher; the failure's message.
    std::optional<std::string> CreateIcon();
    void DeleteOlder();
    void PackageResources();
    void SignApk();
    void JustCompress();
    // Ends the run with "configuration failed" and why, in words.
    void ConfigFail(const std::string& why = "");
    void DeleteCache();

    // The icon sizes written into the product, largest first.
    static const std::vector<int>& IconSizes();

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnBack() override {}
    void OnDispose() override;

  private:
    void Show(int step);
    // Wraps a step so that it does nothing once the run has ended or the
    // controller is gone.
    std::function<void()> Step(void (ReleaseUIController::*step)());
    // Ends the run with the step's failure text and why.
    void Fail(int toast, const std::string& why);
    void FailWith(const std::string& step, const std::string& why);
    // Fail actions of the file service and the package plug-in: the step's
    // failure with the service's own reason.
    std::function<void()> FileFailure(int toast);
    std::function<void()> PluginFailure(int toast);
    void RestoreScreenSaver();
    // Where the signing key pair made by this run is, and what losing it costs.
    std::string KeyNotice() const;

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool ended_ = false;
    bool keyMade_ = false;
    bool screenSaverWasOn_ = false;
    ScreenData result_;
};

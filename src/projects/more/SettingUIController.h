#pragma once
// The More page: the app's name and version, a manual update check with the
// in-app download, the web pages, the switch for the backup before a data
// upgrade, clearing the download cache, and the tool centre. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"
#include "services/web/DownloadManager.h"

class SettingUIController : public BaseController {
  public:
    // The version answer of the web service.
    struct UpdataInfo {
        std::string version, url, content, force, md5;
        template <class V>
        void Fields(V& v) {
            v("version", version);
            v("url", url);
            v("content", content);
            v("force", force);
            v("md5", md5);
        }
    };
    // The row that holds the backup switch.
    static constexpr int kBackupRow = 6;

    struct Services {
        std::function<void(const std::string& url,
                           std::function<void(const DownloadResponse&)> answer)>
            request;
        // Downloads the update into the cache; ready gets a file whose MD5
        // matched, fail is told otherwise.
        std::function<void(const std::string& url, const std::string& md5,
                           std::function<void(const std::string&)> ready,
                           std::function<void()> fail, std::function<void(float)> progress)>
            download;
        std::function<void(const std::string& path)> install;
        std::function<void(const std::string& url)> openUrl;
        // The tool centre; none while it is not part of the program.
        std::function<BaseController*()> createToolCentre;
    };
    static Services& Seams();
    static Services DefaultSeams();

    void RenderItem(int index, ui::Object* row);
    void ClickBtns(ui::EventContext& ctx);
    void ClickRow(int index);
    void CheckUpdate();
    void DownloadApp(const std::string& url, const std::string& md5);
    void ClearCache();
    void DeleteCache();

    EventEditor::UI_SettingPanel* View() const { return view_.get(); }
    EventEditor::UI_NormalSwitch* BackupSwitch() const { return switch_.get(); }

  protected:
    void OnInit() override;
    void OnBack() override;
    void OnDispose() override;

  private:
    std::shared_ptr<EventEditor::UI_SettingPanel> view_;
    std::shared_ptr<EventEditor::UI_NormalSwitch> switch_;
};

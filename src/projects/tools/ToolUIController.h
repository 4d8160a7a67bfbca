#pragma once
// The tool centre: the list of installed Lua tools. The first visit installs
// the tools that ship in the program's assets ("tool/ipl") without asking the
// web; later visits ask the web list at most once in 60000 seconds, offer new
// tools and newer versions, and download what the user agrees to, one at a
// time, over TLS only. A downloaded tool is outside code: its name must be a
// plain package name, the list must give its package's SHA-256 and the
// package must match it, and the user confirms before it first runs. Main
// thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"
#include "services/web/DownloadManager.h"

class ToolUIController : public BaseController {
  public:
    struct Info {
        int id = 0;
        std::string name, ver, url, pun;
        // The package's SHA-256 (hexadecimal) when the web list gives one.
        std::string sha256;
        // The user agreed to run it (built-ins need no agreement).
        bool ok = false;
        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("name", name);
            v("ver", ver);
            v("url", url);
            v("pun", pun);
            v("sha256", sha256);
            v("ok", ok);
        }
    };
    struct LocInfo {
        int t = 0;
        std::vector<Info> l;
        template <class V>
        void Fields(V& v) {
            v("t", t);
            v("l", l);
        }
    };
    struct NetInfo {
        std::vector<Info> l;
        template <class V>
        void Fields(V& v) {
            v("l", l);
        }
    };

    static constexpr std::int64_t kCheckEvery = 60000;

    // The web addresses a running tool's pictures may come from: those the
    // tool centre itself trusts, over TLS from the origin of its own list.
    static bool AllowsWebAddress(const std::string& url);

    // What the page reaches outside itself; tests replace single entries.
    struct Services {
        std::function<void(const std::string& url,
                           std::function<void(const DownloadResponse&)> answer)>
            request;
        std::function<void(const std::string& url, std::function<void(const DownloadResponse&)> ok,
                           std::function<void()> fail, std::function<void(float)> progress)>
            download;
        std::function<std::int64_t()> now;
        // The tool runner for an installed tool.
        std::function<BaseController*(const Info& tool)> createRunner;
    };
    static Services& Seams();
    static Services DefaultSeams();

    // The rules, apart from the page.
    static bool IsValidPun(const std::string& pun);
    static std::string PackageFileName(int id);  // at least two digits
    static bool IsDue(std::int64_t lastCheck, std::int64_t now);
    // Web entries that are new or newer than the installed one, in web order,
    // without entries whose `pun` is not a plain name.
    static std::vector<Info> UpdateList(const std::vector<Info>& installed,
                                        const std::vector<Info>& web);
    // True when the bytes match the hexadecimal SHA-256 (any case); an empty
    // digest accepts anything.
    static bool MatchesDigest(const std::vector<std::uint8_t>& bytes, const std::string& sha256);

    void LoadData();
    void CopyAsset(std::vector<Info> list);
    // `unvouched`: the user agreed to the first entry though the list gives
    // no digest for it.
    void Download(std::vector<Info> list, bool unvouched = false);
    void Render(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    void Open(int index);

    const LocInfo& Model() const { return *model; }
    bool Loaded() const { return loaded_; }
    EventEditor::UI_ToolPanel* View() const { return view.get(); }

  protected:
    void OnInit() override;
    void OnEnter() override;

  private:
    // A running chain of copies or downloads: the installed list it shares
    // with its page, and the page while it exists.
    struct Chain {
        std::shared_ptr<LocInfo> installed;
        std::weak_ptr<bool> alive;
        ToolUIController* page = nullptr;
        void Save() const;
        void Refresh() const;
    };
    static void CopyStep(Chain chain, std::vector<Info> list);
    static void DownloadStep(Chain chain, std::vector<Info> list, bool unvouched = false);

    void Save();
    void Refresh();
    void OnWebList(const DownloadResponse& response);
    void Run(const Info& tool);

    std::shared_ptr<LocInfo> model = std::make_shared<LocInfo>();
    std::shared_ptr<EventEditor::UI_ToolPanel> view;
    bool loaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

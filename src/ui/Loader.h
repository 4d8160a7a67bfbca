#pragma once
// A loader shows a picture or a component named by URL: a "ui://" package
// item it resolves itself, or an external URL handed to LoadExternal, which a
// subclass (the program's image loader) overrides. A texture or region can
// also be set directly. Results that arrive for an earlier URL, or after the
// loader was disposed, are dropped.
#include <functional>
#include <memory>
#include <string>

#include "ui/Object.h"
#include "ui/Text.h"

namespace ui {

enum class LoaderFill { None, Scale, ScaleMatchHeight, ScaleMatchWidth, ScaleFree, ScaleNoBorder };

class Loader : public Component {
  public:
    Loader();
    ~Loader() override;

    const std::string& Url() const { return url_; }
    void SetUrl(const std::string& url);
    std::string Icon() const override { return url_; }
    void SetIcon(const std::string& url) override { SetUrl(url); }
    // Shows this picture; the URL is cleared.
    void SetTexture(TextureRegion region);
    const TextureRegion& GetTexture() const { return region_; }
    Object* GetContentComponent() const { return content_.get(); }

    LoaderFill fill = LoaderFill::None;
    AlignH align = AlignH::Left;
    AlignV valign = AlignV::Top;
    bool shrinkOnly = false;
    void SetAutoSize(bool a);
    bool AutoSizeOn() const { return autoSize_; }
    ui::Color32 color;
    std::optional<ui::Color32> GetColor() const override { return color; }
    void SetColor(ui::Color32 c) override { color = c; }

    // Identifies one external load; a result for an older ticket is dropped.
    struct Ticket {
        std::uint64_t generation = 0;
    };
    Ticket CurrentTicket() const { return {generation_}; }
    // The external side hands its result back through these.
    void OnExternalLoadSuccess(TextureRegion picture, Ticket ticket);
    void OnExternalLoadSuccess(TextureRegion picture) {
        OnExternalLoadSuccess(std::move(picture), CurrentTicket());
    }
    void OnExternalLoadFailed(Ticket ticket);
    void OnExternalLoadFailed() { OnExternalLoadFailed(CurrentTicket()); }
    bool LoadFailed() const { return failed_; }

    // Every loader the toolkit builds comes from this factory, so the program's
    // loader class serves every package.
    static void SetLoaderFactory(std::function<std::shared_ptr<Loader>()> factory);
    static std::shared_ptr<Loader> Create();

    void Dispose() override;
    void Draw(DrawList& list, const Affine& m, float alpha) override;
    Object* HitTest(Vec2 local) override;
    const char* KindName() const override { return "loader"; }
    void HandleSizeChanged() override;
    void SetupFromLayout(const ObjectLayout& layout) override;

  protected:
    // Called with Url() set to an address that is not a package item. The base
    // knows no external sources and reports a failure.
    virtual void LoadExternal();
    // The loader lets go of a picture LoadExternal gave it.
    virtual void FreeExternal(TextureRegion picture);
    // Shows a package item in place of the external picture while the URL
    // stays (a placeholder during a download, a fallback for a missing file);
    // dropped like any late result for an older ticket.
    void ShowPackageItem(const std::string& itemUrl, Ticket ticket);
    // Takes away what shows (the placeholder) while the URL stays.
    void ClearShown(Ticket ticket);

  private:
    void Load();
    void Clear();
    void ShowItemOf(const std::string& itemUrl);
    void UpdateLayout();
    std::string url_;
    TextureRegion region_;
    bool regionExternal_ = false;
    std::optional<Rect> grid_;
    ObjectPtr content_;
    bool autoSize_ = false;
    bool failed_ = false;
    bool updatingSize_ = false;
    std::uint64_t generation_ = 0;
    Rect contentRect_;
};

}  // namespace ui

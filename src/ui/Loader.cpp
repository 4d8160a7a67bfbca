/*
 * Shows one picture or one component inside a resizable box, either resolved from a package URL,
 * set directly, or delivered later by an external load. Setting a URL clears what was shown,
 * advances a generation counter and then resolves the new content. Late results carry a ticket
 * holding the generation they were issued under, and a mismatch or a disposed loader drops them.
 * Changes to what is shown end in the layout step, which turns content size, fill and alignment
 * into the rectangle used for drawing.
 */
#include "ui/Loader.h"

#include <cmath>

#include "ui/Image.h"
#include "ui/Package.h"

namespace ui {

namespace {
// A function-local static is built on first use, so a factory can be registered even during static
// initialization.
std::function<std::shared_ptr<Loader>()>& Factory() {
    static std::function<std::shared_ptr<Loader>()> f;
    return f;
}
}  // namespace

void Loader::SetLoaderFactory(std::function<std::shared_ptr<Loader>()> factory) {
    Factory() = std::move(factory);
}

std::shared_ptr<Loader> Loader::Create() {
    // An empty factory, or one that returns null, falls through to the plain loader.
    if (Factory())
        if (auto l = Factory()()) return l;
    return std::make_shared<Loader>();
}

Loader::Loader() {
    touchable_ = true;
}
Loader::~Loader() = default;

void Loader::SetUrl(const std::string& url) {
    // The same URL is skipped only while something is shown, so setting it again after a failure
    // retries the load.
    if (url == url_ && (region_ || content_)) return;
    url_ = url;
    Load();
    UpdateGear(GearKind::Icon);
}

void Loader::SetTexture(TextureRegion region) {
    Clear();
    url_.clear();
    // Makes tickets of a load still under way stale, so its result can't replace this picture.
    ++generation_;
    region_ = std::move(region);
    UpdateLayout();
}

void Loader::SetAutoSize(bool a) {
    autoSize_ = a;
    UpdateLayout();
}

void Loader::Clear() {
    // Only pictures that came through OnExternalLoadSuccess are handed back; package images and
    // those from SetTexture are just dropped.
    if (regionExternal_ && region_) FreeExternal(region_);
    regionExternal_ = false;
    region_ = {};
    grid_.reset();
    if (content_) {
        // The local copy keeps the component alive through RemoveChild, while content_ already
        // reads as empty.
        auto c = content_;
        content_.reset();
        RemoveChild(c.get(), true);
    }
    failed_ = false;
}

void Loader::Load() {
    Clear();
    ++generation_;  // whatever was on its way is stale now
    if (url_.empty()) return;
    if (url_.rfind("ui://", 0) == 0) {
        ShowItemOf(url_);
        return;
    }
    LoadExternal();
}

void Loader::ShowItemOf(const std::string& itemUrl) {
    const PackageItem* item = Package::ItemByUrl(itemUrl);
    if (item && item->type == PackageItemType::Image) {
        region_ = Package::ImageByUrl(itemUrl);
        grid_ = item->scale9;
    } else if (item && item->type == PackageItemType::Component) {
        content_ = Package::CreateObjectFromUrl(itemUrl);
        if (content_) {
            content_->SetTouchable(true);
            AddChild(content_);
        }
    }
    if (!region_ && !content_) failed_ = true;
    UpdateLayout();
}

void Loader::ShowPackageItem(const std::string& itemUrl, Ticket ticket) {
    if (disposed_ || ticket.generation != generation_) return;
    // The generation stays as it is, so the download behind this placeholder can still deliver
    // with the same ticket.
    Clear();
    ShowItemOf(itemUrl);
}

void Loader::ClearShown(Ticket ticket) {
    if (disposed_ || ticket.generation != generation_) return;
    Clear();
    UpdateLayout();
}

void Loader::LoadExternal() {
    OnExternalLoadFailed(CurrentTicket());
}

void Loader::FreeExternal(TextureRegion) {}

void Loader::OnExternalLoadSuccess(TextureRegion picture, Ticket ticket) {
    if (disposed_ || ticket.generation != generation_) return;  // stale: the URL changed meanwhile
    if (regionExternal_ && region_) FreeExternal(region_);
    region_ = std::move(picture);
    regionExternal_ = true;
    failed_ = false;
    UpdateLayout();
}

void Loader::OnExternalLoadFailed(Ticket ticket) {
    if (disposed_ || ticket.generation != generation_) return;
    failed_ = true;
}

void Loader::UpdateLayout() {
    float cw = region_ ? region_.rect.width : content_ ? content_->Width() : 0;
    float ch = region_ ? region_.rect.height : content_ ? content_->Height() : 0;
    if (autoSize_ && (region_ || content_)) {
        // SetSize can lead back into HandleSizeChanged; the flag stops a nested layout.
        updatingSize_ = true;
        SetSize(cw, ch);
        updatingSize_ = false;
    }
    float sx = 1, sy = 1;
    // Zero sizes keep scale 1, which avoids dividing by zero.
    if (cw > 0 && ch > 0 && w_ > 0 && h_ > 0 && !autoSize_) {
        switch (fill) {
            case LoaderFill::None:
                break;
            case LoaderFill::Scale:
                // A 200x100 picture in a 100x100 box gets min(0.5, 1) = 0.5 and shows as 100x50;
                // ScaleNoBorder takes 1 and overflows sideways, with x = -50 when centred.
                sx = sy = std::min(w_ / cw, h_ / ch);
                break;
            case LoaderFill::ScaleMatchHeight:
                sx = sy = h_ / ch;
                break;
            case LoaderFill::ScaleMatchWidth:
                sx = sy = w_ / cw;
                break;
            case LoaderFill::ScaleFree:
                sx = w_ / cw, sy = h_ / ch;
                break;
            case LoaderFill::ScaleNoBorder:
                sx = sy = std::max(w_ / cw, h_ / ch);
                break;
        }
        // Caps each axis separately, so ScaleFree may shrink one while the other stays at 1.
        if (shrinkOnly) sx = std::min(sx, 1.f), sy = std::min(sy, 1.f);
    }
    float dw = cw * sx, dh = ch * sy;
    float x = align == AlignH::Center  ? std::floor((w_ - dw) / 2)
              : align == AlignH::Right ? w_ - dw
                                       : 0;
    float y = valign == AlignV::Middle   ? std::floor((h_ - dh) / 2)
              : valign == AlignV::Bottom ? h_ - dh
                                         : 0;
    contentRect_ = {x, y, dw, dh};
    if (content_) {
        content_->SetXY(x, y);
        content_->SetScale(sx, sy);
    }
}

void Loader::HandleSizeChanged() {
    if (!updatingSize_) UpdateLayout();
}

void Loader::Draw(DrawList& list, const Affine& m, float alpha) {
    if (region_) {
        Image::DrawRegion(list, m, region_, contentRect_,
                          grid_ && fill == LoaderFill::ScaleFree ? grid_ : std::nullopt,
                          WithAlpha(color, alpha));
    }
    DrawChildren(list, m, alpha);
}

Object* Loader::HitTest(Vec2 local) {
    return Object::HitTest(local);
}

void Loader::Dispose() {
    if (disposed_) return;
    // Outstanding tickets go stale before the content is released. Clearing here, not in the
    // destructor, lets a subclass's FreeExternal still be reached.
    ++generation_;
    Clear();
    Component::Dispose();
}

}  // namespace ui

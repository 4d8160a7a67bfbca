/*
 * Draws numbered pictures by keeping one loader per number on the HUD panel and changing that
 * loader in place. The file-name overload of Show turns a name into a texture, through the cache
 * where it can, and passes it to the texture overload, which creates or updates the loader.
 * Animate, Hide and Get work on loaders that Show has already made, so a number must be shown
 * before they affect it.
 */
#include "screens/hud/PictureLayer.h"

#include <span>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/PathHelper.h"
#include "data/SaveModels.h"
#include "engine/Image.h"
#include "frame/PopupManager.h"
#include "frame/UiTween.h"
#include "ui/Loader.h"

void PictureLayer::Clear() {
    // The textures in `files_` stay, so a picture shown again after this needs no second read.
    loaders_.clear();
}

void PictureLayer::Show(int id, std::shared_ptr<ui::Texture> texture, int x, int y, int sx, int sy,
                        core::Vec2 pivot, int rot) {
    // Each number is a loader of its own: only the editor's range is shown.
    if (!ArchiveModel::IsPictureNumber(id)) return;
    // Returning before the loader is touched leaves a picture already showing under this number as
    // it was.
    if (!texture) {
        PopupManager::ShowMessage("图片不存在", true);
        return;
    }
    if (!panel_) return;
    // A new number gets a null entry here, filled at once below. HideAll and Animate dereference
    // entries unchecked, so nothing may return in between.
    auto& loader = loaders_[id];
    if (!loader) {
        loader = std::make_shared<ui::Loader>();
        loader->SetTouchable(false);
        loader->SetAutoSize(true);
        panel_->AddChild(loader);
    }
    loader->SetVisible(true);
    if (loader->GetTexture().texture != texture)
        loader->SetTexture(ui::TextureRegion::Whole(texture));
    loader->SetPivot(pivot.x, pivot.y, true);
    // Percent to factor: 150 gives 1.5.
    loader->SetScale(sx / 100.f, sy / 100.f);
    loader->SetXY(float(x), float(y));
    loader->SetRotation(float(rot));
}

void PictureLayer::Show(int number, const std::string& file, float x, float y, float scaleX,
                        float scaleY, core::Vec2 pivot, float rotation) {
    // Checked before the file lookup too, so a number out of range costs no read and raises no
    // toast.
    if (!ArchiveModel::IsPictureNumber(number)) return;
    std::shared_ptr<ui::Texture> texture;
    if (PathHelper::IsBareName(file)) {
        auto known = files_.find(file);
        if (known != files_.end()) {
            texture = known->second;
        } else if (auto bytes = DataManager::ReadAllBytes(Config::PictureLibFolder() + file)) {
            auto img = engine::Image::Decode(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
            // Only a decoded image is cached; after a failed read or decode, the next call tries
            // the file again.
            if (img) texture = files_[file] = ui::Texture::FromImage(*img);
        }
    }
    // The casts cut toward zero, so 12.9 becomes 12. A texture still null here ends in the toast.
    Show(number, texture, int(x), int(y), int(scaleX), int(scaleY), pivot, int(rotation));
}

void PictureLayer::Animate(int id, int x, int y, int sx, int sy, float time, core::Vec2 pivot,
                           int rot) {
    auto it = loaders_.find(id);
    // A hidden picture is still animated, but stays hidden.
    if (it == loaders_.end()) return;
    ui::Loader* l = it->second.get();
    l->SetPivot(pivot.x, pivot.y, true);
    // The lambdas below capture the raw loader, so each tween also gets a weak handle that doesn't
    // keep the loader alive.
    auto target = [l] {
        return engine::TweenTarget(l, std::weak_ptr<const void>(l->weak_from_this()));
    };
    auto& tweens = ui::UiTweens();
    tweens
        .To(
            engine::TweenKind::Scale, target(), 2,
            [l] {
                engine::TweenValue v;
                v[0] = l->ScaleX(), v[1] = l->ScaleY();
                return v;
            },
            [l](const engine::TweenValue& v) { l->SetScale(v[0], v[1]); },
            engine::TweenValue{{sx / 100.f, sy / 100.f}}, time)
        .SetEase(engine::Ease::Linear);
    tweens
        .To(
            engine::TweenKind::Move, target(), 2,
            [l] {
                engine::TweenValue v;
                v[0] = l->X(), v[1] = l->Y();
                return v;
            },
            [l](const engine::TweenValue& v) { l->SetXY(v[0], v[1]); },
            engine::TweenValue{{float(x), float(y)}}, time)
        .SetEase(engine::Ease::Linear);
    tweens
        .To(
            engine::TweenKind::Rotation, target(), 1,
            [l] {
                engine::TweenValue v;
                v[0] = l->Rotation();
                return v;
            },
            [l](const engine::TweenValue& v) { l->SetRotation(v[0]); },
            engine::TweenValue{{float(rot)}}, time)
        .SetEase(engine::Ease::Linear);
}

void PictureLayer::Animate(int number, float x, float y, float scaleX, float scaleY, float rotation,
                           float seconds) {
    auto it = loaders_.find(number);
    if (it == loaders_.end()) return;
    const ui::Vec2 pivot = it->second->Pivot();
    Animate(number, int(x), int(y), int(scaleX), int(scaleY), seconds, {pivot.x, pivot.y},
            int(rotation));
}

ui::Loader* PictureLayer::Get(int id) const {
    auto it = loaders_.find(id);
    return it == loaders_.end() ? nullptr : it->second.get();
}

void PictureLayer::Hide(int number) {
    if (ui::Loader* l = Get(number)) l->SetVisible(false);
}

void PictureLayer::HideAll() {
    for (auto& [id, l] : loaders_) l->SetVisible(false);
}

std::vector<int> PictureLayer::Visible() const {
    std::vector<int> shown;
    // The map is ordered by number, which gives the ascending result without a sort.
    for (const auto& [number, loader] : loaders_)
        if (loader && loader->Visible()) shown.push_back(number);
    return shown;
}

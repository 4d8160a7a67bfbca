#include "app/PendingScreens.h"

#include "data/Config.h"
#include "data/SingleData.h"
#include "data/SystemModels.h"
#include "frame/UIRoot.h"
#include "frame/views/EventEditorViews.h"
#include "services/images/GM.h"
#include "ui/Image.h"
#include "ui/Loader.h"
#include "ui/TextField.h"
#include "ui/Texture.h"

void PendingGameTitle::OnEnter() {
    if (view_) return;
    view_ = std::make_shared<ui::Component>();
    view_->name = "Title";
    ui::Component* layer = UIRoot::NormalRoot();
    view_->SetSize(layer->Width(), layer->Height());
    auto black = std::make_shared<ui::Graph>();
    black->DrawRect(layer->Width(), layer->Height(), 0, {0, 0, 0, 0}, {0, 0, 0, 255});
    view_->AddChild(black);
    const SystemModel* sys = SingleData::system.get();
    const std::string image = sys && sys->aiList.size() > 1 ? sys->aiList[1] : std::string();
    if (!image.empty()) {
        if (auto texture = GM::Texture(Config::TitleLibFolder() + image)) {
            auto picture = std::make_shared<ui::Loader>();
            picture->SetSize(layer->Width(), layer->Height());
            picture->fill = ui::LoaderFill::Scale;
            picture->align = ui::AlignH::Center;
            picture->valign = ui::AlignV::Middle;
            picture->SetTexture(ui::TextureRegion::Whole(ui::Texture::FromEngine(texture)));
            view_->AddChild(picture);
        }
    }
    layer->AddChild(view_);
}

void PendingGameTitle::OnExit() {
    if (view_) view_->RemoveFromParent();
    view_.reset();
}

void PendingGameTitle::OnDispose() {
    OnExit();
}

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

void PendingProjectList::OnInit() {
    mview = std::make_shared<ui::Component>();
    mview->name = "ProjectList";
    mview->SetSize(UIRoot::width, UIRoot::height);
    auto page = std::make_shared<ui::Graph>();
    page->DrawRect(UIRoot::width, UIRoot::height, 0, {0, 0, 0, 0}, {0xee, 0xf2, 0xf5, 255});
    mview->AddChild(page);
    auto bar = std::make_shared<ui::Graph>();
    bar->DrawRect(UIRoot::width, 112, 0, {0, 0, 0, 0}, {0x2b, 0x7d, 0xe9, 255});
    mview->AddChild(bar);
    auto top = EventEditor::UI_TopBar::CreateInstance();
    if (top) {
        top->name = "top";
        mview->AddChild(top);
    }
    auto note = std::make_shared<ui::TextField>();
    note->SetFontSize(28);
    note->SetTextColor({0x55, 0x5d, 0x66, 255});
    note->SetSize(640, 200);
    note->SetXY(40, 200);
    note->SetText("Vellomar " + Config::Version());
    mview->AddChild(note);
    BaseController::OnInit();
    setTitle("Vellomar");
}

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
